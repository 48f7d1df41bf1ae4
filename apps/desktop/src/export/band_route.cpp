/*
 * Turns one band of raw pixels into an encoded piece queued on an export job. band_command checks
 * the query, copies what it needs from the job under its lock, then receives, maps and encodes
 * with that lock released, and takes it again to queue the result. The colour table's input format
 * sets the bytes per pixel, and the job's kind picks the encoder. The input pixels are let go once
 * they are mapped, before encoding starts.
 */
#include "export/band_route.hpp"

#include <new>
#include <span>

#include "app/server_state.hpp"
#include "export/color_mapping.hpp"
#include "export/export_errors.hpp"
#include "export/export_query.hpp"
#include "export/export_slots.hpp"
#include "export/job_table.hpp"
#include "export/jpeg_band_encoder.hpp"
#include "export/tiff_strips.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::exporting {
namespace {

using desktop_api::ApiReply;
using desktop_api::ApiRequest;

ApiReply band_error(std::string_view code) { return reply_export_error(make_error(std::string(code))); }

// What the band needs of its job, taken under the job's lock.
struct BandJob {
  JobSpec spec;
  std::shared_ptr<const ColorTable> table;
};

// Copies the spec and shares the table, so the caller can keep using both after the lock is
// released. The order of the checks decides which error is reported: a job torn down answers
// "gone" even if it also stored an error.
Result<BandJob> band_job(ExportJob& job) {
  std::lock_guard lock(job.lock);
  if (job.torn_down) return make_error("gone");
  if (job.stored_error) return *job.stored_error;
  if (job.finished) return make_error("state");
  if (job.input == BandInput::None || !job.color) return make_error("state", "no colour table yet");
  return BandJob{job.spec, job.color};
}

// The band's pixels, held until the mapping is done: in the slot the request named, or in memory of its own
// while a claim is held, so at most one band input per slot exists at a time.
struct BandPixels {
  SlotClaim claim;
  std::unique_ptr<std::byte[]> own;
  std::span<const std::byte> bytes;
};

// The length comes from the job's width, the rows and the pixel size. Lengths stated by the
// request must equal it and are never used to size anything.
Result<BandPixels> receive_pixels(ExportState& state, ApiRequest& request, std::uint64_t length) {
  BandPixels pixels;
  const auto size = static_cast<std::size_t>(length);
  if (const auto slot_text = server::query_param(request.query, "slot")) {
    const auto slot = parse_usize(*slot_text);
    const auto len = query_u64(request.query, "len");
    if (!slot || !len || *len != length) return make_error("bad_request", "the length is not the band's");
    if (request.declared_length && *request.declared_length != length) {
      return make_error("bad_request", "the body is not the band's length");
    }
    auto claim = state.slots->claim(*slot, size);
    if (!claim) return claim.error();
    pixels.claim = std::move(*claim);
    const auto into = pixels.claim.memory().first(size);
    if (auto read = read_body_exactly(request.body.get(), into); !read) return read.error();
    pixels.bytes = into;
    return pixels;
  }
  if (request.declared_length && *request.declared_length != length) {
    return make_error("bad_request", "the body is not the band's length");
  }
  // Claimed before allocating, so a request still waiting for a claim holds no pixel memory.
  pixels.claim = state.slots->claim_any();
  // The bytes start uninitialised because the read must fill them all, and a failed allocation
  // gives a null pointer to answer with instead of an exception.
  pixels.own.reset(new (std::nothrow) std::byte[size]);
  if (!pixels.own) return make_error("io", "no memory for the band");
  if (auto read = read_body_exactly(request.body.get(), {pixels.own.get(), size}); !read) return read.error();
  pixels.bytes = {pixels.own.get(), size};
  return pixels;
}

}  // namespace

Status check_band_rows(const JobSpec& spec, std::uint64_t y, std::uint64_t rows) {
  if (spec.kind == JobKind::File) return make_error("bad_request", "a file job takes no bands");
  const std::uint64_t block = spec.kind == JobKind::Jpeg ? 8 : spec.rows_per_strip;
  // y is compared first, so the subtraction cannot wrap; adding y and rows here could overflow for
  // huge query values.
  if (rows == 0 || y > spec.height || rows > spec.height - y) return make_error("bad_request", "rows outside");
  if (y % block != 0) return make_error("bad_request", "the band starts inside a block");
  // For a JPEG 1001 rows high, y 992 with 9 rows passes because it ends at the image's last row,
  // while y 984 with 12 rows ends at 996 and is refused.
  if (rows % block != 0 && y + rows != spec.height) return make_error("bad_request", "the band ends inside a block");
  return ok_status();
}

ApiReply band_command(ExportState& state, ApiRequest& request) {
  const auto& query = request.query;
  const auto id = query_required(query, "job");
  const auto seq = query_u64(query, "seq");
  const auto y = query_u64(query, "y");
  const auto rows = query_u64(query, "rows");
  if (!id || !seq || !y || !rows) return band_error("bad_request");

  auto found = find_export_job(state, *id);
  if (!found) return reply_export_error(found.error());
  const auto job = band_job(**found);
  if (!job) return reply_export_error(job.error());
  const auto& spec = job->spec;
  if (auto checked = check_band_rows(spec, *y, *rows); !checked) return reply_export_error(checked.error());
  const std::uint64_t pixel_bytes = job->table->input == BandInput::F16 ? 8 : 4;
  // Width and rows are at most 65,535, so this cannot overflow.
  const std::uint64_t length = std::uint64_t{spec.width} * *rows * pixel_bytes;
  // Refused before a slot is claimed or memory allocated. At a width of 8192 and 8 bytes a pixel,
  // a row takes 65,536 bytes, so 4096 rows are just allowed.
  if (length > kBandBytesLimit) return band_error("too_large");

  // Declared outside the block so that the mapped samples outlive the input pixels and their
  // claim, which end with it.
  MappedBand mapped;
  {
    auto pixels = receive_pixels(state, request, length);
    if (!pixels) return reply_export_error(pixels.error());
    mapped = job->table->input == BandInput::F16 ? map_colors_f16(*job->table, pixels->bytes)
                                                 : map_colors_u8(*job->table, pixels->bytes);
  }

  const auto band_rows = static_cast<std::uint32_t>(*rows);
  ByteBuffer piece;
  nlohmann::json reply;
  if (spec.kind == JobKind::Tiff) {
    const auto strips = encode_tiff_strips(mapped, {spec.width, band_rows, spec.rows_per_strip, spec.compression});
    std::size_t total = 0;
    for (const auto& strip : strips) total += strip.size();
    piece.reserve(total);
    auto lengths = nlohmann::json::array();
    for (const auto& strip : strips) {
      piece.insert(piece.end(), strip.begin(), strip.end());
      lengths.push_back(strip.size());
    }
    // The strips are joined without separators, so their sizes are returned in order: strips of
    // 500 and 300 bytes make one piece of 800 and the list 500, 300.
    reply["strips"] = std::move(lengths);
  } else {
    // The last two numbers are the band's first block row and the image's block rows, rounded up.
    // A height of 1001 gives 126, and a band at y 992 starts at 124.
    piece = encode_jpeg_band({mapped.samples8, spec.width, band_rows, spec.quality, static_cast<std::uint32_t>(*y / 8),
                              (spec.height + 7) / 8});
    reply["bytes"] = piece.size();
  }
  auto& target = **found;
  // The job may have changed while the lock was released, so queueing can still fail; the encoded
  // piece is then dropped and the error returned.
  std::lock_guard lock(target.lock);
  if (auto queued = queue_export_chunk(state, target, *seq, ExportChunk::bytes(std::move(piece))); !queued) {
    return reply_export_error(queued.error());
  }
  return {200, std::move(reply)};
}

}  // namespace quilmora::exporting

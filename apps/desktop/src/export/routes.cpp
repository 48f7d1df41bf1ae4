/*
 * Turns export HTTP requests into calls on the job functions, which take the shared ExportState. A
 * job is opened from a JSON spec, and the id returned then travels in the query as "job" for the
 * later commands. The handlers here that take both query parameters and a body check the
 * parameters first, then read the body under a limit of their own, and only then touch the job's
 * data. Failures become export error replies, and handlers return at the first one. The finished
 * file leaves by a separate read route, which streams it instead of answering with JSON.
 */
#include "export/routes.hpp"

#include <cmath>
#include <limits>

#include "app/server_state.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "export/band_route.hpp"
#include "export/export_errors.hpp"
#include "export/export_query.hpp"
#include "export/finished_export.hpp"
#include "export/job_table.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::exporting {
namespace {

using desktop_api::ApiReply;
using desktop_api::ApiRequest;
using nlohmann::json;

// Upper bounds in bytes handed to read_body, one per command that reads a body here: 64 KiB for
// open and patch, 1 MiB for a colour table, 1 GiB for an appended chunk.
constexpr std::uint64_t kOpenBodyLimit = 65536;
constexpr std::uint64_t kColorBodyLimit = 1048576;
constexpr std::uint64_t kAppendBodyLimit = 1073741824;
constexpr std::uint64_t kPatchBodyLimit = 65536;
constexpr std::uint32_t kLargestSide = 65535;

ApiReply bad_request() { return reply_export_error(make_error("bad_request")); }

ApiReply reply_status(const Status& status) {
  return status ? desktop_api::reply_ok() : reply_export_error(status.error());
}

Result<ByteBuffer> read_body(ApiRequest& request, std::uint64_t limit) {
  return read_export_body(request.body.get(), request.declared_length, limit);
}

// A non-negative JSON integer written without fraction or sign, within [low, high].
std::optional<std::uint64_t> json_count(const json& body, const char* key, std::uint64_t low, std::uint64_t high) {
  const auto member = body.find(key);
  if (member == body.end() || !member->is_number_unsigned()) return std::nullopt;
  const auto value = member->get<std::uint64_t>();
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Gives nullopt for a member that is missing, of the wrong type or out of range, without telling
// which; the caller answers them all alike. Members it does not look up are ignored.
std::optional<JobSpec> parse_job_spec(const json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto kind = body.find("kind");
  if (kind == body.end() || !kind->is_string()) return std::nullopt;
  JobSpec spec;
  const auto& name = kind->get_ref<const std::string&>();
  // A plain file job has no picture, so it returns before width and height are required and keeps
  // the spec's initial values for the rest.
  if (name == "file") return spec;
  if (name == "jpeg") {
    spec.kind = JobKind::Jpeg;
    const auto quality = body.find("quality");
    if (quality == body.end() || !quality->is_number()) return std::nullopt;
    spec.quality = quality->get<double>();
    // jpeg_quant_tables leaves the (0, 1] check to its caller, so a quality of 0 or 1.5 has to
    // stop here.
    if (!std::isfinite(spec.quality) || !(spec.quality > 0) || spec.quality > 1) return std::nullopt;
  } else if (name == "tiff") {
    spec.kind = JobKind::Tiff;
    const auto bits = body.find("bits");
    if (bits == body.end() || !bits->is_number_integer()) return std::nullopt;
    // Compared at 64 bits before narrowing: 4294967304 is 2^32 + 8 and would pass as 8 if it were
    // cut to 32 bits first. A fractional form such as 8.0 has already failed is_number_integer.
    const auto bits_value = bits->get<std::int64_t>();
    if (bits_value != 8 && bits_value != 16) return std::nullopt;
    spec.bits = static_cast<int>(bits_value);
    const auto compression = body.find("compression");
    if (compression == body.end() || !compression->is_string()) return std::nullopt;
    if (*compression == "lzw") {
      spec.compression = TiffCompression::Lzw;
    } else if (*compression != "none") {
      return std::nullopt;
    }
    // The upper bound makes the cast to 32 bits lossless. The value is not compared with the
    // height, so a strip may be declared taller than the image.
    const auto rows = json_count(body, "rowsPerStrip", 1, std::numeric_limits<std::uint32_t>::max());
    if (!rows) return std::nullopt;
    spec.rows_per_strip = static_cast<std::uint32_t>(*rows);
  } else {
    return std::nullopt;
  }
  // Reached by jpeg and tiff jobs alike, so both share the same side limit, and a zero side is
  // refused.
  const auto width = json_count(body, "width", 1, kLargestSide);
  const auto height = json_count(body, "height", 1, kLargestSide);
  if (!width || !height) return std::nullopt;
  spec.width = static_cast<std::uint32_t>(*width);
  spec.height = static_cast<std::uint32_t>(*height);
  return spec;
}

ApiReply open_command(ExportState& state, ApiRequest& request) {
  auto body = read_body(request, kOpenBodyLimit);
  if (!body) return reply_export_error(body.error());
  const auto parsed =
      desktop_api::parse_json_text(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
  // Text that is not JSON and JSON that is not a valid spec both end as an empty spec, hence one
  // bad_request for either. No job is opened until the whole spec has passed.
  const auto spec = parsed ? parse_job_spec(*parsed) : std::nullopt;
  if (!spec) return bad_request();
  auto id = open_export_job(state, *spec);
  if (!id) return reply_export_error(id.error());
  return {200, {{"job", *id}}};
}

ApiReply color_command(ExportState& state, ApiRequest& request) {
  const auto& query = request.query;
  const auto job = query_required(query, "job");
  const auto input = server::query_param(query, "input");
  const auto bits = query_u64(query, "bits");
  const auto same = server::query_param(query, "same");
  if (!job || !input || (*input != "u8" && *input != "f16") || !bits || *bits > 255 || !same ||
      (*same != "0" && *same != "1")) {
    return bad_request();
  }
  // Looked up before the body is read, so an unknown job is answered without taking in a table.
  const auto spec = snapshot_export_job(state, *job);
  if (!spec) return reply_export_error(spec.error());
  if (spec->kind == JobKind::File) return bad_request();
  // The table's depth must match the job's output: always 8 for JPEG, the spec's own bits for
  // TIFF. A 16-bit TIFF job therefore refuses bits=8.
  if (*bits != static_cast<std::uint64_t>(spec->kind == JobKind::Jpeg ? 8 : spec->bits)) return bad_request();
  auto body = read_body(request, kColorBodyLimit);
  if (!body) return reply_export_error(body.error());
  auto table = parse_color_table(*input == "f16" ? BandInput::F16 : BandInput::U8, static_cast<int>(*bits),
                                 *same == "1" ? SameSpace::Yes : SameSpace::No, std::as_bytes(std::span(*body)));
  if (!table) return reply_export_error(table.error());
  return reply_status(set_job_color_table(state, *job, std::move(*table)));
}

ApiReply append_command(ExportState& state, ApiRequest& request) {
  const auto job = query_required(request.query, "job");
  const auto seq = query_u64(request.query, "seq");
  if (!job || !seq) return bad_request();
  auto body = read_body(request, kAppendBodyLimit);
  if (!body) return reply_export_error(body.error());
  // The sequence number is passed on as received; this handler checks only that it parsed. The
  // body is moved into the chunk, so a large one is not duplicated here.
  return reply_status(submit_export_chunk(state, *job, *seq, ExportChunk::bytes(std::move(*body))));
}

ApiReply copy_command(ExportState& state, ApiRequest& request) {
  const auto job = query_required(request.query, "job");
  const auto seq = query_u64(request.query, "seq");
  // "from" is looked up only when job and seq are both present, so the single test below covers
  // all three before they are dereferenced.
  const auto from = job && seq ? query_required(request.query, "from") : std::nullopt;
  if (!from) return bad_request();
  return reply_status(splice_finished_job(state, *job, *seq, *from));
}

ApiReply patch_command(ExportState& state, ApiRequest& request) {
  const auto job = query_required(request.query, "job");
  const auto offset = query_u64(request.query, "offset");
  if (!job || !offset) return bad_request();
  auto body = read_body(request, kPatchBodyLimit);
  if (!body) return reply_export_error(body.error());
  return reply_status(patch_export_file(state, *job, *offset, std::move(*body)));
}

ApiReply finish_command(ExportState& state, ApiRequest& request) {
  const auto job = query_required(request.query, "job");
  if (!job) return bad_request();
  const auto bytes = finish_export_job(state, *job);
  if (!bytes) return reply_export_error(bytes.error());
  return {200, {{"bytes", *bytes}}};
}

ApiReply save_command(ExportState& state, ApiRequest& request, DesktopApiState& desktop) {
  const auto job = query_required(request.query, "job");
  const auto folder = job ? query_required(request.query, "id") : std::nullopt;
  if (!folder) return bad_request();
  // "rel" is optional: leaving it out and sending it empty look the same to save_export_file.
  const auto relative = server::query_param(request.query, "rel").value_or("");
  return reply_status(save_export_file(state, desktop, *job, *folder, relative));
}

}  // namespace

ApiReply export_route(ExportState& state, std::string_view command, ApiRequest& request, DesktopApiState& desktop) {
  if (command == "slots") {
    const auto table = state.slots->announce();
    return {200, {{"slots", table.slots}, {"size", table.size}}};
  }
  if (command == "open") return open_command(state, request);
  if (command == "color") return color_command(state, request);
  if (command == "band") return band_command(state, request);
  if (command == "append") return append_command(state, request);
  if (command == "copy") return copy_command(state, request);
  if (command == "patch") return patch_command(state, request);
  if (command == "finish") return finish_command(state, request);
  if (command == "save") return save_command(state, request, desktop);
  if (command == "abort") {
    const auto job = query_required(request.query, "job");
    if (!job) return bad_request();
    // The reply does not depend on what this call finds; only an unusable "job" parameter makes
    // abort fail.
    abort_export_job(state, *job);
    return desktop_api::reply_ok();
  }
  return reply_export_error(make_error("not_found"));
}

server::Reply serve_export_read(std::string_view query, ExportState& state) {
  const auto job = query_required(query, "job");
  if (!job) return server::reply_error(400, "bad_request");
  auto file = open_finished_export(state, *job);
  if (!file) {
    // This route returns a server::Reply, so the API error is built first and its status and JSON
    // body carried over, keeping the error form of the other commands.
    const auto reply = reply_export_error(file.error());
    return server::reply_json(reply.status, reply.body);
  }
  // The open file is moved into the reply, which needs it while streaming; length is a separate
  // member and stays readable. no-store keeps caches from holding a copy of the export.
  return server::reply_file({{"Content-Type", "application/octet-stream"}, {"Cache-Control", "no-store"}},
                            std::move(file->file), file->length);
}

}  // namespace quilmora::exporting

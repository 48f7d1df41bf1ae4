#include "photos/decoded_route.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "photos/decode/markers.hpp"
#include "photos/decode/preview.hpp"
#include "photos/photo_id.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::photos {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

std::optional<DecodeSpace> space_param(std::string_view query, std::string_view name, std::string_view second,
                                       DecodeSpace second_space) {
  const auto value = server::query_param(query, name);
  if (!value || *value == "srgb") return DecodeSpace::Srgb;
  if (*value == second) return second_space;
  return std::nullopt;
}

server::Reply failure(const Error& error) {
  return server::reply_error(error.code == "bad_request" ? 400 : 415, error.code);
}

// The original's bytes with what keeps them counted: a read-ahead lease or a read-budget permit.
struct SourceBytes {
  std::string bytes;
  PrefetchLease lease;
  BudgetPermit permit;
};

}  // namespace

server::Reply serve_decoded_preview(std::string_view query, const DecodedPreviewServices& services) {
  const auto width = server::query_dimension(query, "w");
  const auto height = server::query_dimension(query, "h");
  if (!width || !height) return server::reply_error(400, "bad_request");
  const auto space = space_param(query, "space", "display-p3", DecodeSpace::DisplayP3);
  const auto untagged = space_param(query, "untagged", "adobe-rgb", DecodeSpace::AdobeRgb);
  if (!space || !untagged) return server::reply_error(400, "bad_request");
  if (!is_photo_id(server::query_param(query, "id").value_or(""))) return server::reply_error(400, "bad_request");
  const std::string id = *server::query_param(query, "id");

  const auto original = services.find_original(id);
  if (!original) return server::reply_error(404, "missing");
  // An answer this large would not fit the page's memory either way; the page then decodes the photo itself.
  if (std::uint64_t{*width} * *height > kMaxAnswerPixels) return server::reply_error(415, "unsupported");

  SourceBytes source;
  if (auto taken = services.prefetch ? take_prefetched(*services.prefetch, id) : std::nullopt) {
    source.bytes = std::move(taken->bytes);
    source.lease = std::move(taken->lease);
  } else {
    if (original->size > kMaxWholeRead) return server::reply_error(415, "unsupported");
    source.permit = acquire_read_budget(services.gate->budget(), original->size);
    auto read = read_on_volume(*services.gate, original->path);
    if (!read) {
      source.permit.release();
      // The record may be small while the file on disk grew past what is read whole.
      return read.error().code == "too_large" ? server::reply_error(415, "unsupported")
                                              : server::reply_error(404, "missing");
    }
    source.bytes = std::move(*read);
  }

  const auto& budget = services.gate->budget();
  JpegDecodeOptions options;
  options.max_memory = std::clamp<std::uint64_t>(budget->limit(), 256 * kMiB, 1024 * kMiB);
  auto job = PreviewJob::plan(byte_span(source.bytes), PreviewRequest{*width, *height, *space, *untagged}, options);
  if (!job) return failure(job.error());
  // Large decodes wait for room like large reads, instead of all taking their memory at once. The file's own
  // reservation joins this one, so that a request never waits for the bytes it holds itself.
  const std::uint64_t own = source.permit.bytes();
  source.permit.release();
  auto working = acquire_read_budget(budget, own + job->working_bytes());
  auto pixels = job->render();
  source = SourceBytes{};
  if (!pixels) return failure(pixels.error());
  // The answer stays counted until it has been sent: up to a gigabyte each, answers in flight add up.
  working.keep_only(pixels->size());
  auto reply = server::build_response(200,
                                      {{"Content-Type", "application/octet-stream"},
                                       {"Cache-Control", "no-store"},
                                       {"X-Width", std::to_string(*width)},
                                       {"X-Height", std::to_string(*height)}},
                                      std::move(*pixels));
  reply.hold = std::make_shared<BudgetPermit>(std::move(working));
  return reply;
}

}  // namespace quilmora::photos

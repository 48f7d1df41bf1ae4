#include "photos/routes.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "app/server_state.hpp"
#include "common/ascii.hpp"
#include "common/unique_fd.hpp"
#include "photos/decoded_route.hpp"
#include "photos/photo_id.hpp"
#include "photos/photo_request.hpp"
#include "photos/prefetch.hpp"
#include "photos/volume_gate.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::photos {
namespace {

// What keeps bytes read whole counted until the server has sent them and drops the reply.
struct HeldBytes {
  PrefetchLease lease;
  BudgetPermit permit;
};

server::Reply missing() { return server::reply_error(404, "missing"); }

// Sent as one piece: the socket takes it straight from the bytes read, without copies through a stream buffer.
server::Reply held_bytes_reply(std::string_view content_type, std::string bytes, PrefetchLease lease,
                               BudgetPermit permit) {
  auto reply = server::build_response(200, {{"Content-Type", std::string(content_type)}, {"Cache-Control", "no-store"}},
                                      std::move(bytes));
  reply.hold = std::make_shared<HeldBytes>(HeldBytes{std::move(lease), std::move(permit)});
  return reply;
}

// The file itself, neither budgeted nor under the volume lock: it never enters memory whole.
server::Reply streamed_reply(std::string_view content_type, const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return missing();
  return server::reply_file({{"Content-Type", std::string(content_type)}, {"Cache-Control", "no-store"}},
                            std::move(file), static_cast<std::uint64_t>(info.st_size));
}

}  // namespace

std::string_view photo_content_type(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto extension = file_name_extension(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const auto lower = extension ? ascii_lowercase(*extension) : std::string();
  if (lower == "jpg" || lower == "jpeg") return "image/jpeg";
  if (lower == "png") return "image/png";
  if (lower == "webp") return "image/webp";
  return "application/octet-stream";
}

server::Reply serve_photo_file(const PhotoLedger& ledger, std::string_view query) {
  const auto id = server::query_param(query, "id").value_or("");
  if (!is_photo_id(id)) return server::reply_error(400, "bad_request");
  const auto record = find_photo(ledger, id);
  // A ledger that was never loaded has no gate, and knows no photo either.
  if (!record || !ledger.volume_gate) return missing();
  const auto content_type = photo_content_type(record->path);

  if (ledger.prefetch) {
    if (auto taken = take_prefetched(*ledger.prefetch, id)) {
      return held_bytes_reply(content_type, std::move(taken->bytes), std::move(taken->lease), {});
    }
  }
  if (record->size <= kWholeReadThreshold) {
    auto permit = acquire_read_budget(ledger.volume_gate->budget(), record->size);
    auto read = read_on_volume(*ledger.volume_gate, record->path);
    if (read) return held_bytes_reply(content_type, std::move(*read), {}, std::move(permit));
    permit.release();
    // The record is small but the file grew past what is read whole: it is streamed like a large one.
    if (read.error().code != "too_large") return missing();
  }
  return streamed_reply(content_type, record->path);
}

server::Reply serve_decoded_photo(std::string_view query, ServerState& state) {
  const auto& ledger = state.desktop.photos;
  if (!ledger.volume_gate) {
    // A ledger that was never loaded: the query is still checked, and no photo is known.
    return serve_decoded_preview(query, {[](std::string_view) { return std::optional<OriginalRef>(); }, {}, {}});
  }
  return serve_decoded_preview(query, {original_finder(ledger), ledger.volume_gate, ledger.prefetch});
}

server::Reply serve_photo_file_route(std::string_view query, ServerState& state) {
  return serve_photo_file(state.desktop.photos, query);
}

}  // namespace quilmora::photos

/*
 * Answers questions about the photo ledger and applies changes to it, turning a parsed JSON body
 * into an ApiReply. A handler that takes a body checks it first and answers 400 before any ledger
 * or disk work starts. The summary and the rekeying enter the registry directly through `with`,
 * the first to count, the second to swap a record and save the result in one step; the others pass
 * checked ids to helpers and translate what comes back. The rekeying hashes its file before it
 * enters that callback, so a long read does not keep the registry locked.
 */
#include "photos/ledger_routes.hpp"

#include <sys/stat.h>

#include <limits>
#include <mutex>

#include "common/utf8.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_id.hpp"
#include "photos/photo_request.hpp"
#include "photos/photo_status.hpp"
#include "photos/prefetch.hpp"
#include "photos/relink.hpp"
#include "photos/volume_gate.hpp"

namespace quilmora::photos {
namespace {

using desktop_api::reply_error;
using ordered_json = nlohmann::ordered_json;

std::string_view mode_text(StorageMode mode) { return mode == StorageMode::Copy ? "copy" : "link"; }

ApiReply bad_request() { return reply_error(400, "bad_request"); }

// A member that cannot be read as a string and one that is not a well-formed photo id both come
// back empty, so callers need a single test before they answer 400.
std::optional<std::string> photo_id_member(const nlohmann::json& body, std::string_view key) {
  auto id = desktop_api::body_string(body, key);
  if (!id || !is_photo_id(*id)) return std::nullopt;
  return id;
}

// Size and last-write time in milliseconds, taken before and after a hash. The defaulted
// comparison needs both to agree, so an edit that keeps the length still shows through its time.
struct Reading {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  bool operator==(const Reading&) const = default;
};

// The recorded path as a plain file, not through a link: none for anything else.
std::optional<Reading> read_plain_file(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, so a symbolic link fails the regular-file test even when it
  // points to a regular file.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Reading{static_cast<std::uint64_t>(info.st_size), unix_ms(info.st_mtim)};
}

}  // namespace

ApiReply photos_summary(const PhotoLedger& ledger, const DesktopApiState& state) {
  std::uint64_t links = 0;
  std::uint64_t copies = 0;
  std::uint64_t copy_bytes = 0;
  ledger.registry.with([&](const PhotoRegistry& registry) {
    for (const auto& [id, record] : registry) {
      if (record.mode == StorageMode::Link) {
        ++links;
        continue;
      }
      ++copies;
      // The sum stops at the largest 64-bit value instead of wrapping round. With 10 bytes of room
      // left, a 20-byte record sets the total to the maximum; a 10-byte record still adds up
      // exactly.
      const auto room = std::numeric_limits<std::uint64_t>::max() - copy_bytes;
      copy_bytes = record.size > room ? std::numeric_limits<std::uint64_t>::max() : copy_bytes + record.size;
    }
  });
  // Looked up after the registry callback has returned, because it takes the settings lock and the
  // two locks need not be nested.
  const auto library = library_folder(ledger, state).native();
  ordered_json reply;
  reply["link"] = links;
  reply["copy"] = copies;
  reply["copyBytes"] = copy_bytes;
  // A folder path is raw bytes on Linux and JSON text must be UTF-8, so a path that is not valid
  // UTF-8 is reported as an empty string.
  reply["libraryDir"] = is_valid_utf8(library) ? library : std::string();
  return ordered_reply(std::move(reply));
}

ApiReply photo_info(const PhotoLedger& ledger, const nlohmann::json& body) {
  const auto id = photo_id_member(body, "id");
  if (!id) return bad_request();
  const auto record = find_photo(ledger, *id);
  if (!record) return reply_error(404, "missing");
  struct stat info {};
  // stat follows a symbolic link, unlike the reading used for rekeying. A folder, or a path that
  // cannot be examined, counts as not existing, and `info` is then not used below.
  const bool exists = ::stat(record->path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  ordered_json reply;
  reply["exists"] = exists;
  reply["path"] = record->path;
  reply["name"] = record->name;
  reply["size"] = exists ? static_cast<std::uint64_t>(info.st_size) : record->size;
  reply["mtime"] = exists ? unix_ms(info.st_mtim) : record->mtime;
  reply["mode"] = mode_text(record->mode);
  return ordered_reply(std::move(reply));
}

ApiReply status_route(const PhotoLedger& ledger, const nlohmann::json& body) {
  const auto ids = parse_photo_ids(body);
  if (!ids) return bad_request();
  return ordered_reply(photo_status(ledger, *ids));
}

ApiReply forget_route(PhotoLedger& ledger, const DesktopApiState& state, const nlohmann::json& body) {
  const auto ids = parse_photo_ids(body);
  if (!ids) return bad_request();
  // A value here means failure: forget_photos hands back the finished error reply, and an empty
  // result leads to the plain ok.
  if (auto failed = forget_photos(ledger, state, *ids)) return std::move(*failed);
  return desktop_api::reply_ok();
}

ApiReply relink_route(PhotoLedger& ledger, const DesktopApiState& state, const nlohmann::json& body) {
  const auto ids = parse_photo_ids(body);
  if (!ids) return bad_request();
  const auto folder = desktop_api::body_string(body, "folder");
  if (!folder) return bad_request();
  const auto hints = parse_relink_hints(body);
  if (!hints) return bad_request();
  // The empty relative path asks for the registered folder itself. Three error codes get a status
  // of their own below; whatever else went wrong is answered as an I/O error.
  auto resolved = desktop_api::resolve_folder_path(state, *folder, "");
  if (!resolved) {
    const auto& code = resolved.error().code;
    if (code == "bad_path") return reply_error(400, "bad_path");
    if (code == "not_found") return reply_error(404, "not_found");
    if (code == "gone") return reply_error(409, "gone");
    return io_error_reply(resolved.error());
  }
  // The result holds either a refusal, passed on unchanged, or the JSON of a completed run, so the
  // refusal must be ruled out before the JSON is taken.
  auto relinked = relink_photos(ledger, resolved->path(), *ids, {}, hash_photo_file, *hints);
  if (auto* refused = std::get_if<ApiReply>(&relinked)) return std::move(*refused);
  return ordered_reply(std::move(std::get<ordered_json>(relinked)));
}

ApiReply prefetch_route(const PhotoLedger& ledger, const nlohmann::json& body) {
  const auto ids = parse_photo_ids(body);
  if (!ids) return bad_request();
  // Checked before any original is looked up: 20000 ids pass, 20001 are refused. A ledger without
  // a prefetcher still answers ok, with 0 queued.
  if (ids->size() > kPrefetchIdLimit) return reply_error(413, "too_large");
  const auto queued = ledger.prefetch ? plan_prefetch(*ledger.prefetch, *ids, original_finder(ledger)) : 0;
  ordered_json reply;
  reply["ok"] = true;
  reply["queued"] = queued;
  return ordered_reply(std::move(reply));
}

ApiReply rekey_photo(PhotoLedger& ledger, const nlohmann::json& body, const PhotoHasher& hash) {
  const auto from = photo_id_member(body, "from");
  const auto to = photo_id_member(body, "to");
  if (!from || !to) return bad_request();
  const auto record = find_photo(ledger, *from);
  if (!record) return reply_error(404, "missing");
  // A library copy is a snapshot; it does not follow the user's edits.
  if (record->mode == StorageMode::Copy) return reply_error(409, "not_link");

  const auto before = read_plain_file(record->path);
  if (!before) return reply_error(404, "missing");
  // `volume` is declared before `turn`, so the guard unlocks before the lock it refers to is let
  // go. Both end with the lambda, which means the second reading below is taken without holding up
  // the disk's queue.
  auto computed = [&] {
    // The hash is a whole-file read: it takes its turn on the file's disk like the others.
    if (!ledger.volume_gate) return hash(record->path);
    const auto volume = volume_lock(*ledger.volume_gate, record->path);
    std::lock_guard turn(*volume);
    return hash(record->path);
  }();
  if (!computed) return io_error_reply(computed.error());
  const auto after = read_plain_file(record->path);
  if (!after) return reply_error(404, "missing");
  // Neither test is enough alone: the hash can match "to" although the file was written again
  // after it was read, and an unchanged file can simply hold other content than the caller
  // expects.
  if (*computed != *to || *after != *before) return reply_error(409, "changed_again");

  // Erasing comes before inserting so that equal "from" and "to" leave the record in place with
  // its new size and time; the other way round it would be lost. Saving inside the callback keeps
  // other registry users from seeing the swap before the save has been tried.
  auto saved = ledger.registry.with([&](PhotoRegistry& registry) {
    registry.erase(*from);
    registry.insert_or_assign(*to, Record{.path = record->path,
                                          .mode = StorageMode::Link,
                                          .name = record->name,
                                          .size = after->size,
                                          .mtime = after->mtime});
    return save_photo_registry(ledger, registry);
  });
  if (!saved) return io_error_reply(saved.error());
  ordered_json reply;
  reply["ok"] = true;
  reply["size"] = after->size;
  return ordered_reply(std::move(reply));
}

}  // namespace quilmora::photos

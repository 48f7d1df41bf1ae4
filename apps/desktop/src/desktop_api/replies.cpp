/*
 * Builds the JSON replies the desktop routes share, each a status with a small object. File and
 * folder code reports its outcome as a FolderErrorKind, which write_failure_kind derives from a
 * failed write, and reply_folder_result gives each kind its status and code word.
 */
#include "desktop_api/replies.hpp"

namespace quilmora::desktop_api {

ApiReply reply_error(std::uint16_t status, std::string_view code) { return {status, {{"error", code}}}; }

ApiReply reply_failure(std::uint16_t status, std::string_view code) {
  return {status, {{"ok", false}, {"reason", code}}};
}

ApiReply reply_ok() { return {200, {{"ok", true}}}; }

ApiReply reply_folder_result(FolderErrorKind kind) {
  switch (kind) {
    case FolderErrorKind::Ok:
      return reply_ok();
    case FolderErrorKind::BadPath:
      return reply_error(400, "bad_path");
    case FolderErrorKind::NotFound:
      return reply_error(404, "not_found");
    case FolderErrorKind::Gone:
      return reply_error(409, "gone");
    case FolderErrorKind::Offset:
      return reply_error(409, "offset");
    case FolderErrorKind::TooLarge:
      return reply_error(413, "too_large");
    case FolderErrorKind::DiskFull:
      return reply_error(507, "disk_full");
    case FolderErrorKind::Io:
      return reply_error(500, "io");
  }
  // Reached only if kind holds no listed value. The switch has no default, so a compiler can warn
  // when a new kind lacks its case.
  return reply_error(500, "io");
}

FolderErrorKind write_failure_kind(const Error& error) {
  return error.code == "disk_full" ? FolderErrorKind::DiskFull : FolderErrorKind::Io;
}

}  // namespace quilmora::desktop_api

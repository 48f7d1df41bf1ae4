/*
 * Turns errno values into short error codes, and codes into HTTP statuses and replies.
 */
#include "export/export_errors.hpp"

#include <cerrno>
#include <cstring>

#include "desktop_api/replies.hpp"

namespace quilmora::exporting {

Error export_file_error(int error_number) {
  // The system's message goes into the detail, which reply_export_error does not send.
  return make_error(error_number == ENOSPC || error_number == EDQUOT ? "disk_full" : "io", std::strerror(error_number));
}

std::uint16_t export_error_status(std::string_view code) {
  if (code == "bad_request" || code == "bad_path") return 400;
  if (code == "gone" || code == "not_found") return 404;
  if (code == "method_not_allowed") return 405;
  if (code == "state" || code == "dup_seq" || code == "missing_seq" || code == "offset" || code == kFolderGone) {
    return 409;
  }
  if (code == "too_large") return 413;
  if (code == "disk_full") return 507;
  return 500;
}

desktop_api::ApiReply reply_export_error(const Error& error) {
  const auto status = export_error_status(error.code);
  // A code without a status of its own is answered as "io", so its name stays inside the shell.
  if (status == 500) return desktop_api::reply_error(500, "io");
  // The status was looked up under the internal name, since "gone" itself would give 404 instead
  // of 409.
  return desktop_api::reply_error(status, error.code == kFolderGone ? "gone" : std::string_view(error.code));
}

}  // namespace quilmora::exporting

#pragma once

// The export routes' failures: short codes as values, each with the status it is answered with. The codes are
// those of the routes, plus one internal code for a folder error that shares a word with a job error.

#include <cstdint>
#include <string_view>

#include "common/result.hpp"
#include "desktop_api/dispatch.hpp"

namespace quilmora::exporting {

// A registered folder that is no longer there: answered 409 "gone", where an unknown job is 404 "gone".
inline constexpr std::string_view kFolderGone = "folder_gone";

// The error of a failed file operation: "disk_full" for a full disk or quota, "io" for anything else.
Error export_file_error(int error_number);

// {"error": code} with its status: 400 bad_request and bad_path, 404 gone and not_found, 405
// method_not_allowed, 409 state, dup_seq, missing_seq, offset and a gone folder, 413 too_large, 507 disk_full;
// anything else is 500 "io".
desktop_api::ApiReply reply_export_error(const Error& error);
std::uint16_t export_error_status(std::string_view code);

}  // namespace quilmora::exporting

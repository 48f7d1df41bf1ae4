#pragma once

#include <cstdint>
#include <string_view>

#include "common/result.hpp"
#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// {"error": code}: the failure shape of every desktop route but the update and install actions.
ApiReply reply_error(std::uint16_t status, std::string_view code);
// {"ok": false, "reason": code}: the failure shape of the update and install actions.
ApiReply reply_failure(std::uint16_t status, std::string_view code);
// 200 {"ok": true}.
ApiReply reply_ok();

// The outcome of a file or folder operation of the shell.
enum class FolderErrorKind : std::uint8_t { Ok, BadPath, NotFound, Gone, Offset, TooLarge, DiskFull, Io };

ApiReply reply_folder_result(FolderErrorKind kind);

// A failed write, rename or create: disk_full when the system reported a full disk, io otherwise.
FolderErrorKind write_failure_kind(const Error& error);

}  // namespace quilmora::desktop_api

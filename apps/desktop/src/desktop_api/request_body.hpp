#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "desktop_api/dispatch.hpp"
#include "server/reply.hpp"

namespace quilmora::desktop_api {

// The largest JSON body the desktop routes read.
inline constexpr std::size_t kJsonBodyLimit = 65536;

// Deepest nesting of arrays and objects a body may have. Copying, writing and comparing JSON values recurse once
// per level, and a request thread has a 2 MiB stack: 64 KiB of "[" would otherwise end the process.
inline constexpr std::size_t kJsonDepthLimit = 256;

// The title of the folder and application pickers when the page gives none that can be shown.
inline constexpr std::string_view kDefaultDialogTitle = "Chọn thư mục";

// Reads the body until its end or until `limit` bytes are in hand; the rest stays unread. A missing reader is an
// empty body. Fails with the reader's error.
Result<std::string> read_body_prefix(server::ByteReader* body, std::size_t limit);

// One JSON value of any type, white space around it allowed; none for text that does not parse or that nests
// deeper than kJsonDepthLimit.
std::optional<nlohmann::json> parse_json_text(std::string_view text);

// The request's small JSON body: none when the declared length is over `limit` (nothing is read then), when the
// read fails, or when the first `limit` bytes are not one JSON value.
std::optional<nlohmann::json> read_json_body(ApiRequest& request, std::size_t limit = kJsonBodyLimit);

// The member `key` when the body is an object and the member is a JSON boolean; none otherwise.
std::optional<bool> body_bool(const nlohmann::json& body, std::string_view key);

// The member `key` when the body is an object and the member is a JSON string; none otherwise.
std::optional<std::string> body_string(const nlohmann::json& body, std::string_view key);

// The picker title: the text trimmed of white space when 1 to 80 characters remain, all printable (no code point
// below U+0020 nor in U+007F..U+009F); kDefaultDialogTitle otherwise.
std::string dialog_title(const std::optional<std::string>& title);

}  // namespace quilmora::desktop_api

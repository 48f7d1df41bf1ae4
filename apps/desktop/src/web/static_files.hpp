#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/reply.hpp"

namespace quilmora::web {

std::string_view content_type_for(std::string_view path);
std::string_view cache_control_for(std::string_view path);
// A strong tag: the first 12 bytes of the SHA-256 of the bytes, in hexadecimal, within double quotes.
std::string entity_tag(std::string_view bytes);
bool if_none_match_matches(std::string_view header_value, std::string_view tag);
// The Content-Security-Policy of an HTML page, with a hash for each of its inline scripts.
std::string page_security_policy(std::string_view html);

// 200 or 304 for an embedded file served at `path`; every decision is taken on `path`.
server::Reply serve_static_asset(std::string_view path, std::string bytes,
                                 std::optional<std::string_view> if_none_match);

}  // namespace quilmora::web

#pragma once

#include <string_view>

namespace quilmora::server {

// Equal length and equal bytes; the bytes are compared over the whole length whatever they hold, so the time
// taken says nothing about where a guess went wrong.
bool constant_time_equal(std::string_view candidate, std::string_view secret);

// True when a piece (trimmed of Unicode White_Space) of the Cookie header value is named exactly `name` and carries
// exactly `key`.
bool cookie_admits(std::string_view header_value, std::string_view name, std::string_view key);

}  // namespace quilmora::server

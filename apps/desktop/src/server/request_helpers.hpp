#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilmora::server {

struct TargetParts {
  std::string_view path;
  std::string_view query;
};

// Cuts the fragment, then splits at the first "?". Nothing is decoded.
TargetParts split_target(std::string_view target);

enum class PlusAsSpace { No, Yes };

// "%XX" escapes become bytes, undecodable escapes stay literal, and the result is read as UTF-8 with every
// invalid sequence replaced by U+FFFD. Never fails.
std::string percent_decode(std::string_view bytes, PlusAsSpace plus);

// First "name=value" piece whose decoded key equals `name`, decoded with "+" as a blank.
std::optional<std::string> query_param(std::string_view query, std::string_view name);

// A whole number 1..65535 from the named parameter, or nothing when missing or malformed.
std::optional<std::uint16_t> query_dimension(std::string_view query, std::string_view name);

// Pages of the maker's public web site, which the shell never serves.
bool is_site_path(std::string_view path);

// Development routes of the web service, which the forwarding proxy refuses.
bool is_dev_api_path(std::string_view path);

}  // namespace quilmora::server

/*
 * Reads environment variables through a replaceable lookup and strips from the process those that
 * would steer the web runtime. The stripping walks `environ` once to copy the matching names and
 * then unsets them.
 */
#include "platform/environment.hpp"

#include <unistd.h>  // environ

#include <cstdlib>
#include <vector>

#include "common/ascii.hpp"

namespace quilmora::platform {

EnvironmentLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a view does not promise.
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str())) return std::string(value);
    return std::nullopt;
  };
}

std::optional<std::string> non_empty(const EnvironmentLookup& environment, std::string_view name) {
  auto value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

bool is_runtime_steering_variable(std::string_view name) {
  constexpr std::string_view kWebViewPrefix = "WEBVIEW2_";
  if (name.size() >= kWebViewPrefix.size() && ascii_iequals(name.substr(0, kWebViewPrefix.size()), kWebViewPrefix)) {
    return true;
  }
  return ascii_iequals(name, "CHROMIUM_FLAGS");
}

void scrub_webview_environment() {
  // Names are collected first: unsetenv reshuffles the array being walked.
  std::vector<std::string> doomed;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const auto name = text.substr(0, text.find('='));
    // `name` points into the environment's own memory, so the list keeps copies that do not depend
    // on it during the removal.
    if (is_runtime_steering_variable(name)) doomed.emplace_back(name);
  }
  // A failed removal leaves the variable; the start goes on.
  for (const auto& name : doomed) ::unsetenv(name.c_str());
}

}  // namespace quilmora::platform

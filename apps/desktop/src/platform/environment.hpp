#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quilmora::platform {

// Reads one environment variable; none when it is not set. Functions that depend on the environment take one,
// so tests can hand them a fixed table instead of changing the process's own.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

EnvironmentLookup process_environment();

// The value when the variable is set and not empty.
std::optional<std::string> non_empty(const EnvironmentLookup& environment, std::string_view name);

// Variables that would steer the browser runtime the shell starts: any name that begins "WEBVIEW2_" and the
// name "CHROMIUM_FLAGS" (Debian's Chromium reads extra switches from it), ASCII letters compared without case.
bool is_runtime_steering_variable(std::string_view name);

// Removes every runtime-steering variable from the process environment. Only while the process has a single
// thread: the environment is not safe to change beside readers.
void scrub_webview_environment();

}  // namespace quilmora::platform

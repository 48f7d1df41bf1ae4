#pragma once

// An environment that holds only the variables a test names, for the functions that take an EnvironmentLookup.

#include <map>
#include <optional>
#include <string>

#include "platform/environment.hpp"

namespace quilmora::testing_support {

using Variables = std::map<std::string, std::string, std::less<>>;

inline platform::EnvironmentLookup fixed_environment(Variables variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional(found->second);
  };
}

}  // namespace quilmora::testing_support

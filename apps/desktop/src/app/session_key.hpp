#pragma once

#include <string>

#include "common/result.hpp"

namespace quilmora {

// 24 random bytes as 48 lower-case hexadecimal digits. Never logged. Fails only when the system's random source
// cannot be set up.
Result<std::string> draw_session_key();

}  // namespace quilmora

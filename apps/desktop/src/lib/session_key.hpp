#pragma once

#include <string>

namespace quilmora {

// 24 random bytes as 48 lower-case hexadecimal digits. Never logged.
std::string draw_session_key();

}  // namespace quilmora

#pragma once

#include <string>
#include <string_view>

namespace quilmora {

// Unicode lower case of UTF-8 text (full mapping); invalid bytes are kept as they are.
std::string unicode_lowercase(std::string_view text);

}  // namespace quilmora

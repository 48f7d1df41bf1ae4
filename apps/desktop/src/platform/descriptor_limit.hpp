#pragma once

#include <cstdint>

#include "common/result.hpp"

namespace quilmora::platform {

// Raises the soft limit on open descriptors to the hard limit. The inherited soft limit (often 1024) would let
// a thousand idle local connections stop the local server; the hard limit is what the system grants this user.
// Returns the soft limit now in force.
Result<std::uint64_t> raise_descriptor_limit();

}  // namespace quilmora::platform

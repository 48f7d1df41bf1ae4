#pragma once

#include <filesystem>

#include "common/result.hpp"

namespace quilmora {

// Moves a damaged file out of the way, within its folder, so that the next write cannot replace what the user may
// still want from it: to "<name>.bad", or when that is taken to the first free "<name>.bad.1", "<name>.bad.2" and
// so on. A file set aside earlier is never replaced, also not by another process at the same moment. Returns the
// new path. Errors: "not_found" when the file is not there, "io" when no name up to "<name>.bad.99" is free or the
// move fails.
Result<std::filesystem::path> set_file_aside(const std::filesystem::path& file);

}  // namespace quilmora

#include "common/set_aside.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/file_io.hpp"

namespace quilmora {
namespace {

constexpr int kNumberedNames = 99;

// Moves `from` to `to` unless `to` exists. Some file systems cannot refuse to replace in a rename; there a new
// hard link fails on a taken name just the same.
int move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    const int failure = errno;
    ::unlink(to.c_str());
    return failure;
  }
  return 0;
}

}  // namespace

Result<std::filesystem::path> set_file_aside(const std::filesystem::path& file) {
  for (int number = 0; number <= kNumberedNames; ++number) {
    auto aside = file;
    aside += ".bad";
    if (number > 0) aside += "." + std::to_string(number);
    const int failure = move_without_replacing(file, aside);
    if (failure == 0) {
      // The move is part of the folder: without this a power cut could bring the damaged file back in place.
      sync_folder(file.parent_path());
      return aside;
    }
    if (failure == ENOENT) return make_error("not_found", std::strerror(failure));
    if (failure != EEXIST) return make_error("io", std::strerror(failure));
  }
  return make_error("io", "every name for a damaged copy is taken");
}

}  // namespace quilmora

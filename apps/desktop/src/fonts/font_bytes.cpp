/*
 * Opens font files and serves bounds-checked reads from a file or from memory. Both read methods
 * return false before touching any data when the range does not fit the size known at
 * construction.
 */
#include "fonts/font_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quilmora::fonts {

std::optional<FileFontBytes> FileFontBytes::open(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then checks the very file
  // that was opened.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
  return FileFontBytes(std::move(fd), static_cast<std::uint64_t>(info.st_size));
}

bool FileFontBytes::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!in_range(offset, out.size())) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    // pread may return less than asked: after 6 of 10 bytes, the next call asks for 4 at offset +
    // 6.
    const auto got = ::pread(fd_.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The file became shorter since it was opened.
    if (got == 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool MemoryFontBytes::read(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (!in_range(offset, out.size())) return false;
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return true;
}

}  // namespace quilmora::fonts

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "common/unique_fd.hpp"

namespace quilmora::fonts {

// Random access to a font's bytes. Every read is checked against the size in 64 bits, so no offset or length
// taken from the font can reach outside it.
class FontBytes {
 public:
  virtual ~FontBytes() = default;
  virtual std::uint64_t size() const = 0;
  // Fills `out` with the bytes at `offset`; false when the range is not wholly inside the data or the read fails.
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;

 protected:
  bool in_range(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size() && length <= size() - offset;
  }
};

// A font file read with pread, never mapped: a file cut short while it is being read only fails that read,
// where a mapping would kill the process with SIGBUS.
class FileFontBytes final : public FontBytes {
 public:
  // None when the path does not open as a regular file. FIFOs and devices are refused without blocking.
  static std::optional<FileFontBytes> open(const std::filesystem::path& path);

  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  FileFontBytes(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}

  UniqueFd fd_;
  std::uint64_t size_ = 0;
};

// Font bytes already in memory (tests, fuzzing).
class MemoryFontBytes final : public FontBytes {
 public:
  explicit MemoryFontBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace quilmora::fonts

#include "export/lzw_encoder.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quilmora::exporting {
namespace {

constexpr std::uint32_t kClear = 256;
constexpr std::uint32_t kEndOfInformation = 257;
constexpr std::uint32_t kFirstFree = 258;
// The next free code reaching this value clears the dictionary.
constexpr std::uint32_t kTableFull = 4094;

// The dictionary maps (prefix code, next byte) to a code through a table of 4096 x 256 entries, each the
// generation that wrote it above the code's 12 bits. A strip or a clear code only takes a new generation, so
// the 4 MiB are cleared in full only when the 20-bit generation wraps.
class LzwDictionary {
 public:
  static constexpr std::uint32_t kGenerations = 1u << 20;

  LzwDictionary() : entries_(static_cast<std::uint32_t*>(std::calloc(kEntries, sizeof(std::uint32_t)))) {}

  bool usable() const { return entries_ != nullptr; }

  void next_generation() {
    if (++generation_ == kGenerations) {
      std::memset(entries_.get(), 0, kEntries * sizeof(std::uint32_t));
      generation_ = 1;
    }
  }

  // The code of the pair, or 0 (no code is 0 here: every entry is at least kFirstFree).
  std::uint32_t find(std::uint32_t prefix, std::uint32_t byte) const {
    const std::uint32_t entry = entries_[prefix << 8 | byte];
    return entry >> 12 == generation_ ? entry & 0xFFF : 0;
  }

  void add(std::uint32_t prefix, std::uint32_t byte, std::uint32_t code) {
    entries_[prefix << 8 | byte] = generation_ << 12 | code;
  }

 private:
  static constexpr std::size_t kEntries = 4096 * 256;

  struct FreeDeleter {
    void operator()(std::uint32_t* p) const { std::free(p); }
  };
  // calloc: pages the coder never reaches are never touched.
  std::unique_ptr<std::uint32_t[], FreeDeleter> entries_;
  std::uint32_t generation_ = 0;
};

// Codes of 9 to 12 bits, most significant bit first, into the thread's buffer: kept from strip to strip like the
// dictionary, so a strip's codes land in memory already in use, and only the finished strip is copied out.
class LzwCodeWriter {
 public:
  LzwCodeWriter(ByteBuffer& buffer, std::size_t capacity) : buffer_(buffer) {
    if (buffer_.size() < std::max<std::size_t>(capacity, 1024)) buffer_.resize(std::max<std::size_t>(capacity, 1024));
  }

  void put(std::uint32_t code, unsigned width) {
    if (position_ + 2 > buffer_.size()) buffer_.resize(buffer_.size() * 2);
    bits_ = (bits_ << width) | code;
    count_ += width;
    while (count_ >= 8) {
      count_ -= 8;
      buffer_[position_++] = static_cast<std::uint8_t>(bits_ >> count_);
    }
  }

  ByteBuffer finish() && {
    if (position_ + 1 > buffer_.size()) buffer_.resize(buffer_.size() * 2);
    if (count_ > 0) buffer_[position_++] = static_cast<std::uint8_t>(bits_ << (8 - count_));
    return {buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_)};
  }

 private:
  ByteBuffer& buffer_;
  std::size_t position_ = 0;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
};

LzwDictionary& thread_dictionary() {
  thread_local LzwDictionary dictionary;
  return dictionary;
}

ByteBuffer& thread_codes() {
  thread_local ByteBuffer codes;
  return codes;
}

}  // namespace

ByteBuffer lzw_encode(std::span<const std::uint8_t> input) {
  auto& dictionary = thread_dictionary();
  if (!dictionary.usable()) throw std::bad_alloc();
  dictionary.next_generation();
  LzwCodeWriter out(thread_codes(), input.size() / 2);
  unsigned width = 9;
  std::uint32_t next_code = kFirstFree;
  out.put(kClear, width);

  // After a code goes out: a full table is cleared (at the old width), else the width grows one code early.
  const auto after_new_code = [&](bool clear_dictionary) {
    if (next_code == kTableFull) {
      out.put(kClear, width);
      if (clear_dictionary) dictionary.next_generation();
      next_code = kFirstFree;
      width = 9;
    } else if (next_code >> width != 0) {
      ++width;
    }
  };

  if (!input.empty()) {
    std::uint32_t current = input[0];
    for (std::size_t i = 1; i < input.size(); ++i) {
      const std::uint32_t c = input[i];
      if (const auto code = dictionary.find(current, c); code != 0) {
        current = code;
        continue;
      }
      out.put(current, width);
      dictionary.add(current, c, next_code);
      ++next_code;
      after_new_code(true);
      current = c;
    }
    out.put(current, width);
    // A reader enters one more string after the last code, so end of information follows that entry's width.
    ++next_code;
    after_new_code(false);
  }
  out.put(kEndOfInformation, width);
  return std::move(out).finish();
}

}  // namespace quilmora::exporting

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilmora::web {

struct EmbeddedEntry {
  const char* key;  // "/path", case-sensitive
  std::uint64_t offset;
  std::uint64_t compressed_size;
  std::uint64_t size;
};

// The page's files, brotli-compressed in the executable.
class EmbeddedStore {
 public:
  EmbeddedStore(std::string_view blob, const EmbeddedEntry* entries, std::size_t entry_count, const int* slots,
                std::size_t slot_count)
      : blob_(blob), entries_(entries), entry_count_(entry_count), slots_(slots), slot_count_(slot_count) {}

  // The decompressed bytes of the file at `key` ("/index.html"), or nothing.
  std::optional<std::string> find(std::string_view key) const;
  std::size_t size() const { return entry_count_; }
  const EmbeddedEntry& entry(std::size_t i) const { return entries_[i]; }

 private:
  std::string_view blob_;
  const EmbeddedEntry* entries_;
  std::size_t entry_count_;
  const int* slots_;
  std::size_t slot_count_;
};

// FNV-1a; the build step places keys with it and the lookup probes with it.
constexpr std::uint64_t embedded_key_hash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The store linked into this executable.
const EmbeddedStore& embedded_files();

// The file for a path relative to the site root, without its leading "/" (the empty path stands for
// "index.html"): stored under the path, else under the path plus ".html", else under the path plus
// "/index.html". A missing path ending in ".html" gives the start page; any other missing path gives nothing.
std::optional<std::string> lookup_asset(const EmbeddedStore& store, std::string_view relative_path);
// The same over the files linked into this executable.
std::optional<std::string> lookup_asset(std::string_view relative_path);

}  // namespace quilmora::web

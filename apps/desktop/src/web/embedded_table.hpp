#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "web/embedded_files.hpp"

namespace quilmora::web {

struct BuiltEntry {
  std::string key;  // "/path"
  std::uint64_t offset = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
};

// The page's files compressed into one blob, with an open-addressing table over their keys.
struct EmbeddedTable {
  std::string blob;
  std::vector<BuiltEntry> entries;
  std::vector<int> slots;  // entry index, or -1; a power of two in size
};

// Files as ("/path", bytes) pairs, compressed with brotli at `quality` (0 to 11).
Result<EmbeddedTable> build_embedded_table(const std::vector<std::pair<std::string, std::string>>& files, int quality);

// A store over a table built at run time, for tools and tests.
class OwnedEmbeddedStore {
 public:
  explicit OwnedEmbeddedStore(EmbeddedTable table);
  OwnedEmbeddedStore(const OwnedEmbeddedStore&) = delete;
  OwnedEmbeddedStore& operator=(const OwnedEmbeddedStore&) = delete;

  const EmbeddedStore& store() const { return store_; }

 private:
  EmbeddedTable table_;
  std::vector<EmbeddedEntry> entries_;
  EmbeddedStore store_;
};

}  // namespace quilmora::web

#include "web/embedded_table.hpp"

#include <brotli/encode.h>

namespace quilmora::web {

Result<EmbeddedTable> build_embedded_table(const std::vector<std::pair<std::string, std::string>>& files, int quality) {
  EmbeddedTable table;
  for (const auto& [key, data] : files) {
    std::string compressed(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
    std::size_t compressed_size = compressed.size();
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &compressed_size,
                               reinterpret_cast<std::uint8_t*>(compressed.data()))) {
      return make_error("io", "cannot compress " + key);
    }
    table.entries.push_back({key, table.blob.size(), compressed_size, data.size()});
    table.blob.append(compressed.data(), compressed_size);
  }
  std::size_t slot_count = 16;
  while (slot_count < table.entries.size() * 2) slot_count *= 2;
  table.slots.assign(slot_count, -1);
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    auto slot = embedded_key_hash(table.entries[i].key) & (slot_count - 1);
    while (table.slots[slot] >= 0) slot = (slot + 1) & (slot_count - 1);
    table.slots[slot] = static_cast<int>(i);
  }
  return table;
}

namespace {

std::vector<EmbeddedEntry> view_entries(const EmbeddedTable& table) {
  std::vector<EmbeddedEntry> entries;
  for (const auto& entry : table.entries) {
    entries.push_back({entry.key.c_str(), entry.offset, entry.compressed_size, entry.size});
  }
  return entries;
}

}  // namespace

OwnedEmbeddedStore::OwnedEmbeddedStore(EmbeddedTable table)
    : table_(std::move(table)),
      entries_(view_entries(table_)),
      store_(table_.blob, entries_.data(), entries_.size(), table_.slots.data(), table_.slots.size()) {}

}  // namespace quilmora::web

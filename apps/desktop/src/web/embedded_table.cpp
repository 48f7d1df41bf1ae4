/*
 * Builds the compressed blob and hash table that EmbeddedStore reads, and wraps a finished table
 * for use at run time. Compression runs in parallel into one result per file; layout and slot
 * placement then run in order, so offsets do not depend on thread timing. Placement must probe
 * exactly as EmbeddedStore::find does.
 */
#include "web/embedded_table.hpp"

#include <brotli/encode.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <optional>

namespace quilmora::web {
namespace {

// Images, fonts and other files that carry their own compression barely shrink at any brotli quality, and the
// highest qualities are slow on megabytes of them; the fastest quality gives nearly the same size.
bool is_precompressed(std::string_view key) {
  static constexpr std::array<std::string_view, 7> kSuffixes{".jpg", ".jpeg",  ".png", ".webp",
                                                             ".gif", ".woff2", ".mp4"};
  return std::any_of(kSuffixes.begin(), kSuffixes.end(),
                     [&](std::string_view suffix) { return key.ends_with(suffix); });
}

std::optional<std::string> compress(std::string_view data, int quality) {
  std::string compressed(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  // Holds the buffer's capacity going in and the compressed length coming out.
  std::size_t compressed_size = compressed.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &compressed_size,
                             reinterpret_cast<std::uint8_t*>(compressed.data()))) {
    return std::nullopt;
  }
  compressed.resize(compressed_size);
  return compressed;
}

}  // namespace

Result<EmbeddedTable> build_embedded_table(const std::vector<std::pair<std::string, std::string>>& files, int quality) {
  // Files are compressed in parallel (each on its own), then laid out in the given order.
  std::vector<std::optional<std::string>> compressed(files.size());
  tbb::parallel_for(std::size_t{0}, files.size(), [&](std::size_t i) {
    const auto& [key, data] = files[i];
    // The minimum keeps a requested quality of 0 at 0. Each task writes only its own element, so
    // no lock is needed.
    compressed[i] = compress(data, is_precompressed(key) ? std::min(quality, 1) : quality);
  });
  EmbeddedTable table;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& [key, data] = files[i];
    if (!compressed[i]) return make_error("io", "cannot compress " + key);
    // The offset is the blob's length before this file is appended, so the entry must be recorded
    // first.
    table.entries.push_back({key, table.blob.size(), compressed[i]->size(), data.size()});
    table.blob += *compressed[i];
  }
  // At least half the slots stay empty, which ends every probe for a missing key: 9 entries need
  // 18 slots and get 32. A power of two lets the mask replace a modulo.
  std::size_t slot_count = 16;
  while (slot_count < table.entries.size() * 2) slot_count *= 2;
  table.slots.assign(slot_count, -1);
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    auto slot = embedded_key_hash(table.entries[i].key) & (slot_count - 1);
    while (table.slots[slot] >= 0) slot = (slot + 1) & (slot_count - 1);
    // If a key is given twice, the earlier entry lies first on the probe path and is the one
    // found.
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

// The entries point at key strings inside table_, and the store at all three buffers, so the
// members must be initialised in their declared order.
OwnedEmbeddedStore::OwnedEmbeddedStore(EmbeddedTable table)
    : table_(std::move(table)),
      entries_(view_entries(table_)),
      store_(table_.blob, entries_.data(), entries_.size(), table_.slots.data(), table_.slots.size()) {}

}  // namespace quilmora::web

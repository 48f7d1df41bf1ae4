#include "web/embedded_files.hpp"

#include <brotli/decode.h>

namespace quilmora::web {

std::optional<std::string> EmbeddedStore::find(std::string_view key) const {
  if (slot_count_ == 0) return std::nullopt;
  for (auto slot = embedded_key_hash(key) & (slot_count_ - 1);; slot = (slot + 1) & (slot_count_ - 1)) {
    const int index = slots_[slot];
    if (index < 0) return std::nullopt;
    const auto& entry = entries_[index];
    if (key != entry.key) continue;
    if (entry.offset + entry.compressed_size > blob_.size()) return std::nullopt;
    std::string bytes(entry.size, '\0');
    std::size_t decoded = bytes.size();
    const auto result = BrotliDecoderDecompress(entry.compressed_size,
                                                reinterpret_cast<const std::uint8_t*>(blob_.data() + entry.offset),
                                                &decoded, reinterpret_cast<std::uint8_t*>(bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) return std::nullopt;
    return bytes;
  }
}

std::optional<std::string> lookup_asset(std::string_view relative_path) {
  const std::string key = "/" + std::string(relative_path.empty() ? std::string_view("index.html") : relative_path);
  return embedded_files().find(key);
}

}  // namespace quilmora::web

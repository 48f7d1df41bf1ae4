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

std::optional<std::string> lookup_asset(const EmbeddedStore& store, std::string_view relative_path) {
  const std::string key(relative_path.empty() ? std::string_view("index.html") : relative_path);
  if (auto exact = store.find("/" + key)) return exact;
  const bool names_html = key.ends_with(".html");
  // Pages may be asked for without their ".html" or as a folder.
  for (const auto& candidate : {"/" + key + ".html", "/" + key + "/index.html"}) {
    if (auto page = store.find(candidate)) {
      // The start page under another name is no file of its own: the router's fall-back decides about it.
      if (!names_html && page == store.find("/index.html")) return std::nullopt;
      return page;
    }
  }
  // A missing page named "….html" is answered with the start page, so the application's router can show it.
  if (names_html) return store.find("/index.html");
  return std::nullopt;
}

std::optional<std::string> lookup_asset(std::string_view relative_path) {
  return lookup_asset(embedded_files(), relative_path);
}

}  // namespace quilmora::web

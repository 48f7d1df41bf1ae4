// The update feed's reader over any body a server could send: no crash, every note line it keeps is one the
// signed text can carry, and an entry written out again reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "update/update_manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto entry = quilmora::read_manifest_entry(body);
  if (!entry) return 0;
  for (const auto* notes : {&entry->notes_vi, &entry->notes_en}) {
    for (const auto& line : *notes) {
      if (!quilmora::is_valid_note_line(line)) std::abort();
    }
  }
  nlohmann::json again;
  again["linux"] = {{"version", entry->version}, {"url", entry->url},           {"size", entry->size},
                    {"sha256", entry->sha256},   {"notes_vi", entry->notes_vi}, {"notes_en", entry->notes_en},
                    {"sig", entry->sig}};
  const auto reread = quilmora::read_manifest_entry(again.dump());
  if (!reread || reread->version != entry->version || reread->url != entry->url || reread->size != entry->size ||
      reread->notes_vi != entry->notes_vi || reread->notes_en != entry->notes_en || reread->sig != entry->sig) {
    std::abort();
  }
  (void)quilmora::signed_update_text(*entry);
  (void)quilmora::is_update_address_allowed(entry->url, "https://quilmora.com");
  return 0;
}

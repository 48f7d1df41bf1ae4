#include "web/embedded_files.hpp"

// Emitted by the build: the blob through the assembler, the index as generated C++.
extern "C" const char quilmora_embedded_blob[];
extern "C" const char quilmora_embedded_blob_end[];

namespace quilmora::web::generated {
extern const EmbeddedEntry kEntries[];
extern const std::size_t kEntryCount;
extern const int kSlots[];
extern const std::size_t kSlotCount;
}  // namespace quilmora::web::generated

namespace quilmora::web {

const EmbeddedStore& embedded_files() {
  static const EmbeddedStore store(
      std::string_view(quilmora_embedded_blob,
                       static_cast<std::size_t>(quilmora_embedded_blob_end - quilmora_embedded_blob)),
      generated::kEntries, generated::kEntryCount, generated::kSlots, generated::kSlotCount);
  return store;
}

}  // namespace quilmora::web

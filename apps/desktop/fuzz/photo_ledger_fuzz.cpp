// The "photos.json" reader over any bytes a damaged or hand-edited file could hold: no crash, and a file it accepts
// is written back in a form that reads to the same ledger and writes to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "photos/ledger_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto registry = quilmora::photos::parse_photo_registry(input)) {
    const auto written = quilmora::photos::serialize_photo_registry(*registry);
    const auto again = quilmora::photos::parse_photo_registry(written);
    if (!again || *again != *registry || quilmora::photos::serialize_photo_registry(*again) != written) std::abort();
  }
  (void)quilmora::photos::parse_photo_apps(input);
  return 0;
}

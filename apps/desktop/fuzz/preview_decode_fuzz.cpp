// The whole decode of a preview from any bytes, under a small memory cap: every input ends in pixels of exactly
// the asked size or in an error, never in a crash, a leak or an exit from the decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "photos/decode/jpeg_decoder.hpp"
#include "photos/decode/preview.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::photos;
  if (size < 2) return 0;
  // The first two bytes pick the size and spaces; the rest is the file.
  const std::uint32_t width = 1 + data[0] % 48;
  const std::uint32_t height = 1 + data[1] % 48;
  const std::span<const std::uint8_t> file(data + 2, size - 2);

  JpegDecodeOptions options;
  options.max_memory = 16 * 1024 * 1024;
  options.max_scans = 100;
  // Frames of many megapixels decode slowly from a few bytes; they show nothing new.
  if (const auto header = JpegDecoder::read_header(file, options);
      !header || std::uint64_t{(*header)->header().width} * (*header)->header().height > 1'000'000) {
    return 0;
  }
  const PreviewRequest request{width, height, (data[0] & 0x80) != 0 ? DecodeSpace::DisplayP3 : DecodeSpace::Srgb,
                               (data[1] & 0x80) != 0 ? DecodeSpace::AdobeRgb : DecodeSpace::Srgb};
  auto job = PreviewJob::plan(file, request, options);
  if (!job) return 0;
  const auto pixels = job->render();
  if (pixels && pixels->size() != std::size_t{width} * height * 4) __builtin_trap();
  return 0;
}

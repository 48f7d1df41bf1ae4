#pragma once

// The entropy-coded data of one band of a banded baseline JPEG (4:4:4, standard tables, one restart interval per
// block row), byte for byte what the page's encoder writes for the same samples. Every block row restarts its DC
// predictors and ends byte-aligned, so pieces of a band are coded in parallel and simply joined. Built with
// -ffp-contract=off: the colour transform, the DCT passes and the quantiser round as the page's do.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "export/byte_buffer.hpp"

namespace quilmora::exporting {

struct JpegBand {
  std::span<const std::uint8_t> rgb;  // width x rows x 3 samples
  std::uint32_t width = 0;
  std::uint32_t rows = 0;
  double quality = 1;  // in (0, 1]
  // The band's first block row in the image and the image's block-row count: they place the restart markers.
  std::uint32_t first_mcu_row = 0;
  std::uint32_t total_mcu_rows = 0;
};

// A run of whole block rows of a band, counted from the band's top.
struct JpegPiece {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// The band's block rows cut into pieces of max(1, ceil(block rows / (4 x threads))), the last possibly shorter:
// about four pieces a worker, so uneven pieces still keep every worker busy.
std::vector<JpegPiece> plan_jpeg_pieces(std::uint32_t mcu_rows, std::size_t threads);

// The band coded on the calling thread alone. The caller has checked the band: sizes 1..65535, samples of exactly
// width x rows x 3, block rows inside the image, and rows a multiple of 8 unless the band ends the image.
ByteBuffer encode_jpeg_rows(const JpegBand& band);

// The same bytes, its pieces coded in parallel on the compute pool; `threads` 0 means the pool's size.
ByteBuffer encode_jpeg_band(const JpegBand& band, std::size_t threads = 0);

}  // namespace quilmora::exporting

#pragma once

// JPEG decoding with libjpeg-turbo at a reduced DCT scale, row by row. Errors never leave the process: the
// library's error exits come back here and become error values.

#include <cstdint>
#include <memory>
#include <span>

#include "common/result.hpp"

namespace quilmora::photos {

enum class JpegPixels { Grey8, Grey16, Rgb, Cmyk, Other };

struct JpegHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  JpegPixels pixels = JpegPixels::Other;
  // The whole-image coefficient store that multi-scan (progressive) files decode through; 0 for one scan.
  std::uint64_t coefficient_bytes = 0;
};

struct JpegDecodeOptions {
  // The most the decoder may take for whole-image buffers; a file that needs more fails (a progressive bomb).
  std::uint64_t max_memory = 1024ull * 1024 * 1024;
  // More scans than any encoder writes; a file with more fails instead of spinning.
  int max_scans = 500;
};

// 1, 2, 4 or 8: the smallest scale s/8 whose output still covers the target, 8 when none does.
int dct_scale_eighths(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
                      std::uint32_t target_height);

// ceil(size * eighths / 8), as the decoder sizes its scaled output.
inline std::uint32_t scaled_size(std::uint32_t size, int eighths) {
  return static_cast<std::uint32_t>((std::uint64_t{size} * static_cast<std::uint64_t>(eighths) + 7) / 8);
}

class JpegDecoder {
 public:
  // Reads the header only. Error "unsupported" when it cannot be read or holds no frame (12-bit and lossless files
  // among them).
  static Result<std::unique_ptr<JpegDecoder>> read_header(std::span<const std::uint8_t> bytes,
                                                          const JpegDecodeOptions& options = {});
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  const JpegHeader& header() const { return header_; }

  // Starts decoding at `eighths`/8 of the size, in grey for one component and RGB otherwise.
  Status start(int eighths);
  std::uint32_t output_width() const;
  std::uint32_t output_height() const;
  int channels() const;

  // After `start`, before any row: only columns [first, first + width) are wanted. The decoder widens them to its
  // block edges; the columns rows then hold are given back (output_width() of them from the first).
  Result<std::uint32_t> crop_columns(std::uint32_t first, std::uint32_t width);
  // Passes over the next `count` rows without making their pixels.
  Status skip_rows(std::uint32_t count);
  // The next row read_rows gives.
  std::uint32_t next_row() const;

  // Decodes the next rows into `out` (rows of output_width x channels bytes, back to back), at most `max_rows`.
  // Gives the number of rows, 0 after the last.
  Result<std::uint32_t> read_rows(std::uint8_t* out, std::uint32_t max_rows);

 private:
  struct State;
  JpegDecoder();
  std::unique_ptr<State> state_;
  JpegHeader header_;
};

}  // namespace quilmora::photos

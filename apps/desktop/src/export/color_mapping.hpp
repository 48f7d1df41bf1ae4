#pragma once

// Band colour mapping: RGBA pixels of a rendered band (8-bit, or half floats as little-endian bit patterns) to the
// RGB samples the band encoders take, with the arithmetic of the page's RGB extractor: doubles, sums left to right,
// no fused multiply-add, one rounding at the encode-table lookup. Built with -ffp-contract=off.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "export/color_table.hpp"

namespace quilmora::exporting {

// Pixels per parallel task.
inline constexpr std::size_t kMappingChunkPixels = 32768;

// RGB samples, 3 a pixel: bytes for a table with 8-bit output, 16-bit numbers for 16-bit output.
struct MappedBand {
  int bits = 8;
  std::vector<std::uint8_t> samples8;
  std::vector<std::uint16_t> samples16;

  std::size_t sample_count() const { return bits == 16 ? samples16.size() : samples8.size(); }
};

// Each is only ever given a table of its own input kind; alpha is skipped. Chunks run on the compute pool.
MappedBand map_colors_u8(const ColorTable& table, std::span<const std::byte> rgba);
MappedBand map_colors_f16(const ColorTable& table, std::span<const std::byte> rgba);

}  // namespace quilmora::exporting

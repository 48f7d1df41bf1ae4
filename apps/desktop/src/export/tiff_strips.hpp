#pragma once

// One band of a TIFF export cut into the file's strips, each raw or with the horizontal predictor and LZW,
// byte for byte the page's strip encoding. The band command has checked that the band starts on a strip and that
// only the image's last band ends inside one, so every strip cut here is a whole strip of the file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/byte_buffer.hpp"
#include "export/color_mapping.hpp"

namespace quilmora::exporting {

enum class TiffCompression : bool { None, Lzw };

struct TiffBand {
  std::uint32_t width = 0;
  std::uint32_t rows = 0;
  std::uint32_t rows_per_strip = 1;
  TiffCompression compression = TiffCompression::None;
};

// The band's strips top to bottom. The predictor and the byte order work in place on the samples, which the caller
// gives up. 16-bit samples are written little-endian after the predictor. Strips are coded in parallel on the compute
// pool.
std::vector<ByteBuffer> encode_tiff_strips(MappedBand& samples, const TiffBand& band);

// TIFF predictor 2 on `rows` RGB rows of `width` pixels, in place: each sample less the one three places before,
// modulo 256 or 65536, from the end of a row towards its start.
void tiff_predict8(std::uint8_t* rgb, std::size_t width, std::size_t rows);
void tiff_predict16(std::uint16_t* rgb, std::size_t width, std::size_t rows);

}  // namespace quilmora::exporting

#pragma once

// TIFF LZW (the 6.0 code stream, whose code width grows one code early): clear code first, widths 9 to 12, a clear
// when the next free code reaches 4094, end of information, the last byte padded with zero bits. The codes equal
// those of the page's encoder for every input.

#include <cstdint>
#include <span>
#include <vector>

#include "export/byte_buffer.hpp"

namespace quilmora::exporting {

// Uses the calling thread's dictionary (made on first use, kept for the thread's life), so strips coded on
// different threads share nothing.
ByteBuffer lzw_encode(std::span<const std::uint8_t> input);

}  // namespace quilmora::exporting

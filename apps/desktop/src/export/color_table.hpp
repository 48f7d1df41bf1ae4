#pragma once

// The colour tables of an export job, exactly as the page computed them: the shell never builds a table itself,
// so that its samples equal the page's. A table is shared by reference count, so a band being mapped keeps the
// table it started with when a later "color" request replaces it.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace quilmora::exporting {

// The sample kind of a job's bands: none until the first colour table, then that table's input kind.
enum class BandInput : std::uint8_t { None, U8, F16 };

enum class SameSpace : bool { No, Yes };

// Entries of the encode table, indexed by trunc(sqrt(linear) * 65536 + 0.5).
inline constexpr std::size_t kEncodeEntries = 65537;
inline constexpr std::size_t kMatrixBytes = 72;

struct ColorTable {
  BandInput input = BandInput::U8;
  SameSpace same = SameSpace::No;
  int bits = 8;  // of the output samples: 8 or 16
  std::array<double, 9> matrix{};
  std::vector<double> decode_u8;        // 256 entries, for BandInput::U8
  std::vector<float> decode_f16;        // 65,536 entries indexed by half-float bits, for BandInput::F16
  std::vector<std::uint8_t> encode8;    // kEncodeEntries, for 8-bit output
  std::vector<std::uint16_t> encode16;  // kEncodeEntries, for 16-bit output
};

// The exact body length for an input kind and output depth: 67,657, 133,194, 327,753 or 393,290 bytes.
std::size_t color_body_length(BandInput input, int bits);

// Reads a "color" body (little-endian: 9 doubles, the decode table, the encode table). Any mismatch of the bits
// or the length is "bad_request".
Result<std::shared_ptr<const ColorTable>> parse_color_table(BandInput input, int bits, SameSpace same,
                                                            std::span<const std::byte> body);

}  // namespace quilmora::exporting

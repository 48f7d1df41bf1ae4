// What the export routes take straight from the page: query values, request bodies and colour-table bodies. The
// first byte picks the reader; colour bodies are the rest of the input repeated to a length near the exact one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/color_mapping.hpp"
#include "export/color_table.hpp"
#include "export/export_query.hpp"

namespace {

using namespace quilmora::exporting;

// Serves a fixed view in pieces of at most `step` bytes, so the body reader has to join short
// reads. A step of 0 becomes 1, since a read of 0 bytes here means the end. The view is not owned
// and must outlive the reader.
class SliceReader final : public quilmora::server::ByteReader {
 public:
  SliceReader(std::string_view bytes, std::size_t step) : bytes_(bytes), step_(step == 0 ? 1 : step) {}
  quilmora::Result<std::size_t> read(std::span<std::byte> out) override {
    // `at_` grows only by a count capped at what is left, so the subtraction cannot wrap.
    const auto count = std::min({out.size(), bytes_.size() - at_, step_});
    std::memcpy(out.data(), bytes_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  std::size_t step_;
};

// Checks only accepted text, by printing the value back: "+007" is cut to "7" and must equal the
// printed 7. The last digit is kept, so "000" compares as "0".
void check_counter(std::string_view text) {
  const auto value = parse_decimal_u64(text);
  if (!value) return;
  // A counter read is exactly its digits: a leading "+" at most, then digits whose value it is.
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits != std::to_string(*value)) __builtin_trap();
}

void fuzz_query(std::string_view query) {
  for (const auto* name : {"seq", "y", "rows", "len", "offset", "bits"}) (void)query_u64(query, name);
  if (const auto job = query_required(query, "job"); job && job->empty()) __builtin_trap();
  check_counter(query);
  (void)parse_usize(query);
}

void fuzz_body(std::string_view input) {
  if (input.size() < 3) return;
  const auto limit = static_cast<std::uint64_t>(static_cast<std::uint8_t>(input[0]));
  // The low bit says whether a length is declared and the upper seven bits give it: 0x0B declares
  // 5, 0x0A declares none.
  const std::optional<std::uint64_t> declared =
      input[1] & 1 ? std::optional<std::uint64_t>(static_cast<std::uint8_t>(input[1]) >> 1) : std::nullopt;
  SliceReader reader(input.substr(3), static_cast<std::uint8_t>(input[2]));
  const auto body = read_export_body(&reader, declared, limit);
  // A refusal always passes; an accepted body must keep to the limit and match any declared length
  // exactly.
  if (body && (body->size() > limit || (declared && *declared != body->size()))) __builtin_trap();
}

void fuzz_color_table(std::string_view input) {
  // Two choice bytes and at least one tile byte, so the modulo that repeats the tile never divides
  // by zero.
  if (input.size() < 3) return;
  const auto choice = static_cast<std::uint8_t>(input[0]);
  const auto kind = choice & 1 ? BandInput::F16 : BandInput::U8;
  // The last case gives 0 to 31, mostly unsupported depths, but it can still land on 8 or 16
  // (choice 64 gives 8), so `fits` tests the value itself.
  const int bits = (choice >> 1) % 3 == 0 ? 8 : (choice >> 1) % 3 == 1 ? 16 : (choice >> 3);
  const auto same = choice & 0x80 ? SameSpace::Yes : SameSpace::No;
  const auto exact = color_body_length(kind, bits == 16 ? 16 : 8);
  // Lands from two bytes short to two over: a byte of 7 gives 7 % 5 - 2 = 0, the exact length.
  const auto length = exact + static_cast<std::size_t>(static_cast<std::uint8_t>(input[1]) % 5) - 2;
  const std::string_view tile = input.substr(2);
  std::string body(length, '\0');
  for (std::size_t i = 0; i < length; ++i) body[i] = tile[i % tile.size()];
  const auto table = parse_color_table(kind, bits, same, std::as_bytes(std::span(body)));
  const bool fits = length == exact && (bits == 8 || bits == 16);
  // Traps both ways, on a bad body accepted and on a good one refused.
  if (table.ok() != fits) __builtin_trap();
  if (!table) return;
  // Every pixel value and table content maps without reading outside the tables.
  const std::size_t pixel_bytes = kind == BandInput::F16 ? 8 : 4;
  // Whole pixels only, at most 64 to keep each run short; a tile under one pixel maps an empty
  // band.
  const std::size_t pixels = std::min<std::size_t>(tile.size() / pixel_bytes, 64);
  const auto band = std::as_bytes(std::span(tile.data(), pixels * pixel_bytes));
  const auto mapped = kind == BandInput::F16 ? map_colors_f16(**table, band) : map_colors_u8(**table, band);
  if (mapped.sample_count() != 3 * pixels || mapped.bits != bits) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      fuzz_query(input);
      break;
    case 1:
      fuzz_body(input);
      break;
    default:
      fuzz_color_table(input);
      break;
  }
  return 0;
}

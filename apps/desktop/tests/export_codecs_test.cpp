// The shell's band colour mapping, band JPEG encoder and TIFF strips against the page's golden files, byte for
// byte, and the edges the golden files do not reach.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.hpp"
#include "export/color_mapping.hpp"
#include "export/color_table.hpp"
#include "export/jpeg_band_encoder.hpp"
#include "export/lzw_encoder.hpp"
#include "export/tiff_strips.hpp"

namespace quilmora::exporting {
namespace {

using nlohmann::json;

// The build supplies this folder. Its manifest.json lists the cases and names the files that
// belong to each.
const std::filesystem::path kCodecGolden = QUILMORA_GOLDEN_DIR;

// A file that cannot be read is recorded as a failure and yields an empty string, so the test goes
// on without touching a missing value.
std::string golden_file(const std::string& relative) {
  auto bytes = read_file_bytes(kCodecGolden / relative);
  EXPECT_TRUE(bytes.ok()) << relative;
  return bytes ? *bytes : std::string();
}

json manifest() { return json::parse(golden_file("manifest.json")); }

// The view owns nothing: a temporary string passed here lives only until the end of the full
// expression that makes the call.
std::span<const std::byte> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

std::vector<std::uint8_t> as_u8(const std::string& text) { return {text.begin(), text.end()}; }

template <class Bytes>
std::string as_text(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// 16-bit samples are written low byte first whatever the host's byte order, so 0x0197 becomes 97
// 01, the order the golden files use.
std::string mapped_bytes(const MappedBand& band) {
  if (band.bits == 8) return as_text(band.samples8);
  std::string out;
  for (const auto sample : band.samples16) {
    out.push_back(static_cast<char>(sample & 0xFF));
    out.push_back(static_cast<char>(sample >> 8));
  }
  return out;
}

// Undoes mapped_bytes.
MappedBand samples_from(const std::string& bytes, int bits) {
  MappedBand band;
  band.bits = bits;
  if (bits == 8) {
    band.samples8 = as_u8(bytes);
  } else {
    band.samples16.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < band.samples16.size(); ++i) {
      // Each char goes through uint8_t before it is widened. Where char is signed, a low byte such
      // as 0x97 would otherwise be extended with ones and overwrite the high byte.
      band.samples16[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                     static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
  }
  return band;
}

TEST(ExportCodecs, ColorMappingEqualsThePageForEveryGoldenTable) {
  const auto cases = manifest()["colorTables"];
  // Without this floor, an empty list would let the loop below pass without checking anything.
  ASSERT_GE(cases.size(), 5u);
  for (const auto& c : cases) {
    const auto name = c["name"].get<std::string>();
    const auto input = c["input"] == "f16" ? BandInput::F16 : BandInput::U8;
    const auto table = parse_color_table(input, c["bits"].get<int>(), c["same"] ? SameSpace::Yes : SameSpace::No,
                                         as_bytes(golden_file(c["body"])));
    ASSERT_TRUE(table.ok()) << name;
    const auto pixels = golden_file(c["pixels"]);
    const auto mapped =
        input == BandInput::U8 ? map_colors_u8(**table, as_bytes(pixels)) : map_colors_f16(**table, as_bytes(pixels));
    EXPECT_EQ(mapped.bits, c["bits"].get<int>()) << name;
    EXPECT_EQ(mapped_bytes(mapped), golden_file(c["mapped"])) << name;
  }
}

TEST(ExportCodecs, ColorBodyMustHaveItsExactLength) {
  struct Case {
    BandInput input;
    int bits;
    std::size_t length;
  };
  // For 8-bit input the length is 72 bytes of matrix (nine doubles), 2,048 of linear values (256
  // doubles) and 65,537 encode entries: 67,657 in all. At 16 bits an entry takes two bytes, which
  // gives 133,194. Both F16 lengths are 260,096 bytes longer than their U8 counterparts.
  for (const Case c : {Case{BandInput::U8, 8, 67657}, Case{BandInput::U8, 16, 133194}, Case{BandInput::F16, 8, 327753},
                       Case{BandInput::F16, 16, 393290}}) {
    EXPECT_EQ(color_body_length(c.input, c.bits), c.length);
    for (const std::size_t length : {c.length - 1, c.length, c.length + 1}) {
      const std::string body(length, '\0');
      const auto table = parse_color_table(c.input, c.bits, SameSpace::No, as_bytes(body));
      EXPECT_EQ(table.ok(), length == c.length) << c.length << " " << length;
      if (!table.ok()) {
        EXPECT_EQ(table.error().code, "bad_request");
      }
    }
  }
  // The length is right for 8 bits, so the refusal comes from the depth of 12.
  EXPECT_FALSE(parse_color_table(BandInput::U8, 12, SameSpace::No, as_bytes(std::string(67657, '\0'))).ok());
}

TEST(ExportCodecs, MappingCutsChunksWithoutLosingTheLastPartialOne) {
  // 70,001 pixels: two whole chunks of 32,768 and a partial one, each pixel a different value.
  std::string body(color_body_length(BandInput::U8, 8), '\0');
  // The identity matrix keeps the channels apart, so each output sample depends on one input byte
  // and can be worked out alone.
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(body.data(), identity, sizeof identity);
  for (int i = 0; i < 256; ++i) {
    const double linear = i / 255.0;
    std::memcpy(body.data() + kMatrixBytes + 8 * i, &linear, 8);
  }
  // Entry i holds i >> 8. The last one, 65536 >> 8 = 256, wraps to 0 in a byte, but no sample
  // reaches it because the largest input code below is 250.
  for (std::size_t i = 0; i < kEncodeEntries; ++i) body[kMatrixBytes + 2048 + i] = static_cast<char>(i >> 8);
  const auto table = parse_color_table(BandInput::U8, 8, SameSpace::No, as_bytes(body));
  ASSERT_TRUE(table.ok());
  const std::size_t pixels = 70001;
  std::string rgba(pixels * 4, '\0');
  for (std::size_t i = 0; i < pixels; ++i) {
    // The three moduli share no factor, so a colour would repeat only after 251 * 241 * 239
    // pixels, far more than there are here. A chunk written to the wrong place therefore shows.
    // Alpha stays 0 and has no sample in the output.
    rgba[4 * i] = static_cast<char>(i % 251);
    rgba[4 * i + 1] = static_cast<char>(i % 241);
    rgba[4 * i + 2] = static_cast<char>(i % 239);
  }
  const auto mapped = map_colors_u8(**table, as_bytes(rgba));
  ASSERT_EQ(mapped.samples8.size(), 3 * pixels);
  // The first and last pixel, both sides of the first chunk boundary, and the first pixel of the
  // partial chunk.
  for (const std::size_t i : {std::size_t{0}, std::size_t{32767}, std::size_t{32768}, std::size_t{65536}, pixels - 1}) {
    // The encode table holds trunc(sqrt(v) * 65536 + 0.5) >> 8, so a code c maps to about sqrt(c / 255) * 256.
    for (std::size_t c = 0; c < 3; ++c) {
      const double v = static_cast<std::uint8_t>(rgba[4 * i + c]) / 255.0;
      // Pixel 32768 has red 32768 % 251 = 138: sqrt(138 / 255) is about 0.7356, the index 48211,
      // and 48211 >> 8 gives 188.
      const auto index = v <= 0 ? 0 : v >= 1 ? 65536 : static_cast<std::size_t>(std::sqrt(v) * 65536 + 0.5);
      EXPECT_EQ(mapped.samples8[3 * i + c], static_cast<std::uint8_t>(index >> 8)) << i << " " << c;
    }
  }
}

TEST(ExportCodecs, JpegBandsEqualThePageForEveryGoldenCaseAndSplit) {
  const auto cases = manifest()["jpegBands"];
  ASSERT_GE(cases.size(), 5u);
  for (const auto& c : cases) {
    const auto name = c["name"].get<std::string>();
    const auto width = c["width"].get<std::uint32_t>();
    const auto rgb = as_u8(golden_file(c["rgb"]));
    std::string joined;
    for (const auto& b : c["bands"]) {
      const auto y = b["y"].get<std::uint32_t>();
      const auto rows = b["rows"].get<std::uint32_t>();
      // The band is a view into the whole image, starting y rows down at three bytes a pixel. The
      // widening to size_t comes first so that the product is not computed in 32 bits.
      const JpegBand band{{rgb.data() + std::size_t{y} * width * 3, std::size_t{rows} * width * 3},
                          width,
                          rows,
                          c["quality"].get<double>(),
                          b["firstMcuRow"].get<std::uint32_t>(),
                          b["totalMcuRows"].get<std::uint32_t>()};
      const auto expected = golden_file(b["data"]);
      EXPECT_EQ(as_text(encode_jpeg_rows(band)), expected) << name << " y " << y;
      // The thread count may change how the work is cut but not a single byte of the result; 16
      // also covers more threads than a small band can use.
      for (const std::size_t threads : {1, 2, 3, 16}) {
        EXPECT_EQ(as_text(encode_jpeg_band(band, threads)), expected) << name << " y " << y << " threads " << threads;
      }
      // Bands are joined in manifest order and looked for as one run, so a gap or a swap between
      // bands would be noticed.
      joined += expected;
    }
    // The golden file is the page's header, these bands and the end marker.
    EXPECT_NE(golden_file(c["file"]).find(joined), std::string::npos) << name;
  }
}

TEST(ExportCodecs, PiecesAreAboutFourAWorkerAndNeverBelowOneBlockRow) {
  struct Case {
    std::uint32_t mcu_rows;
    std::size_t threads;
    std::size_t pieces;
    std::uint32_t size;
    std::uint32_t last;
  };
  // The aim is four pieces a thread, with the piece size rounded up. 125 rows on 4 threads: 125 /
  // 16 rounds up to 8 rows, giving 15 pieces of 8 and one of 5. 17 rows: the size rounds up to 2,
  // so only 9 pieces are left, the last of 1. Zero threads must still give a usable plan.
  for (const Case c : {Case{1, 64, 1, 1, 1}, Case{125, 4, 16, 8, 5}, Case{16, 4, 16, 1, 1}, Case{17, 4, 9, 2, 1},
                       Case{3, 0, 3, 1, 1}}) {
    const auto pieces = plan_jpeg_pieces(c.mcu_rows, c.threads);
    ASSERT_EQ(pieces.size(), c.pieces) << c.mcu_rows << " rows, " << c.threads << " threads";
    EXPECT_EQ(pieces.front().count, c.size);
    EXPECT_EQ(pieces.back().count, c.last);
    // The last piece must end exactly at the band's last block row.
    EXPECT_EQ(pieces.back().first + pieces.back().count, c.mcu_rows);
  }
}

TEST(ExportCodecs, ParallelPiecesJoinToTheSequentialBandAtEveryQuality) {
  // A larger, busier image than the golden files: noise over gradients reaches long codes and 0xFF stuffing.
  std::mt19937 random(7);
  // Neither side is a multiple of 8 (257 = 32 * 8 + 1, 203 = 25 * 8 + 3), so the right and bottom
  // edges end in partial blocks.
  const std::uint32_t width = 257;
  const std::uint32_t rows = 203;
  std::vector<std::uint8_t> rgb(std::size_t{width} * rows * 3);
  // The column number plus noise of 0 to 63 can pass 255 and then wraps, which adds sharp jumps
  // near the right side. The generator's seed is fixed, so each run encodes the same image.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>((i / 3 % width) + random() % 64);
  for (const double quality : {0.01, 0.5, 0.95, 1.0}) {
    // 203 rows make 26 block rows. Starting at row 3 of 29, this band ends the image but does not
    // begin it.
    const JpegBand band{rgb, width, rows, quality, 3, 3 + (rows + 7) / 8};
    const auto sequential = encode_jpeg_rows(band);
    // 64 threads are more than the 26 block rows, so some workers can have no piece.
    for (const std::size_t threads : {2, 5, 64}) {
      EXPECT_EQ(as_text(encode_jpeg_band(band, threads)), as_text(sequential)) << quality;
    }
  }
}

// The band's strips from the golden samples, each equal to the page's.
TEST(ExportCodecs, TiffStripsEqualThePageForEveryGoldenCase) {
  const auto cases = manifest()["tiffStrips"];
  ASSERT_GE(cases.size(), 5u);
  for (const auto& c : cases) {
    const auto name = c["name"].get<std::string>();
    const int bits = c["bits"].get<int>();
    auto samples = samples_from(golden_file(c["samples"]), bits);
    const TiffBand band{c["width"].get<std::uint32_t>(), c["rows"].get<std::uint32_t>(),
                        c["rowsPerStrip"].get<std::uint32_t>(),
                        c["compression"] == "lzw" ? TiffCompression::Lzw : TiffCompression::None};
    const auto strips = encode_tiff_strips(samples, band);
    // The count is asserted before the loop because the index is used on both lists.
    ASSERT_EQ(strips.size(), c["strips"].size()) << name;
    for (std::size_t i = 0; i < strips.size(); ++i) {
      EXPECT_EQ(as_text(strips[i]), golden_file(c["strips"][i])) << name << " strip " << i;
    }
  }
}

TEST(ExportCodecs, TiffCutsTheLastStripShortAndWritesRawSamplesLittleEndian) {
  // 10 rows at 4 rows a strip: 4, 4 and 2 rows.
  MappedBand band;
  band.bits = 16;
  // 5 pixels by 10 rows by 3 channels make 150 samples, each one above the last, so a misplaced
  // sample would show.
  for (std::size_t i = 0; i < 5 * 10 * 3; ++i) band.samples16.push_back(static_cast<std::uint16_t>(0x0102 + i));
  const auto strips = encode_tiff_strips(band, {5, 10, 4, TiffCompression::None});
  ASSERT_EQ(strips.size(), 3u);
  // A pixel takes 6 bytes, three channels of two, so the strips hold 120, 120 and 60 bytes.
  EXPECT_EQ(strips[0].size(), 5u * 4 * 6);
  EXPECT_EQ(strips[1].size(), 5u * 4 * 6);
  EXPECT_EQ(strips[2].size(), 5u * 2 * 6);
  EXPECT_EQ(strips[0][0], 0x02);
  EXPECT_EQ(strips[0][1], 0x01);
  EXPECT_EQ(strips[2].back(), 0x01);  // the last sample, 0x0102 + 149 = 0x0197, high byte last
  EXPECT_EQ(strips[2][strips[2].size() - 2], 0x97);
}

TEST(ExportCodecs, PredictorLeavesOnePixelRowsAsTheyAreAndWrapsAround) {
  std::vector<std::uint8_t> narrow = {10, 20, 30, 40, 50, 60};
  // With a width of 1 and two rows, no pixel has a left neighbour. The second row must not be
  // taken as a difference from the first.
  tiff_predict8(narrow.data(), 1, 2);
  EXPECT_EQ(narrow, (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60}));
  std::vector<std::uint8_t> wide = {200, 0, 5, 10, 255, 5};
  tiff_predict8(wide.data(), 2, 1);
  // The first pixel stays, and the second becomes its difference from the first, channel by
  // channel, modulo 256: 10 - 200 = -190 gives 66, 255 - 0 stays 255, and 5 - 5 gives 0.
  EXPECT_EQ(wide, (std::vector<std::uint8_t>{200, 0, 5, 66, 255, 0}));
  std::vector<std::uint16_t> deep = {1, 65535, 7, 0, 0, 7};
  tiff_predict16(deep.data(), 2, 1);
  // The same modulo 65536: 0 - 1 gives 65535 and 0 - 65535 gives 1.
  EXPECT_EQ(deep, (std::vector<std::uint16_t>{1, 65535, 7, 65535, 1, 0}));
}

// A TIFF LZW reader (6.0 codes, width growing one code early), to check the coder's clears and end rule on
// inputs the golden files do not hold.
std::vector<std::uint8_t> lzw_decode(const ByteBuffer& codes) {
  std::vector<std::vector<std::uint8_t>> table;
  const auto reset = [&] {
    // Codes 256 and 257 are clear and end of information. They get empty places so that the first
    // learned string lands at 258.
    table.assign(258, {});
    for (int i = 0; i < 256; ++i) table[i] = {static_cast<std::uint8_t>(i)};
  };
  reset();
  std::vector<std::uint8_t> out;
  std::size_t bit = 0;
  unsigned width = 9;
  // -1 means no code since the last clear; the first code after one adds nothing to the table.
  int previous = -1;
  for (;;) {
    std::uint32_t code = 0;
    for (unsigned i = 0; i < width; ++i, ++bit) {
      if (bit / 8 >= codes.size()) return {};  // ran out before end of information
      // Codes are packed with the highest bit first and run across byte borders.
      code = code << 1 | ((codes[bit / 8] >> (7 - bit % 8)) & 1);
    }
    if (code == 256) {
      reset();
      width = 9;
      previous = -1;
      continue;
    }
    if (code == 257) break;
    std::vector<std::uint8_t> entry;
    if (code < table.size()) {
      entry = table[code];
    } else if (previous >= 0 && code == table.size()) {
      // The code names the string that is only now being added: the previous string plus its own
      // first byte. For 7F 7F 7F the coder sends 127 and then 258, while the table still ends at
      // 257, and 258 must read as 7F 7F.
      entry = table[previous];
      entry.push_back(entry[0]);
    } else {
      // A code past the next free one cannot be decoded; the empty result differs from any
      // non-empty input.
      return {};
    }
    if (previous >= 0) {
      // Copied first, because push_back on the table may move the strings it holds.
      auto added = table[previous];
      added.push_back(entry[0]);
      table.push_back(std::move(added));
    }
    out.insert(out.end(), entry.begin(), entry.end());
    previous = static_cast<int>(code);
    // The width grows to 10 when the table reaches 511 entries, one before 9 bits are used up, and
    // it stops at 12 bits.
    if (table.size() + 1 >= (1u << width) && width < 12) ++width;
  }
  return out;
}

TEST(ExportCodecs, LzwRoundTripsAroundEveryClearAndTheEndRule) {
  std::mt19937 random(3);
  std::vector<std::uint8_t> noise(5000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  // Noise fills the table after about 3,836 codes, so these lengths end just before, at and after a clear.
  for (std::size_t length = 3820; length <= 3860; ++length) {
    const std::vector<std::uint8_t> input(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_EQ(lzw_decode(lzw_encode(input)), input) << length;
  }
  for (const std::size_t length : {0, 1, 2, 5000}) {
    // 5,000 bytes of noise run past a clear, while lengths 0 to 2 end before there is much to
    // learn.
    const std::vector<std::uint8_t> input(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(lzw_decode(lzw_encode(input)), input) << length;
  }
  // In a run of one value, each code stands for one byte more than the code before it, so this
  // input keeps using codes that the reader has not stored yet. About 1,450 codes cover the
  // megabyte, which takes the width up to 11 bits without filling the table.
  const std::vector<std::uint8_t> flat(1 << 20, 0x7F);
  EXPECT_EQ(lzw_decode(lzw_encode(flat)), flat);
}

}  // namespace
}  // namespace quilmora::exporting

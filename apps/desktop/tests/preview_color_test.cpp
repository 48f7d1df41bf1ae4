/*
 * Checks the colour path of decoding: joining ICC chunks from JPEG segments, parsing matrix
 * profiles and tone curves, and building and applying a transform to a target space. Most profiles
 * are put together in memory from tags, so that a case can spoil one detail and leave the rest
 * valid. The last test instead reads two reference profiles from disk and compares the converted
 * pixels with those of Little CMS.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "photos/decode/color_transform.hpp"
#include "photos/decode/icc_profile.hpp"
#include "photos/decode/markers.hpp"
#include "support/icc_builder.hpp"
#include "support/jpeg_fixtures.hpp"
#include "support/lcms_reference.hpp"

namespace quilmora::photos {
namespace {

using testing_support::build_icc;
using testing_support::Bytes;
using testing_support::colorant_tags;
using testing_support::curv_tag;
using testing_support::icc_segments;
using testing_support::IccTag;
using testing_support::largest_difference;
using testing_support::lcms_builtin;
using testing_support::lcms_convert;
using testing_support::lcms_from_bytes;
using testing_support::LcmsSpace;
using testing_support::para_tag;
using testing_support::splice;
using testing_support::srgb_table_tag;

// The last test needs `DisplayP3.icm` and `ClayRGB1998.icm` in this folder of the system.
const std::filesystem::path kArgyllProfiles = "/usr/share/color/argyll/ref";

// The three colorants come first and the curves follow as red, green and blue at indexes 3, 4 and
// 5. Tests below change tags by these positions, so the order must stay.
std::vector<IccTag> srgb_tags(Bytes curve) {
  auto tags = colorant_tags(builtin_space_profile(DecodeSpace::Srgb));
  tags.push_back({"rTRC", curve});
  tags.push_back({"gTRC", curve});
  tags.push_back({"bTRC", curve});
  return tags;
}

TEST(BuiltinSpaces, EqualThePageMatrices) {
  // The page's toPcsXyz for each space, printed by its colour package.
  const Matrix3 srgb = {{{0.4360412516160509, 0.3851129107981555, 0.1430458375857936},
                         {0.22248454022947745, 0.7169050786084576, 0.06061038116206528},
                         {0.013920187471375377, 0.09706723869712403, 0.7139125738315009}}};
  const Matrix3 adobe = {{{0.6097407888011518, 0.2052725603827151, 0.14918665081613303},
                          {0.31111253477236267, 0.6256751416615322, 0.06321232356610551},
                          {0.019465374107608624, 0.06087450682168849, 0.744560119070703}}};
  const Matrix3 p3 = {{{0.5151187009280961, 0.2919778320413745, 0.15710346703052946},
                       {0.24118916783740307, 0.6922440506378197, 0.06656678152477764},
                       {-0.0010504527079766984, 0.041879120060151154, 0.7840713326478259}}};
  // Compared without a tolerance, so every digit counts. Rows are X, Y and Z and columns the red,
  // green and blue primaries; each row sums to the D50 white, for example 0.2225 + 0.7169 + 0.0606
  // = 1 for Y.
  EXPECT_EQ(builtin_space_profile(DecodeSpace::Srgb), srgb);
  EXPECT_EQ(builtin_space_profile(DecodeSpace::AdobeRgb), adobe);
  EXPECT_EQ(builtin_space_profile(DecodeSpace::DisplayP3), p3);
}

TEST(SrgbEncodeTable, IsIndexedByTheSquareRoot) {
  const auto& table = srgb_encode_table();
  EXPECT_EQ(table[0], 0);
  // The index is the square root of the linear value times 65536: the root of 0.25 is 0.5, hence
  // 32768. The sRGB curve encodes 0.25 as about 0.537, and 0.537 times 255 rounds to 137.
  EXPECT_EQ(table[32768], 137);  // linear 0.25
  EXPECT_EQ(table[65536], 255);
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
}

TEST(AssembleIccProfile, JoinsChunksByTheirNumbers) {
  Bytes profile(300);
  // Neighbouring bytes differ, so chunks joined in the wrong order or cut at the wrong place
  // change the result.
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<std::uint8_t>(i * 7);
  const auto chunks = icc_segments(profile, 3);
  const std::string base = "\xFF\xD8";
  for (const auto& order : {std::vector<int>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
    const std::string file = splice(base, {chunks[order[0]], chunks[order[1]], chunks[order[2]]});
    EXPECT_EQ(assemble_icc_profile(byte_span(file)), profile);
  }
  const auto two = icc_segments(profile, 2);
  std::string renumbered = two[1];
  // The marker and the length take 4 bytes and the `ICC_PROFILE` identifier with its zero takes
  // 12, so this byte is the chunk's number. The count after it still says 2.
  renumbered[4 + 12] = 3;  // chunks 1 and 3 of 2
  EXPECT_EQ(assemble_icc_profile(byte_span(splice(base, {two[0], renumbered}))), std::nullopt);
  EXPECT_EQ(assemble_icc_profile(byte_span(splice(base, {chunks[0], chunks[1]}))), std::nullopt);  // 1, 2 of 3
  EXPECT_EQ(assemble_icc_profile(byte_span(splice(base, {}))), std::nullopt);
  // A chunk after the start of scan is not part of the file's header.
  const std::string late = splice(base, {chunks[0], chunks[1]}) + "\xFF\xDA\x00\x02" + chunks[2];
  EXPECT_EQ(assemble_icc_profile(byte_span(late)), std::nullopt);
}

TEST(ParseIccProfile, RefusesWhatIsNotAMatrixProfile) {
  const auto gamma = curv_tag({0x0233});
  auto no_green_curve = srgb_tags(gamma);
  // Index 4 is the green curve; red and blue stay, so a single missing curve must be enough to
  // refuse the profile.
  no_green_curve.erase(no_green_curve.begin() + 4);
  auto lut = srgb_tags(gamma);
  lut.push_back({"A2B0", Bytes(40, 1)});
  auto lut_outside = srgb_tags(gamma);
  lut_outside.push_back({"A2B1", Bytes(40, 1)});
  auto bad_curve = srgb_tags(gamma);
  bad_curve[4].data = curv_tag({1, 2, 3}, 1'000'000'000);  // a count far beyond the tag
  auto xyz_short = srgb_tags(gamma);
  // An XYZ tag needs 8 bytes of type header and three 4-byte numbers, 20 in all; 16 bytes cut off
  // the Z value.
  xyz_short[0].data.resize(16);

  // 500 tags: the red curve is the 300th, beyond the 200 entries that are looked at.
  auto many = colorant_tags(builtin_space_profile(DecodeSpace::Srgb));
  // Three colorants and 296 fillers make 299 tags, so the red curve added next is the 300th. The
  // names are four characters long, as tag signatures must be.
  for (int i = 0; many.size() < 299; ++i)
    many.push_back({"zz" + std::to_string(i % 10) + std::to_string(i / 10 % 10), {}});
  many.push_back({"rTRC", gamma});
  many.push_back({"gTRC", gamma});
  many.push_back({"bTRC", gamma});
  while (many.size() < 500) many.push_back({"pad ", {}});
  // Also 500 tags, but with the curves in places 4 to 6. Together with `many` it shows that the
  // position decides and not the number of tags.
  auto first_two_hundred = srgb_tags(gamma);
  while (first_two_hundred.size() < 500) first_two_hundred.push_back({"pad ", {}});

  struct Case {
    std::string name;
    Bytes profile;
    bool usable;
  };
  // The 131 zero bytes of the last case are one short of the 128-byte header plus the 4-byte tag
  // count, so not even the count can be read.
  for (const auto& c : std::vector<Case>{
           {"matrix and curves", build_icc(srgb_tags(gamma)), true},
           {"500 tags, curves among the first 200", build_icc(first_two_hundred), true},
           {"red curve as 300th of 500", build_icc(many), false},
           {"A2B0 lookup table", build_icc(lut), false},
           {"A2B1 lookup table", build_icc(lut_outside), false},
           {"CMYK", build_icc(srgb_tags(gamma), "CMYK"), false},
           {"Lab connection space", build_icc(srgb_tags(gamma), "RGB ", "Lab "), false},
           {"no gTRC", build_icc(no_green_curve), false},
           {"curve count beyond its tag", build_icc(bad_curve), false},
           {"colorant shorter than 20", build_icc(xyz_short), false},
           {"header only", Bytes(131, 0), false},
       }) {
    EXPECT_EQ(parse_icc_profile(c.profile).has_value(), c.usable) << c.name;
  }

  // A lookup table whose data lies outside the profile is ignored.
  auto profile = build_icc(lut);
  // The tag table starts at 132 with 12 bytes per entry: signature, offset and size. The lookup
  // table is the last of seven tags, so its entry is at 132 + 72 = 204.
  const std::size_t entry = 132 + 12 * (lut.size() - 1);
  // This is the high byte of the big-endian offset, which now points about 2 GB into a small
  // profile.
  profile[entry + 4] = 0x7F;
  EXPECT_TRUE(parse_icc_profile(profile).has_value());
}

TEST(ToneCurves, ReadAndEvaluateAsTheirTypes) {
  struct Case {
    std::string name;
    Bytes tag;
    double x, y;
  };
  // Some values traced: the table 0, 65535, 0 at 0.25 is halfway between its first two entries, so
  // 0.5. Type 1 with a = 2 and b = -0.5 starts at 0.25, so 0.2 gives 0 and 0.5 gives 2 * 0.5 - 0.5
  // = 0.5. Type 4 at 0.2 is below its break at 0.5 and gives 0.5 * 0.2 + 0.125 = 0.225. The last
  // case reaches 0.9 + 0.5 = 1.4 and is cut to 1.
  for (const auto& c : std::vector<Case>{
           {"curv count 0 is the identity", curv_tag({}), 0.3, 0.3},
           {"curv count 1 of 0x0233 is gamma 563/256", curv_tag({0x0233}), 0.5, std::pow(0.5, 2.19921875)},
           {"table interpolates", curv_tag({0, 65535, 0}), 0.25, 0.5},
           {"table at its end", curv_tag({0, 32768, 65535}), 1.0, 1.0},
           {"para type 0", para_tag(0, {2.0}), 0.5, 0.25},
           {"para type 1 below its start", para_tag(1, {1.0, 2.0, -0.5}), 0.2, 0.0},
           {"para type 1", para_tag(1, {1.0, 2.0, -0.5}), 0.5, 0.5},
           {"para type 2 below its start", para_tag(2, {1.0, 2.0, -0.5, 0.25}), 0.2, 0.25},
           {"para type 3 linear part", para_tag(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}), 0.02,
            0.02 / 12.92},
           {"para type 4", para_tag(4, {1.0, 1.0, 0.0, 0.5, 0.5, 0.25, 0.125}), 0.2, 0.225},
           {"values clamp to 1", para_tag(2, {1.0, 1.0, 0.0, 0.5}), 0.9, 1.0},
       }) {
    const auto curve = parse_curve_tag(c.tag);
    ASSERT_TRUE(curve) << c.name;
    // The tolerance leaves room for the tags' fixed-point parameters, which are stored in steps of
    // 1/65536.
    EXPECT_NEAR(eval_tone_curve(*curve, c.x), c.y, 1e-4) << c.name;
  }
  // In order: shorter than a type header, a table that claims 3 entries but holds 2, a function
  // type above 4, type 4 with 3 of its 7 parameters, and a tag that is no curve.
  for (const auto& bad : {Bytes{'c', 'u', 'r'}, curv_tag({1, 2}, 3), para_tag(5, {1, 1, 1, 1, 1, 1, 1}),
                          para_tag(4, {1, 1, 1}), Bytes{'s', 'f', '3', '2', 0, 0, 0, 0, 0, 0, 0, 0}}) {
    EXPECT_FALSE(parse_curve_tag(bad));
  }
}

TEST(BuildColorTransform, NothingToDoWhenTheSourceIsTheTarget) {
  // The curve is a table of 1024 points and not the built-in formula, yet it must be recognised as
  // sRGB.
  const auto table_profile = parse_icc_profile(build_icc(srgb_tags(srgb_table_tag(1024))));
  ASSERT_TRUE(table_profile);
  EXPECT_TRUE(build_color_transform(*table_profile, DecodeSpace::Srgb).none);
  EXPECT_TRUE(build_color_transform(untagged_profile(DecodeSpace::Srgb), DecodeSpace::Srgb).none);
  EXPECT_FALSE(build_color_transform(untagged_profile(DecodeSpace::Srgb), DecodeSpace::DisplayP3).none);
  EXPECT_FALSE(build_color_transform(untagged_profile(DecodeSpace::AdobeRgb), DecodeSpace::Srgb).none);
  // sRGB primaries under a gamma of 563/256: the curve tells them apart.
  const auto gamma_profile = parse_icc_profile(build_icc(srgb_tags(curv_tag({0x0233}))));
  EXPECT_FALSE(build_color_transform(*gamma_profile, DecodeSpace::Srgb).none);

  std::vector<std::uint8_t> red = {255, 0, 0, 128, 128, 128};
  convert_colors(build_color_transform(untagged_profile(DecodeSpace::Srgb), DecodeSpace::DisplayP3), red);
  // Display P3 is wider than sRGB, so pure sRGB red is no longer a pure red there and at least one
  // channel must move.
  EXPECT_NE(red[0] == 255 && red[1] == 0 && red[2] == 0, true);
  EXPECT_NEAR(red[3], 128, 1);  // grey stays grey
  EXPECT_EQ(red[3], red[4]);
  EXPECT_EQ(red[4], red[5]);
}

// Steps of 15 reach 255 exactly and give 18 values per channel, so 5832 colours; the 256 greys
// follow, 6088 pixels in all.
std::vector<std::uint8_t> colour_grid() {
  std::vector<std::uint8_t> grid;
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) grid.insert(grid.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
    }
  }
  for (int v = 0; v < 256; ++v) grid.insert(grid.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
  return grid;
}

TEST(ConvertColors, WithinTwoCodesOfLcms) {
  struct Case {
    std::string name;
    Bytes source_profile;  // empty: the built-in sRGB
    DecodeSpace target;
  };
  for (const auto& c : std::vector<Case>{
           {"Display P3 to sRGB", testing_support::read_profile(kArgyllProfiles / "DisplayP3.icm"), DecodeSpace::Srgb},
           {"Adobe RGB to sRGB", testing_support::read_profile(kArgyllProfiles / "ClayRGB1998.icm"), DecodeSpace::Srgb},
           {"sRGB to Display P3", {}, DecodeSpace::DisplayP3},
       }) {
    // An empty profile selects the built-in sRGB here and again for the reference below; both
    // choices must agree, or the two results would start from different spaces.
    const auto source =
        c.source_profile.empty() ? untagged_profile(DecodeSpace::Srgb) : parse_icc_profile(c.source_profile);
    ASSERT_TRUE(source) << c.name;
    auto ours = colour_grid();
    convert_colors(build_color_transform(*source, c.target), ours);

    auto reference = colour_grid();
    const auto from = c.source_profile.empty() ? lcms_builtin(LcmsSpace::Srgb) : lcms_from_bytes(c.source_profile);
    // Any target other than Display P3 is compared with sRGB, so a case with an Adobe RGB target
    // needs its own branch here.
    const auto to = lcms_builtin(c.target == DecodeSpace::DisplayP3 ? LcmsSpace::DisplayP3 : LcmsSpace::Srgb);
    ASSERT_TRUE(lcms_convert(*from, *to, reference)) << c.name;
    EXPECT_LE(largest_difference(ours, reference), 2) << c.name;
  }
}

}  // namespace
}  // namespace quilmora::photos

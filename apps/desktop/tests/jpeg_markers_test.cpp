/*
 * Exercises the reading of a photo's rotation in two layers: a cursor that steps through JPEG
 * marker segments, and a lookup that takes the orientation from the first Exif segment. Inputs are
 * byte strings joined from fixture segments, so one row can break one length, offset or marker.
 * Damaged input ends the walk, gives orientation 1 or makes the two-byte reader return nothing.
 */
#include <gtest/gtest.h>

#include "photos/decode/exif_orientation.hpp"
#include "photos/decode/markers.hpp"
#include "support/jpeg_fixtures.hpp"

namespace quilmora::photos {
namespace {

using testing_support::exif_segment;
using testing_support::orientation_segment;
using testing_support::segment;
using testing_support::xmp_segment;

const std::string kSoi = "\xFF\xD8";
const std::string kSos = "\xFF\xDA\x00\x02";

// Each call moves the same cursor on, so when a fault ends the walk the codes found before it are
// kept.
std::vector<std::uint8_t> codes_of(const std::string& jpeg) {
  std::vector<std::uint8_t> codes;
  MarkerCursor cursor{byte_span(jpeg)};
  while (const auto s = next_jpeg_marker(cursor)) codes.push_back(s->code);
  return codes;
}

TEST(NextJpegMarker, WalksSegmentsUntilTheScanOrAFault) {
  struct Case {
    std::string name, bytes;
    std::vector<std::uint8_t> codes;
  };
  const std::string app0 = segment(0xE0, "JFIF");
  // A segment's length counts its own two bytes, so 1 is impossible, and 9 promises seven payload
  // bytes where only abc follows. Markers 01 and D0 have no length and are stepped over without
  // being reported.
  for (const auto& c : std::vector<Case>{
           {"fill bytes and stand-alone markers",
            kSoi + "\xFF\xFF\xFF" + app0 + "\xFF\x01\xFF\xD0" + segment(0xE1, "x"),
            {0xE0, 0xE1}},
           {"start of scan ends the walk", kSoi + app0 + kSos + segment(0xE2, "late"), {0xE0}},
           {"end of image ends the walk", kSoi + app0 + "\xFF\xD9" + segment(0xE2, "late"), {0xE0}},
           {"a byte other than FF ends the walk", kSoi + app0 + std::string(1, '\0') + segment(0xE2, "late"), {0xE0}},
           {"length below 2", kSoi + std::string("\xFF\xE1\x00\x01", 4), {}},
           {"segment past the end", kSoi + std::string("\xFF\xE1\x00\x09", 4) + "abc", {}},
           {"length cut off", kSoi + "\xFF\xE1\x00", {}},
           {"only fill bytes", kSoi + "\xFF\xFF", {}},
           {"empty payload", kSoi + segment(0xE3, ""), {0xE3}},
       }) {
    EXPECT_EQ(codes_of(c.bytes), c.codes) << c.name;
  }
  const std::string one = kSoi + segment(0xE1, "abc");
  MarkerCursor cursor{byte_span(one)};
  const auto first = next_jpeg_marker(cursor);
  ASSERT_TRUE(first);
  EXPECT_EQ(std::string(first->payload.begin(), first->payload.end()), "abc");
}

TEST(ExifOrientation, FirstExifSegmentDecides) {
  struct Case {
    std::string name, bytes;
    int orientation;
  };
  const auto jpeg = [](const std::string& segments) { return kSoi + segments + kSos; };
  std::string far_value = exif_segment({{0x0112, 6}});
  far_value.resize(far_value.size() - 8);  // the value bytes and the next-directory offset cut off
  // The length counts everything but the two marker bytes and must match the shortened segment.
  // Otherwise the walk would reject the segment and the row would not reach the check of the
  // value's position.
  far_value[3] = static_cast<char>(far_value.size() - 2);
  // An XMP segment is passed over, but the first Exif segment is final: if it lacks the tag the
  // result is 1, even when the next one says 6.
  for (const auto& c : std::vector<Case>{
           {"little-endian", jpeg(orientation_segment(6)), 6},
           {"big-endian", jpeg(orientation_segment(8, true)), 8},
           {"every value", jpeg(orientation_segment(3)), 3},
           {"9 is upright", jpeg(orientation_segment(9)), 1},
           {"0 is upright", jpeg(orientation_segment(0)), 1},
           {"XMP before Exif", jpeg(xmp_segment() + orientation_segment(5)), 5},
           {"after other tags", jpeg(exif_segment({{0x010F, 1}, {0x0110, 2}, {0x0112, 7}})), 7},
           {"first Exif without the tag", jpeg(exif_segment({{0x010F, 1}}) + orientation_segment(6)), 1},
           {"value outside the block", jpeg(far_value), 1},
           {"not II or MM", jpeg(segment(0xE1, std::string("Exif\0\0IM\0\x2a\0\0\0\x08", 14))), 1},
           {"block shorter than 8", jpeg(segment(0xE1, std::string("Exif\0\0II\x2a\0\x08\0\0", 13))), 1},
           {"directory past the end", jpeg(segment(0xE1, std::string("Exif\0\0II\x2a\0\xff\0\0\0", 14))), 1},
           {"no Exif at all", jpeg(segment(0xE0, "JFIF")), 1},
           {"not a JPEG", "\x89PNG\r\n\x1a\n" + orientation_segment(6), 1},
           {"Exif behind the scan", kSoi + kSos + orientation_segment(6), 1},
       }) {
    EXPECT_EQ(exif_orientation(byte_span(c.bytes)), c.orientation) << c.name;
  }
}

TEST(ReadExifU16, KeepsInsideTheBlock) {
  const std::uint8_t block[] = {0x12, 0x34, 0x56};
  EXPECT_EQ(read_exif_u16(block, 0, ByteOrder::Big), 0x1234);
  EXPECT_EQ(read_exif_u16(block, 1, ByteOrder::Little), 0x5634);
  // Offset 2 leaves a single byte of the three. With SIZE_MAX, offset + 2 would wrap to 1 and slip
  // through a simple comparison with the block size.
  EXPECT_EQ(read_exif_u16(block, 2, ByteOrder::Big), std::nullopt);
  EXPECT_EQ(read_exif_u16(block, SIZE_MAX, ByteOrder::Big), std::nullopt);
}

}  // namespace
}  // namespace quilmora::photos

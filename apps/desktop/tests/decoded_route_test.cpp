/*
 * Checks the decoded preview route end to end: JPEGs are written to a temporary folder, recorded
 * under photo ids and asked for through serve_decoded_preview, and the RGBA answers are compared
 * with djpeg, lcms or a render made without the route. The fixture ties together the record map, a
 * gate whose loader counts its reads, and a byte budget; get() drains a streamed answer into a
 * string, so tests handle one kind of body. Many tests end by asserting that the budget holds
 * nothing, which needs their replies destroyed first. The PreviewCrop and PreviewPlan tests skip
 * the route and drive PreviewJob directly.
 */
#include "photos/decoded_route.hpp"

#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <array>
#include <atomic>
#include <map>
#include <thread>

#include "common/file_io.hpp"
#include "photos/decode/markers.hpp"
#include "photos/decode/preview.hpp"
#include "support/fake_wait_clock.hpp"
#include "support/icc_builder.hpp"
#include "support/jpeg_fixtures.hpp"
#include "support/lcms_reference.hpp"
#include "temp_folder.hpp"

namespace quilmora::photos {
namespace {

using namespace testing_support;
constexpr std::uint64_t kMiB = 1024 * 1024;

#if defined(__SANITIZE_THREAD__)
// oneTBB is not built for ThreadSanitizer, which cannot see the hand-offs between the compute pool's threads: under
// it the pool's work runs on the thread that asks for it, and what is checked is the route's own hand-off of rows
// between the thread that renders them and the one that sends them.
const tbb::global_control decoded_route_serial_pool(tbb::global_control::max_allowed_parallelism, 1);
#endif

// Quarters of a 64 x 48 upright picture: red, green / blue, white.
void paint_quarters(std::uint32_t x, std::uint32_t y, std::uint8_t* px) {
  // The limits are fixed pixels, not shares of the size given to draw_image: a 16 x 16 picture
  // comes out all red, and a 40 x 30 one has only 8 columns on the right and 6 rows at the bottom.
  const bool right = x >= 32, bottom = y >= 24;
  px[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
  px[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
  px[2] = bottom ? 255 : 0;
}

// The stored picture that the orientation turns into the upright one.
Image stored_for(int orientation, const Image& upright) {
  // Orientations 5 to 8 exchange the axes, so a 64 x 48 upright picture is stored as 48 x 64.
  const bool swaps = orientation >= 5;
  Image stored{swaps ? upright.height : upright.width, swaps ? upright.width : upright.height, 3, {}};
  stored.pixels.resize(upright.pixels.size());
  // These are the stored sizes. Where the axes are exchanged, x runs up to h and y up to w, which
  // is why those cases subtract x from h and y from w.
  const std::uint32_t w = stored.width, h = stored.height;
  for (std::uint32_t y = 0; y < upright.height; ++y) {
    for (std::uint32_t x = 0; x < upright.width; ++x) {
      std::uint32_t column = x, row = y;
      // Finds where an upright pixel is stored. With orientation 6 and a 48 x 64 stored picture,
      // upright (0, 0) lies at column 0, row 63: the bottom left corner, which a quarter turn
      // clockwise brings to the top left.
      switch (orientation) {
        case 2:
          column = w - 1 - x;
          break;
        case 3:
          column = w - 1 - x;
          row = h - 1 - y;
          break;
        case 4:
          row = h - 1 - y;
          break;
        case 5:
          column = y;
          row = x;
          break;
        case 6:
          column = y;
          row = h - 1 - x;
          break;
        case 7:
          column = w - 1 - y;
          row = h - 1 - x;
          break;
        case 8:
          column = w - 1 - y;
          row = x;
          break;
        default:
          break;
      }
      std::copy_n(upright.at(x, y), 3, stored.pixels.data() + (std::size_t{row} * w + column) * 3);
    }
  }
  return stored;
}

// Drops the alpha byte so that an answer can be compared with three-channel references; bytes
// after the last whole pixel are left out.
std::vector<std::uint8_t> rgb_of(const std::string& rgba) {
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    rgb.insert(rgb.end(), {std::uint8_t(rgba[i]), std::uint8_t(rgba[i + 1]), std::uint8_t(rgba[i + 2])});
  return rgb;
}

// Member order matters: gate_ is built from budget_, and services_ from gate_, so each must be
// declared after what it uses. The loader and the lookup capture this, so the services serve only
// while the fixture lives.
class DecodedRouteTest : public ::testing::Test {
 protected:
  // Writes the file and records it; the id is made from a counter.
  std::string add(const std::string& bytes, std::optional<std::uint64_t> recorded_size = std::nullopt) {
    // "p_" and 24 lower-case hex digits make 26 characters and a terminator, which fit in 32. The
    // counter is raised first, so the first photo ends in 1 and ids within a test do not repeat.
    char id[32];
    std::snprintf(id, sizeof id, "p_%024x", ++photos_);
    const auto path = folder_ / (std::string(id) + ".jpg");
    EXPECT_TRUE(write_file_atomically(path, bytes));
    // The recorded size may differ from the file's, so a test can present a 300 MiB original
    // without writing one.
    records_[id] = {path.string(), recorded_size.value_or(bytes.size())};
    return id;
  }

  // A streamed answer is read to its end here, its reader kept with the reply as the server keeps it while sending.
  server::Reply get(const std::string& query) {
    auto reply = serve_decoded_preview(query, services_);
    // Only a streamed body is rewritten; an answer that already holds a string, as body() expects,
    // passes through unchanged.
    if (auto* stream = std::get_if<server::StreamBody>(&reply.body)) {
      // Reader and length are taken out before the loop because assigning the string to reply.body
      // destroys the StreamBody that stream points to.
      std::shared_ptr<server::ByteReader> reader = std::move(stream->reader);
      const auto length = stream->length;
      std::string bytes;
      std::array<std::byte, 64 * 1024> piece;
      for (;;) {
        const auto got = reader->read(piece);
        EXPECT_TRUE(static_cast<bool>(got));
        // A failed read has already been recorded as a test failure; leaving the loop keeps it
        // from repeating forever. Zero bytes mark the normal end.
        if (!got || *got == 0) break;
        bytes.append(reinterpret_cast<const char*>(piece.data()), *got);
      }
      // A stream that ends early or runs over its declared length fails here, even where a test
      // looks only at the status.
      EXPECT_EQ(std::optional<std::uint64_t>(bytes.size()), length);
      reply.body = std::move(bytes);
      reply.hold = std::move(reader);
    }
    return reply;
  }

  // Works only on replies that went through get(): std::get throws if the body still holds a
  // stream.
  static const std::string& body(const server::Reply& reply) { return std::get<std::string>(reply.body); }

  TempFolder folder_;
  // The lookup in services_ reads this map at every request, so a test can change a record between
  // two requests.
  std::map<std::string, OriginalRef> records_;
  unsigned photos_ = 0;
  // Atomic because the read-ahead test polls it while a load may be running on another thread.
  std::atomic<int> reads_{0};
  std::shared_ptr<ReadBudget> budget_ = std::make_shared<ReadBudget>(512 * kMiB);
  std::shared_ptr<VolumeGate> gate_ = std::make_shared<VolumeGate>(
      [this](const std::filesystem::path& path) -> Result<std::string> {
        // Counted before the file is opened, so reads that fail count too.
        ++reads_;
        auto bytes = read_file_bytes(path, kMaxWholeRead);
        // A missing file is reported as a plain not_found, which the route answers with 404; other
        // results, failures included, go on as they came.
        if (!bytes && bytes.error().code == "not_found") return make_error("not_found");
        return bytes;
      },
      budget_);
  // Read-ahead stays off until a test fills services_.prefetch.
  DecodedPreviewServices services_{[this](std::string_view id) -> std::optional<OriginalRef> {
                                     const auto found = records_.find(std::string(id));
                                     // A well-formed id without a record ends as 404, unlike a
                                     // malformed id, which is refused with 400.
                                     if (found == records_.end()) return std::nullopt;
                                     return found->second;
                                   },
                                   gate_, nullptr};
};

TEST_F(DecodedRouteTest, ParametersAreCheckedBeforeTheFile) {
  const auto id = add(cjpeg(draw_image(40, 30, 3, paint_quarters)));
  struct Case {
    std::string query;
    std::uint16_t status;
  };
  // Each refused row spoils one thing in a request that would otherwise pass. An escaped plus sign
  // is accepted, but a bare one, which stands for a space in form encoding, is not. An id cut to
  // 25 characters is one short. The last row is far beyond twofold the 40 x 30 photo yet expects
  // 415, not 400, so the answer's size has to be judged before the enlargement limit.
  for (const auto& c : std::vector<Case>{
           {"w=40&h=30&id=" + id, 200},
           {"w=%2B40&h=30&id=" + id, 200},
           {"w=040&h=30&id=" + id, 200},
           {"w=40&h=30&space=display-p3&untagged=adobe-rgb&id=" + id, 200},
           {"w=+40&h=30&id=" + id, 400},
           {"w=0&h=30&id=" + id, 400},
           {"w=65536&h=30&id=" + id, 400},
           {"w=-5&h=30&id=" + id, 400},
           {"w=12a&h=30&id=" + id, 400},
           {"h=30&id=" + id, 400},
           {"w=40&id=" + id, 400},
           {"w=40&h=30&space=adobe-rgb&id=" + id, 400},
           {"w=40&h=30&space=SRGB&id=" + id, 400},
           {"w=40&h=30&untagged=display-p3&id=" + id, 400},
           {"w=40&h=30&id=" + id.substr(0, 25), 400},
           {"w=40&h=30&id=P_" + id.substr(2), 400},
           {"w=40&h=30&id=p_" + std::string(24, 'A'), 400},
           {"w=40&h=30", 400},
           {"w=40&h=30&id=p_" + std::string(24, 'f'), 404},
           // Accepted sizes, but an answer of 4 billion pixels is left to the page.
           {"w=65535&h=65535&id=" + id, 415},
       }) {
    const auto reply = get(c.query);
    EXPECT_EQ(reply.status, c.status) << c.query << " " << body(reply);
  }
  // Each reply died at the end of its round, so whatever was counted for it must have been given
  // back, refusals included.
  EXPECT_EQ(budget_->in_flight(), 0u);
}

TEST_F(DecodedRouteTest, AnswersExactlyTheAskedRgbaPixels) {
  const auto id = add(cjpeg(draw_image(40, 30, 3, paint_quarters)));
  // 80 x 60 is exactly twofold, the largest size allowed for a 40 x 30 photo. 13 x 29 and 80 x 1
  // change the two axes by different factors, so the asked size wins over the photo's proportions.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{40, 30}, {1, 1}, {80, 60}, {13, 29}, {80, 1}}) {
    const auto reply = get("w=" + std::to_string(w) + "&h=" + std::to_string(h) + "&id=" + id);
    ASSERT_EQ(reply.status, 200) << w << "x" << h;
    EXPECT_EQ(body(reply).size(), std::size_t(w) * h * 4);
    EXPECT_EQ(reply.header("X-Width"), std::to_string(w));
    EXPECT_EQ(reply.header("X-Height"), std::to_string(h));
    EXPECT_EQ(reply.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    // Every fourth byte is alpha, and a JPEG has none, so it must be opaque throughout.
    for (std::size_t i = 3; i < body(reply).size(); i += 4) ASSERT_EQ(body(reply)[i], '\xFF');
    // Counted until the server has sent it and drops the reply.
    EXPECT_EQ(budget_->in_flight(), body(reply).size());
  }
  EXPECT_EQ(budget_->in_flight(), 0u);
  // One pixel beyond twofold on either axis is enough to refuse: 81 against 2 x 40, and 61 against
  // 2 x 30.
  EXPECT_EQ(get("w=81&h=60&id=" + id).status, 400);
  EXPECT_EQ(get("w=80&h=61&id=" + id).status, 400);
}

TEST_F(DecodedRouteTest, RowsSentAsRenderedMatchTheWholeAnswer) {
  // Large enough to need many reads: 1536 x 1024 x 4 is 6 MiB, which get() takes in pieces of at
  // most 64 KiB. Neighbouring rows differ, so exchanged rows show up in the comparison.
  const auto jpeg = cjpeg(draw_image(1536, 1024, 3, [](std::uint32_t x, std::uint32_t y, std::uint8_t* px) {
    px[0] = static_cast<std::uint8_t>(x);
    px[1] = static_cast<std::uint8_t>(y);
    px[2] = static_cast<std::uint8_t>(x ^ y);
  }));
  const auto id = add(jpeg);
  // Decoded at its size (rows finished in any order), and resized (rows finished in order).
  for (const auto& [w, h] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1536, 1024}, {1000, 667}}) {
    const auto query = "w=" + std::to_string(w) + "&h=" + std::to_string(h) + "&id=" + id;
    // The reference is rendered from the same bytes in one go, without the route or its stream.
    auto job = PreviewJob::plan(byte_span(jpeg), PreviewRequest{w, h});
    ASSERT_TRUE(static_cast<bool>(job));
    const auto whole = job->render();
    ASSERT_TRUE(static_cast<bool>(whole));
    const auto reply = get(query);
    ASSERT_EQ(reply.status, 200);
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not megabytes of pixels.
    EXPECT_TRUE(body(reply) == *whole) << w << "x" << h;
  }
  // An answer dropped after its first piece stops its render, and gives back its memory and its file.
  for (int k = 0; k < 3; ++k) {
    // Calls the route directly because get() would read the stream to its end. Here 4096 of
    // 2,668,000 bytes are taken, and the reply dies with the round while most of the picture is
    // unsent.
    auto reply = serve_decoded_preview("w=1000&h=667&id=" + id, services_);
    ASSERT_EQ(reply.status, 200);
    if (auto* stream = std::get_if<server::StreamBody>(&reply.body)) {
      std::array<std::byte, 4096> piece;
      EXPECT_TRUE(static_cast<bool>(stream->reader->read(piece)));
    }
  }
  // Nothing waits before this check, so destroying the reply must itself have returned the bytes.
  EXPECT_EQ(budget_->in_flight(), 0u);
}

TEST_F(DecodedRouteTest, EveryOrientationLandsUpright) {
  const auto upright = draw_image(64, 48, 3, paint_quarters);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    // An XMP packet before the Exif one does not hide it.
    const auto id =
        add(splice(cjpeg(stored_for(orientation, upright)), {xmp_segment(), orientation_segment(orientation)}));
    // The size asked for is the upright one for all eight orientations, though 5 to 8 are stored
    // as 48 x 64.
    const auto reply = get("w=64&h=48&id=" + id);
    ASSERT_EQ(reply.status, 200) << orientation;
    const auto& rgba = body(reply);
    struct Probe {
      std::uint32_t x, y;
      std::uint8_t r, g, b;
    };
    // The probes sit in the middle of the quarters, far from the borders where JPEG blurs colours
    // together; the tolerance of 24 takes up the remaining coding loss.
    for (const auto& p :
         {Probe{16, 12, 255, 0, 0}, Probe{48, 12, 0, 255, 0}, Probe{16, 36, 0, 0, 255}, Probe{48, 36, 255, 255, 255}}) {
      // Rows follow each other without padding: the probe at 48,12 starts at byte (12 * 64 + 48) *
      // 4 = 3264.
      const auto* px = reinterpret_cast<const std::uint8_t*>(rgba.data()) + (std::size_t{p.y} * 64 + p.x) * 4;
      EXPECT_NEAR(px[0], p.r, 24) << "orientation " << orientation << " at " << p.x << "," << p.y;
      EXPECT_NEAR(px[1], p.g, 24) << "orientation " << orientation << " at " << p.x << "," << p.y;
      EXPECT_NEAR(px[2], p.b, 24) << "orientation " << orientation << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(DecodedRouteTest, UntaggedSrgbEqualsDjpeg) {
  const auto picture = draw_image(96, 64, 3, [](std::uint32_t x, std::uint32_t y, std::uint8_t* px) {
    px[0] = static_cast<std::uint8_t>(x * 2);
    px[1] = static_cast<std::uint8_t>(y * 3);
    px[2] = static_cast<std::uint8_t>((x * y) % 251);
  });
  const auto jpeg = cjpeg(picture);
  const auto id = add(jpeg);
  // Full size, and at half size, where the decoder scales and nothing is resized.
  for (const auto& [query, options] : std::vector<std::pair<std::string, std::string>>{
           {"w=96&h=64", ""}, {"w=48&h=32", "-scale 1/2"}, {"w=12&h=8", "-scale 1/8"}}) {
    const auto reply = get(query + "&id=" + id);
    ASSERT_EQ(reply.status, 200) << query;
    // Equality is exact, so an untagged photo asked for in sRGB must pass through no colour
    // conversion or second resampling that would shift even one value.
    EXPECT_EQ(rgb_of(body(reply)), djpeg(jpeg, options).pixels) << query;
  }
}

TEST_F(DecodedRouteTest, GreyIsNeverColourManaged) {
  // The brightest column is 31 * 8 = 248, so the ramp never wraps.
  const auto grey = draw_image(32, 16, 1, [](std::uint32_t x, std::uint32_t, std::uint8_t* px) { px[0] = x * 8; });
  const auto jpeg = cjpeg(grey, "-grayscale -quality 95");
  // Both colour parameters are set to values other than sRGB; if they were applied to grey, the
  // samples would no longer match djpeg's.
  const auto reply = get("w=32&h=16&space=display-p3&untagged=adobe-rgb&id=" + add(jpeg));
  ASSERT_EQ(reply.status, 200);
  const auto reference = djpeg(jpeg).pixels;
  // The reference has one byte per pixel, which the loop relies on when it pairs sample i with the
  // answer's bytes from 4 * i.
  ASSERT_EQ(reference.size(), 32u * 16);
  for (std::size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(std::uint8_t(body(reply)[4 * i]), reference[i]);
    ASSERT_EQ(body(reply)[4 * i + 1], body(reply)[4 * i]);
    ASSERT_EQ(body(reply)[4 * i + 2], body(reply)[4 * i]);
  }
}

TEST_F(DecodedRouteTest, EmbeddedProfilesConvertLikeLcms) {
  // No channel wraps: the largest values are 63 * 4 = 252, 255, and 63 * 2 + 31 * 4 = 250. Smooth
  // ramps keep a small conversion error small in the comparison.
  const auto picture = draw_image(64, 32, 3, [](std::uint32_t x, std::uint32_t y, std::uint8_t* px) {
    px[0] = static_cast<std::uint8_t>(x * 4);
    px[1] = static_cast<std::uint8_t>(255 - y * 8);
    px[2] = static_cast<std::uint8_t>(x * 2 + y * 4);
  });
  const auto plain = cjpeg(picture);
  // Splicing in a profile adds segments but leaves the coded picture alone, so one decode of the
  // plain file serves as the input to lcms in every case.
  const auto decoded = djpeg(plain).pixels;
  struct Case {
    std::string profile;
    // Number of segments the profile is split over; with 2 and 3 the route has to join the pieces
    // before it can read the profile.
    int chunks;
    std::string space;
  };
  for (const auto& c : std::vector<Case>{
           {"DisplayP3.icm", 2, "srgb"}, {"ClayRGB1998.icm", 1, "srgb"}, {"ClayRGB1998.icm", 3, "display-p3"}}) {
    const auto profile = read_profile("/usr/share/color/argyll/ref/" + c.profile);
    const auto reply = get("w=64&h=32&space=" + c.space + "&id=" + add(splice(plain, icc_segments(profile, c.chunks))));
    ASSERT_EQ(reply.status, 200) << c.profile;
    auto reference = decoded;
    // Converts the reference in place, so each case starts from its own copy of the decoded
    // pixels.
    ASSERT_TRUE(lcms_convert(*lcms_from_bytes(profile),
                             *lcms_builtin(c.space == "srgb" ? LcmsSpace::Srgb : LcmsSpace::DisplayP3), reference));
    // Two steps of 255 are allowed because the route and lcms may round differently.
    EXPECT_LE(largest_difference(rgb_of(body(reply)), reference), 2) << c.profile << " to " << c.space;
  }
  // Untagged Adobe RGB is the built-in space, not sRGB.
  const auto id = add(plain);
  EXPECT_NE(body(get("w=64&h=32&untagged=adobe-rgb&id=" + id)), body(get("w=64&h=32&id=" + id)));
}

TEST_F(DecodedRouteTest, RefusesWhatThePageMustDecode) {
  const auto jpeg = cjpeg(draw_image(32, 32, 3, paint_quarters));
  auto twelve_bit = jpeg;
  auto lossless = jpeg;
  auto cut = jpeg.substr(0, 60);
  // Patches the baseline frame header, found as the first FF C0 after the start marker. Two length
  // bytes follow the marker, so the sample precision is at i + 4; changing C0 to C3 turns the
  // frame into a lossless one. The scan stops at the first match so that later bytes stay as they
  // were.
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
    if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == 0xC0) {
      twelve_bit[i + 4] = 12;
      lossless[i + 1] = '\xC3';
      break;
    }
  }
  // Starts from the colour tags of the built-in sRGB profile and adds the three curves, so the
  // A2B0 lookup table is what sets this profile apart from a matrix one.
  auto lut = testing_support::colorant_tags(builtin_space_profile(DecodeSpace::Srgb));
  for (const char* curve : {"rTRC", "gTRC", "bTRC"}) lut.push_back({curve, curv_tag({})});
  lut.push_back({"A2B0", Bytes(64, 0)});

  struct Case {
    std::string name, bytes;
  };
  for (const auto& c : std::vector<Case>{
           {"PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\0')},
           {"WebP", "RIFF\x24\0\0\0WEBPVP8 " + std::string(64, '\0')},
           {"CMYK", cmyk_jpeg(16, 16)},
           {"cut in its header", cut},
           {"12-bit", twelve_bit},
           {"lossless", lossless},
           {"empty", ""},
           {"lookup-table profile", splice(jpeg, icc_segments(build_icc(lut), 1))},
       }) {
    // The asked size is small and valid, so the refusal can only come from the file's contents.
    // The fixed status and body are the same for every kind, damaged or merely unsupported.
    const auto reply = get("w=16&h=16&id=" + add(c.bytes));
    EXPECT_EQ(reply.status, 415) << c.name;
    EXPECT_EQ(body(reply), R"({"error":"unsupported"})") << c.name;
  }
  EXPECT_EQ(budget_->in_flight(), 0u);
}

TEST_F(DecodedRouteTest, ProgressiveBombFailsWithinTheMemoryCap) {
  // A small progressive file whose frame claims 20000 x 20000: its coefficient store would need 1.2 GB.
  auto jpeg = cjpeg(draw_image(64, 64, 3, paint_quarters), "-progressive -quality 90");
  const auto frame = jpeg.find("\xFF\xC2");
  ASSERT_NE(frame, std::string::npos);
  // In the frame header the height is at offset 5 and the width at 7, high byte first: 20000 is 4E
  // 20 in hex. At two bytes per coefficient and with chroma at half size both ways, that makes
  // 20000 * 20000 * 1.5 * 2 = 1.2 billion bytes.
  for (const std::size_t at : {frame + 5, frame + 7}) {
    jpeg[at] = static_cast<char>(20000 >> 8);
    jpeg[at + 1] = static_cast<char>(20000 & 0xFF);
  }
  // Only 16 x 16 pixels are asked for, so the answer itself is tiny and the refusal comes from
  // what decoding would need.
  EXPECT_EQ(get("w=16&h=16&id=" + add(jpeg)).status, 415);
  EXPECT_EQ(budget_->in_flight(), 0u);
}

TEST(DecodedRoute, NeverWaitsForItsOwnBytes) {
  // The file and the decode together exceed the whole budget; alone, the request goes ahead at once.
  TempFolder folder;
  const auto path = folder / "photo.jpg";
  const auto jpeg = cjpeg(draw_image(40, 30, 3, paint_quarters));
  ASSERT_TRUE(write_file_atomically(path, jpeg));
  const auto clock = std::make_shared<FakeWaitClock>();
  // The answer alone, 80 * 60 * 4 = 19200 bytes, is far above this budget of 1024. If the request
  // waited for room while holding its own file bytes, nothing else could ever free them.
  const auto budget = std::make_shared<ReadBudget>(1024, clock);
  DecodedPreviewServices services{
      [&](std::string_view) {
        return OriginalRef{path.string(), jpeg.size()};
      },
      std::make_shared<VolumeGate>([](const std::filesystem::path& file) { return read_file_bytes(file); }, budget),
      nullptr};
  // Zero means not answered yet, as no reply has that status.
  std::atomic<int> status{0};
  // Only the status is kept; the reply dies inside the thread, so its bytes are back in the budget
  // by the time of the join.
  std::thread request(
      [&] { status = serve_decoded_preview("w=80&h=60&id=p_" + std::string(24, '0'), services).status; });
  const bool answered = eventually([&] { return status != 0; });
  clock->advance(std::chrono::minutes(2));  // frees the request if it waited after all
  // Joined before any result is checked: the thread uses locals by reference, and destroying a
  // std::thread that is still joinable ends the program.
  request.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(budget->in_flight(), 0u);
}

TEST_F(DecodedRouteTest, LargeOriginalsAndReadFailures) {
  const auto jpeg = cjpeg(draw_image(16, 16, 3, paint_quarters));
  // Recorded above 256 MiB: refused without a read.
  EXPECT_EQ(get("w=16&h=16&id=" + add(jpeg, 300 * kMiB)).status, 415);
  EXPECT_EQ(reads_, 0);

  const auto gone = add(jpeg);
  // The record stays, so the lookup succeeds and the 404 has to come from the failed read.
  std::filesystem::remove(records_[gone].path);
  EXPECT_EQ(get("w=16&h=16&id=" + gone).status, 404);

  // Small on record, grown past 256 MiB on disk: the loader refuses it whole.
  services_.gate = std::make_shared<VolumeGate>(
      [](const std::filesystem::path&) -> Result<std::string> { return make_error("too_large"); }, budget_);
  EXPECT_EQ(get("w=16&h=16&id=" + add(jpeg)).status, 415);
  EXPECT_EQ(budget_->in_flight(), 0u);
}

TEST_F(DecodedRouteTest, TakesReadAheadBytesOnce) {
  const auto jpeg = cjpeg(draw_image(16, 16, 3, paint_quarters));
  const auto id = add(jpeg, 300 * kMiB);  // held by the read-ahead, so not refused for its size
  // The cache loads through the same gate as the route, so its reads are counted in reads_ and
  // share the budget.
  services_.prefetch = make_prefetch_cache(gate_, PrefetchSettings{.byte_budget = 512 * kMiB});
  const std::vector<std::string> ids{id};
  ASSERT_EQ(plan_prefetch(*services_.prefetch, ids, services_.find_original), 1u);
  // reads_ goes up before the file is read, so the request below may arrive while the load is
  // still running and must cope with that.
  ASSERT_TRUE(eventually([&] { return reads_ == 1; }));
  const auto first = get("w=16&h=16&id=" + id);
  EXPECT_EQ(first.status, 200);
  // Still one read: the answer was made from the bytes loaded ahead, not from a second read of the
  // file.
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(services_.prefetch->bytes_in_use(), 0u) << "the lease ends with the decode";
  EXPECT_EQ(get("w=16&h=16&id=" + id).status, 415) << "the second request reads the file itself";

  // With its true size on record the photo passes the size check again. The count of 2 below also
  // shows that the refused request read nothing.
  records_[id].size = jpeg.size();
  EXPECT_EQ(get("w=16&h=16&id=" + id).status, 200);
  EXPECT_EQ(reads_, 2);
  // Dropped here, while the gate and the counter that its loads use are still alive.
  services_.prefetch.reset();
}

// The rectangle of an RGBA answer `width` pixels wide.
std::string rgba_rect(const std::string& rgba, std::uint32_t width, const PixelRect& rect) {
  std::string out;
  // Copies one run of bytes per row. For the rectangle 24 x 28 at 40,20 of a picture 64 wide, the
  // first run starts at byte (20 * 64 + 40) * 4 = 5280 and is 96 long.
  for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y)
    out.append(rgba, (std::size_t{y} * width + rect.x) * 4, std::size_t{rect.width} * 4);
  return out;
}

TEST(PreviewCrop, EveryPartIsExactlyThatPartOfTheWholeAnswer) {
  const auto picture = draw_image(1200, 800, 3, [](std::uint32_t x, std::uint32_t y, std::uint8_t* px) {
    px[0] = static_cast<std::uint8_t>(x * 7 + y);
    px[1] = static_cast<std::uint8_t>(y * 5 + (x >> 3));
    px[2] = static_cast<std::uint8_t>((x ^ y) * 3);
  });
  // Three codings of one picture, since a decoder reaches the middle of a baseline, a progressive
  // and an unsubsampled file in different ways.
  const auto plain = cjpeg(picture);
  const auto progressive = cjpeg(picture, "-progressive -quality 90");
  const auto unsubsampled = cjpeg(picture, "-sample 1x1 -quality 90");
  struct Case {
    std::string name;
    const std::string* jpeg;
    int orientation;
    std::uint32_t w, h;  // upright
  };
  // Decoded at its size, at half size with nothing resized, resized across and down, and turned.
  for (const auto& c : std::vector<Case>{{"whole size", &plain, 1, 1200, 800},
                                         {"half by the decoder", &plain, 1, 600, 400},
                                         {"resized", &plain, 1, 997, 665},
                                         {"enlarged", &plain, 1, 1500, 1000},
                                         {"progressive, resized", &progressive, 1, 997, 665},
                                         {"4:4:4, mirrored", &unsubsampled, 2, 1200, 800},
                                         {"turned a half", &plain, 3, 997, 665},
                                         {"turned right", &plain, 6, 665, 997},
                                         {"turned right, whole size", &plain, 6, 800, 1200},
                                         {"transposed", &progressive, 5, 400, 600},
                                         {"turned left", &plain, 8, 665, 997}}) {
    const auto bytes = c.orientation == 1 ? *c.jpeg : splice(*c.jpeg, {orientation_segment(c.orientation)});
    auto whole_job = PreviewJob::plan(byte_span(bytes), PreviewRequest{c.w, c.h});
    ASSERT_TRUE(whole_job) << c.name;
    const auto whole = whole_job->render();
    ASSERT_TRUE(whole) << c.name;
    // Inside, at each corner and edge (off-by-one at the far edges), one pixel, and a single row and column.
    for (const auto& rect : std::vector<PixelRect>{{c.w / 7, c.h / 9, c.w / 3, c.h / 4},
                                                   {0, 0, 50, 40},
                                                   {c.w - 33, c.h - 21, 33, 21},
                                                   {0, c.h - 1, c.w, 1},
                                                   {c.w - 1, 0, 1, c.h},
                                                   {c.w - 1, c.h - 1, 1, 1},
                                                   {17, 0, c.w - 40, c.h},
                                                   {0, 29, c.w, c.h - 58}}) {
      const auto where = c.name + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
                         std::to_string(rect.width) + "x" + std::to_string(rect.height);
      // The width and height still name the whole picture, and the rectangle cuts from it, so the
      // scale is the one used for the whole render.
      auto job =
          PreviewJob::plan(byte_span(bytes), PreviewRequest{c.w, c.h, DecodeSpace::Srgb, DecodeSpace::Srgb, rect});
      ASSERT_TRUE(job) << where;
      EXPECT_EQ(job->answer_width(), rect.width);
      EXPECT_EQ(job->answer_height(), rect.height);
      const auto part = job->render();
      ASSERT_TRUE(part) << where;
      ASSERT_EQ(part->size(), std::size_t{rect.width} * rect.height * 4) << where;
      // Byte equality is strict at the rectangle's edges: when resizing, pixels just outside it
      // still have to count, or the border would differ from the whole picture.
      EXPECT_TRUE(*part == rgba_rect(*whole, c.w, rect)) << where;
    }
  }
}

TEST(PreviewCrop, RectanglesReachingOutsideAreRefused) {
  const auto jpeg = cjpeg(draw_image(64, 48, 3, paint_quarters));
  // The first four reach one pixel too far, by size or by offset: 1 + 64 is 65 on a width of 64.
  // The fifth starts just past the last column, and the last two are empty.
  for (const auto& rect : std::vector<PixelRect>{
           {0, 0, 65, 48}, {0, 0, 64, 49}, {1, 0, 64, 48}, {0, 1, 64, 48}, {64, 0, 1, 1}, {0, 0, 0, 5}, {3, 3, 5, 0}}) {
    const auto job =
        PreviewJob::plan(byte_span(jpeg), PreviewRequest{64, 48, DecodeSpace::Srgb, DecodeSpace::Srgb, rect});
    ASSERT_FALSE(job) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(job.error().code, "bad_request");
  }
  // Turned photos are cropped in upright pixels: 48 x 64 upright fits, the stored 64 x 48 does not.
  const auto turned = splice(jpeg, {orientation_segment(6)});
  // Rows 60 to 63 are the last four of the upright picture; the stored one has only 48 rows, so
  // checking against stored sizes would refuse this.
  EXPECT_TRUE(PreviewJob::plan(byte_span(turned), PreviewRequest{48, 64, {}, {}, PixelRect{0, 60, 48, 4}}));
  EXPECT_FALSE(PreviewJob::plan(byte_span(turned), PreviewRequest{48, 64, {}, {}, PixelRect{0, 0, 64, 48}}));
}

TEST_F(DecodedRouteTest, CropParametersComeTogetherAndSizeTheAnswer) {
  const auto id = add(cjpeg(draw_image(64, 48, 3, paint_quarters)));
  struct Case {
    std::string crop;
    std::uint16_t status;
  };
  // 40 + 24 = 64 and 20 + 28 = 48 just reach the far corner, while a width of 25 passes it. A set
  // with a parameter absent or blank is refused, not filled with defaults.
  for (const auto& c : std::vector<Case>{{"&cx=0&cy=0&cw=64&ch=48", 200},
                                         {"&cx=63&cy=47&cw=1&ch=1", 200},
                                         {"&cx=40&cy=20&cw=24&ch=28", 200},
                                         {"&cx=40&cy=20&cw=25&ch=28", 400},
                                         {"&cx=0&cy=0&cw=64&ch=49", 400},
                                         {"&cx=0&cy=0&cw=0&ch=48", 400},
                                         {"&cx=-1&cy=0&cw=8&ch=8", 400},
                                         {"&cx=65536&cy=0&cw=8&ch=8", 400},
                                         {"&cx=1a&cy=0&cw=8&ch=8", 400},
                                         {"&cx=&cy=0&cw=8&ch=8", 400},
                                         {"&cx=0&cy=0&cw=8", 400},
                                         {"&cw=8&ch=8", 400},
                                         {"&cx=0", 400}}) {
    const auto reply = get("w=64&h=48&id=" + id + c.crop);
    EXPECT_EQ(reply.status, c.status) << c.crop << " " << body(reply);
  }
  {
    // Both replies live in this block so that they are gone when the budget is checked after it.
    const auto whole = get("w=64&h=48&id=" + id);
    const auto part = get("w=64&h=48&cx=40&cy=20&cw=24&ch=28&id=" + id);
    ASSERT_EQ(part.status, 200);
    EXPECT_EQ(part.header("X-Width"), "24");
    EXPECT_EQ(part.header("X-Height"), "28");
    EXPECT_TRUE(body(part) == rgba_rect(body(whole), 64, PixelRect{40, 20, 24, 28}));
  }
  EXPECT_EQ(budget_->in_flight(), 0u);
}

TEST(PreviewPlan, EnlargesAtMostTwofoldAndPicksTheSmallestScale) {
  // 4000 x 3000 of one colour: cheap to make, and the plan reads only the header.
  const auto jpeg = cjpeg(draw_image(
      4000, 3000, 3, [](std::uint32_t, std::uint32_t, std::uint8_t* px) { px[0] = 200, px[1] = 100, px[2] = 50; }));
  struct Case {
    std::uint32_t w, h;
    int orientation;
    std::optional<int> eighths;  // none: 400
  };
  // The scale is the smallest of 1, 2, 4 and 8 eighths that still covers the asked size on both
  // axes. One eighth of 4000 x 3000 is 500 x 375, so 501 needs two; 2001 goes from four straight
  // to eight. With orientation 6 the axes are exchanged first: 300 x 400 upright needs 400 x 300
  // stored, which one eighth covers.
  for (const auto& c : std::vector<Case>{{8000, 6000, 1, 8},
                                         {8001, 6000, 1, {}},
                                         {8000, 6001, 1, {}},
                                         {1, 1, 1, 1},
                                         {500, 375, 1, 1},
                                         {501, 375, 1, 2},
                                         {1000, 750, 1, 2},
                                         {2000, 1500, 1, 4},
                                         {2001, 1500, 1, 8},
                                         {3000, 4000, 6, 8},
                                         {300, 400, 6, 1},
                                         {6000, 8000, 6, 8},
                                         {6000, 8001, 6, {}}}) {
    const auto bytes = c.orientation == 1 ? jpeg : splice(jpeg, {orientation_segment(c.orientation)});
    auto job = PreviewJob::plan(byte_span(bytes), PreviewRequest{c.w, c.h});
    if (!c.eighths) {
      ASSERT_FALSE(job) << c.w << "x" << c.h;
      EXPECT_EQ(job.error().code, "bad_request");
    } else {
      ASSERT_TRUE(job) << c.w << "x" << c.h;
      EXPECT_EQ(job->scale_eighths(), *c.eighths) << c.w << "x" << c.h;
    }
  }
  // The strongest reduction: a decode at one eighth still leaves 500 x 375 pixels to be merged
  // into one. On a flat picture the result must stay near the painted red of 200.
  auto one_pixel = PreviewJob::plan(byte_span(jpeg), PreviewRequest{1, 1});
  ASSERT_TRUE(one_pixel);
  const auto pixel = one_pixel->render();
  ASSERT_TRUE(pixel);
  EXPECT_EQ(pixel->size(), 4u);
  EXPECT_NEAR(std::uint8_t((*pixel)[0]), 200, 2);
}

}  // namespace
}  // namespace quilmora::photos

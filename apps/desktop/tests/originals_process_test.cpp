// The originals routes of the built program, on photos recorded in its ledger before it starts.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "context/product.hpp"
#include "photos/ledger_files.hpp"
#include "photos/photo_hash.hpp"
#include "photos/photo_request.hpp"
#include "support/jpeg_fixtures.hpp"
#include "support/shell_under_test.hpp"

namespace quilmora {
namespace {

using testing_support::cjpeg;
using testing_support::draw_image;
using testing_support::http_exchange;
using testing_support::read_text;
using testing_support::ShellUnderTest;
using testing_support::TempFolder;
using testing_support::write_text;

// A photo file on disk and its ledger record, as the page would have registered it.
struct RecordedPhoto {
  // Computed from the file itself, so it is the id that its content calls for.
  std::string id;
  std::string bytes;
  photos::Record record;
};

RecordedPhoto record_photo(const std::filesystem::path& file, const std::string& bytes) {
  write_text(file, bytes);
  // The word struct is needed here because stat is also the name of a function.
  struct stat info {};
  ::stat(file.c_str(), &info);
  // Size and modification time are taken after the file was written, so the record agrees with
  // what the program finds on disk. The hash is dereferenced unchecked: the file must be readable.
  return {*photos::hash_photo_file(file), bytes,
          photos::Record{file.native(), photos::StorageMode::Link, file.filename().native(), bytes.size(),
                         photos::unix_ms(info.st_mtim)}};
}

TEST(OriginalsProcess, DecodedPreviewFileAndReadAheadOfARecordedPhoto) {
  TempFolder home;
  const auto data = home / "local" / kAppIdentifier;
  // Orange on the left half, blue on the right: the preview keeps them apart.
  const auto jpeg = cjpeg(draw_image(64, 48, 3, [](std::uint32_t x, std::uint32_t, std::uint8_t* px) {
    px[0] = x < 32 ? 230 : 20;
    px[1] = x < 32 ? 120 : 60;
    px[2] = x < 32 ? 20 : 220;
  }));
  ASSERT_FALSE(jpeg.empty()) << "cjpeg";
  const auto photo = record_photo(home / "Ảnh" / "IMG_0001.JPG", jpeg);
  const auto other = record_photo(home / "Ảnh" / "notes.tif", "not a photo");
  write_text(data / "photos.json",
             photos::serialize_photo_registry({{photo.id, photo.record}, {other.id, other.record}}));

  ShellUnderTest shell(home);
  const auto session = shell.session();
  ASSERT_TRUE(session) << read_text(home / "stderr.txt");
  const auto [port, key] = *session;

  // 32 by 24 is exactly half of the 64 by 48 photo, so the border between the colours moves from x
  // = 32 to x = 16.
  const auto decoded = http_exchange(port, key, "GET", "/__desktop/photos/decoded?id=" + photo.id + "&w=32&h=24");
  ASSERT_EQ(decoded.status, 200) << decoded.body;
  EXPECT_NE(decoded.head.find("x-width: 32"), std::string::npos);
  // Four bytes a pixel, red, green, blue and alpha, in rows without padding; pixel() relies on
  // this.
  ASSERT_EQ(decoded.body.size(), 32u * 24 * 4);
  const auto pixel = [&](int x, int y) {
    return reinterpret_cast<const std::uint8_t*>(decoded.body.data()) + (y * 32 + x) * 4;
  };
  // Both samples lie 12 columns from the border, clear of colours that mix there. The tolerance of
  // 6 allows for the loss in JPEG.
  EXPECT_NEAR(pixel(4, 12)[0], 230, 6);
  EXPECT_NEAR(pixel(4, 12)[2], 20, 6);
  EXPECT_NEAR(pixel(28, 12)[2], 220, 6);
  EXPECT_EQ(pixel(28, 12)[3], 255);
  // The text in notes.tif cannot be decoded, though the file route below still hands out its
  // bytes.
  EXPECT_EQ(http_exchange(port, key, "GET", "/__desktop/photos/decoded?id=" + other.id + "&w=8&h=8").status, 415);

  const auto file = http_exchange(port, key, "GET", "/__desktop/photos/file?id=" + photo.id);
  ASSERT_EQ(file.status, 200);
  EXPECT_EQ(file.body, photo.bytes);
  EXPECT_NE(file.head.find("content-type: image/jpeg"), std::string::npos);
  EXPECT_NE(http_exchange(port, key, "GET", "/__desktop/photos/file?id=" + other.id)
                .head.find("content-type: application/octet-stream"),
            std::string::npos);

  // A plan of the read-ahead starts its worker; the shell's end must wait for it.
  const auto unknown = "p_" + std::string(24, '0');
  const auto planned = http_exchange(port, key, "POST", "/__desktop/photos/prefetch",
                                     "{\"ids\":[\"" + photo.id + "\",\"" + unknown + "\",\"" + other.id + "\"]}");
  // The unknown id is left out of the count, while notes.tif is queued: the read-ahead does not
  // ask whether a file can be decoded.
  EXPECT_EQ(planned.body, R"({"ok":true,"queued":2})");
  // The bytes must be the same whether the read-ahead already has them or not.
  EXPECT_EQ(http_exchange(port, key, "GET", "/__desktop/photos/file?id=" + photo.id).body, photo.bytes);
  EXPECT_EQ(http_exchange(port, key, "GET", "/__desktop/photos/file?id=" + other.id).body, other.bytes);

  EXPECT_EQ(shell.terminate(), 0);
  const auto errors = read_text(home / "stderr.txt");
  // Matters in builds with sanitizers, whose reports go to stderr and need not change the exit
  // status.
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

}  // namespace
}  // namespace quilmora

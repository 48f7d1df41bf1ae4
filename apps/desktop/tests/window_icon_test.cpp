#include "context/window_icon.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "common/png_reader.hpp"

namespace quilmora {
namespace {

// A PNG as libpng writes it, from 8-bit pixels of the given format.
std::string encoded_png(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                        const std::vector<std::uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

TEST(PngReader, ReadsAnyFormatAsRgbaAndRefusesWhatItCannotRead) {
  // Grey with alpha, two pixels: each grey byte becomes red, green and blue.
  const auto grey = encoded_png(2, 1, PNG_FORMAT_GA, {0x40, 0xFF, 0xC0, 0x10});
  const auto read = read_png(grey);
  ASSERT_TRUE(read) << read.error().detail;
  EXPECT_EQ(read->width, 2U);
  EXPECT_EQ(read->height, 1U);
  EXPECT_EQ(read->pixels, (std::vector<std::uint8_t>{0x40, 0x40, 0x40, 0xFF, 0xC0, 0xC0, 0xC0, 0x10}));

  EXPECT_EQ(read_png(grey.substr(0, grey.size() / 2)).error().code, "bad_png");
  EXPECT_EQ(read_png("").error().code, "bad_png");
  EXPECT_EQ(read_png(grey, 1).error().code, "bad_png");  // wider than allowed
}

TEST(WindowIcon, TheEmbeddedIconsUpTo256PixelsSmallestFirst) {
  const auto icons = default_window_icon(platform::embedded_desktop_icons());
  std::vector<std::uint32_t> sides;
  for (const auto& icon : icons) {
    sides.push_back(icon.width);
    EXPECT_EQ(icon.height, icon.width);
    EXPECT_EQ(icon.pixels.size(), std::size_t{icon.width} * icon.height * 4);
  }
  EXPECT_EQ(sides, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 128, 256}));

  // An icon that does not decode is left out, and the scalable one is no image.
  const auto small = encoded_png(16, 16, PNG_FORMAT_RGBA, std::vector<std::uint8_t>(16 * 16 * 4, 0x7F));
  const platform::DesktopIcon mixed[] = {
      {"32x32", "png", "\x89PNG broken"}, {"scalable", "svg", "<svg/>"}, {"16x16", "png", small}};
  const auto kept = default_window_icon(mixed);
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0].width, 16U);
  EXPECT_TRUE(default_window_icon({}).empty());
}

}  // namespace
}  // namespace quilmora

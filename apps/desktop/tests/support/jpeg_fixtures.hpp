#pragma once

// Test photos made by the tests themselves: pixels drawn here, encoded with cjpeg (or libjpeg where cjpeg cannot,
// as for CMYK), with Exif, XMP and ICC segments spliced in after the start.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "temp_folder.hpp"

namespace quilmora::testing_support {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
    return pixels.data() + (std::size_t{y} * width + x) * static_cast<std::size_t>(channels);
  }
};

inline Image draw_image(std::uint32_t width, std::uint32_t height, int channels,
                        const std::function<void(std::uint32_t x, std::uint32_t y, std::uint8_t* px)>& paint) {
  Image image{width, height, channels, std::vector<std::uint8_t>(std::size_t{width} * height * channels)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      paint(x, y, image.pixels.data() + (std::size_t{y} * width + x) * static_cast<std::size_t>(channels));
    }
  }
  return image;
}

inline std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int run_command(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) return -1;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
  }
  return pclose(pipe.release());
}

// cjpeg of the image (PPM or PGM in between) with the given options; empty when cjpeg fails.
inline std::string cjpeg(const Image& image, std::string_view options = "-quality 95") {
  TempFolder folder;
  const auto ppm = folder / "in.pnm";
  {
    std::ofstream out(ppm, std::ios::binary);
    out << (image.channels == 1 ? "P5\n" : "P6\n") << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
  }
  const auto jpeg = folder / "out.jpg";
  if (run_command("cjpeg " + std::string(options) + " -outfile '" + jpeg.string() + "' '" + ppm.string() + "'") != 0) {
    return {};
  }
  return read_all(jpeg);
}

// djpeg's pixels of a JPEG (3 channels, or 1 for grey); an empty image when djpeg fails.
inline Image djpeg(std::string_view jpeg, std::string_view options = "") {
  TempFolder folder;
  const auto in = folder / "in.jpg";
  {
    std::ofstream out(in, std::ios::binary);
    out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
  }
  const auto pnm = folder / "out.pnm";
  if (run_command("djpeg -pnm " + std::string(options) + " -outfile '" + pnm.string() + "' '" + in.string() + "'") !=
      0) {
    return {};
  }
  const std::string bytes = read_all(pnm);
  std::istringstream head(bytes);
  std::string magic;
  unsigned width = 0, height = 0, max = 0;
  head >> magic >> width >> height >> max;
  const auto start = static_cast<std::size_t>(head.tellg()) + 1;
  Image image{width, height, magic == "P5" ? 1 : 3, {}};
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return image;
}

// A CMYK JPEG, which cjpeg cannot make.
inline std::string cmyk_jpeg(std::uint32_t width, std::uint32_t height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(std::size_t{width} * 4, 64);
  while (info.next_scanline < height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// A marker segment: FF, the code, the big-endian length that counts itself, the payload.
inline std::string segment(std::uint8_t code, std::string_view payload) {
  const std::size_t length = payload.size() + 2;
  std::string out{'\xFF', static_cast<char>(code), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
  out += payload;
  return out;
}

// An Exif APP1 whose first directory holds `entries` (tag, value) as SHORTs, in the given byte order.
inline std::string exif_segment(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& entries,
                                bool big_endian = false) {
  std::string tiff;
  const auto u16 = [&](std::uint16_t v) {
    if (big_endian) {
      tiff += static_cast<char>(v >> 8);
      tiff += static_cast<char>(v & 0xFF);
    } else {
      tiff += static_cast<char>(v & 0xFF);
      tiff += static_cast<char>(v >> 8);
    }
  };
  const auto u32 = [&](std::uint32_t v) {
    if (big_endian) {
      u16(static_cast<std::uint16_t>(v >> 16));
      u16(static_cast<std::uint16_t>(v));
    } else {
      u16(static_cast<std::uint16_t>(v));
      u16(static_cast<std::uint16_t>(v >> 16));
    }
  };
  tiff += big_endian ? "MM" : "II";
  u16(42);
  u32(8);
  u16(static_cast<std::uint16_t>(entries.size()));
  for (const auto& [tag, value] : entries) {
    u16(tag);
    u16(3);  // SHORT
    u32(1);
    u16(value);
    u16(0);
  }
  u32(0);
  return segment(0xE1, std::string("Exif\0\0", 6) + tiff);
}

inline std::string orientation_segment(int orientation, bool big_endian = false) {
  return exif_segment({{0x0112, static_cast<std::uint16_t>(orientation)}}, big_endian);
}

inline std::string xmp_segment() {
  return segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta/>");
}

// The profile cut into `count` APP2 chunks, numbered from 1, in order.
inline std::vector<std::string> icc_segments(const std::vector<std::uint8_t>& profile, int count) {
  std::vector<std::string> out;
  const std::size_t piece = (profile.size() + static_cast<std::size_t>(count) - 1) / static_cast<std::size_t>(count);
  for (int i = 0; i < count; ++i) {
    const std::size_t from = std::min(profile.size(), piece * static_cast<std::size_t>(i));
    const std::size_t to = std::min(profile.size(), from + piece);
    std::string payload("ICC_PROFILE\0", 12);
    payload += static_cast<char>(i + 1);
    payload += static_cast<char>(count);
    payload.append(reinterpret_cast<const char*>(profile.data() + from), to - from);
    out.push_back(segment(0xE2, payload));
  }
  return out;
}

// The JPEG with the segments inserted after its start marker and its JFIF segment, if any.
inline std::string splice(std::string jpeg, const std::vector<std::string>& segments) {
  std::size_t at = 2;
  if (jpeg.size() > 4 && static_cast<unsigned char>(jpeg[2]) == 0xFF && static_cast<unsigned char>(jpeg[3]) == 0xE0) {
    at += 2 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
  }
  std::string joined;
  for (const auto& s : segments) joined += s;
  jpeg.insert(at, joined);
  return jpeg;
}

inline std::vector<std::uint8_t> read_profile(const std::filesystem::path& file) {
  const auto text = read_all(file);
  return {text.begin(), text.end()};
}

}  // namespace quilmora::testing_support

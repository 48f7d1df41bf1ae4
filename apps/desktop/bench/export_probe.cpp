// Drives the export writer's band encoders and colour mapping directly, for bench/export/run.
//   export_probe <threads> <width> <height> <rgb8> <rgb16> <color-body>
// loads the samples once, then for each line read from standard input ("jpeg", "tiff8", "tiff16" or "map")
// encodes or maps the whole image band by band on a compute pool of <threads> workers and prints the seconds taken
// and the bytes made. The inputs are raw: 8-bit RGB, 16-bit RGB in the machine's byte order, and a "color" body
// for 8-bit RGBA input and 8-bit output.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "common/compute_pool.hpp"
#include "common/file_io.hpp"
#include "export/color_mapping.hpp"
#include "export/color_table.hpp"
#include "export/jpeg_band_encoder.hpp"
#include "export/tiff_strips.hpp"

namespace {

using namespace quilmora;
using namespace quilmora::exporting;

// Rows a band: eight strips of about 1 MiB of 8-bit samples at 6000 pixels, and whole JPEG block rows.
constexpr std::uint32_t kBandRows = 464;

std::string load(const char* path) {
  auto bytes = read_file_bytes(path, std::size_t{1} << 31);
  if (!bytes) {
    std::cerr << "export_probe: cannot read " << path << "\n";
    std::exit(1);
  }
  return std::move(*bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: export_probe <threads> <width> <height> <rgb8> <rgb16> <color-body>\n";
    return 2;
  }
  const auto threads = static_cast<std::size_t>(std::stoul(argv[1]));
  const auto width = static_cast<std::uint32_t>(std::stoul(argv[2]));
  const auto height = static_cast<std::uint32_t>(std::stoul(argv[3]));
  create_compute_pool(threads);
  const auto rgb8 = load(argv[4]);
  const auto rgb16 = load(argv[5]);
  const auto body = load(argv[6]);
  const auto table = parse_color_table(BandInput::U8, 8, SameSpace::No, std::as_bytes(std::span(body)));
  if (!table) {
    std::cerr << "export_probe: the colour body does not parse\n";
    return 1;
  }
  // The mapping's input as a canvas gives it: RGBA with opaque alpha.
  std::string rgba(std::size_t{width} * height * 4, '\xFF');
  for (std::size_t i = 0, o = 0; i < rgb8.size(); i += 3, o += 4) rgba.replace(o, 3, rgb8, i, 3);

  const std::size_t row8 = std::size_t{width} * 3;
  const auto rows_per_strip8 = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(1048576 / row8));
  const auto rows_per_strip16 = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(1048576 / (row8 * 2)));

  MappedBand band;
  band.samples8.resize(std::size_t{kBandRows} * row8);
  band.samples16.resize(std::size_t{kBandRows} * row8);

  std::string command;
  while (std::getline(std::cin, command)) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (std::uint32_t top = 0; top < height; top += kBandRows) {
      const std::uint32_t rows = std::min(kBandRows, height - top);
      const std::size_t samples = std::size_t{rows} * row8;
      if (command == "jpeg") {
        const auto* band = reinterpret_cast<const std::uint8_t*>(rgb8.data()) + std::size_t{top} * row8;
        bytes += encode_jpeg_band({{band, samples}, width, rows, 0.95, top / 8, (height + 7) / 8}).size();
      } else if (command == "tiff8" || command == "tiff16") {
        // The encoders change the band in place, as they may with the mapping's output: each band is copied into
        // a buffer made once, so the copy costs no allocation.
        if (command == "tiff8") {
          std::memcpy(band.samples8.data(), rgb8.data() + top * row8, samples);
        } else {
          std::memcpy(band.samples16.data(), rgb16.data() + top * row8 * 2, samples * 2);
        }
        band.bits = command == "tiff8" ? 8 : 16;
        const auto strip_rows = command == "tiff8" ? rows_per_strip8 : rows_per_strip16;
        for (const auto& strip : encode_tiff_strips(band, {width, rows, strip_rows, TiffCompression::Lzw})) {
          bytes += strip.size();
        }
      } else if (command == "map") {
        const auto pixels =
            std::as_bytes(std::span(rgba.data() + std::size_t{top} * width * 4, std::size_t{rows} * width * 4));
        bytes += map_colors_u8(**table, pixels).sample_count();
      } else {
        std::cerr << "export_probe: unknown command " << command << "\n";
        return 2;
      }
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::cout << taken.count() << " " << bytes << std::endl;
  }
  return 0;
}

#pragma once

// Where the page's albums are. The page's origin, and with it every album the browser stores for it, follows the
// shell's port: albums made in a run on a fall-back port stay under that port. The shell keeps what the page
// reported of its albums under each port, and the state of a carry-over that brings albums from another port
// to the usual one ("album-places.json" in the data folder).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "common/result.hpp"

namespace quilmora::desktop_api {

// A carry-over goes through two runs: one on the port that holds the albums writes a backup of each into the
// carry folder ("collect"), then one on the usual port opens them as albums of its own ("deliver").
enum class CarryStage : std::uint8_t { Collect, Deliver };

struct CarryOver {
  std::uint16_t from = 0;
  std::uint16_t to = 0;
  CarryStage stage = CarryStage::Collect;
  // The number of albums the source reported when its backups were done.
  std::optional<std::uint64_t> albums;

  bool operator==(const CarryOver&) const = default;
};

struct AlbumPlaces {
  // The number of albums the page last reported under each port.
  std::map<std::uint16_t, std::uint64_t> albums;
  // The number of albums under a port when they were last carried over; while it equals the reported one, that
  // port has nothing new to bring.
  std::map<std::uint16_t, std::uint64_t> carried;
  std::optional<CarryOver> carry;

  bool operator==(const AlbumPlaces&) const = default;
};

inline constexpr std::uint64_t kLargestAlbumCount = 1'000'000;

// The record; a missing, unreadable or damaged file, or one with any entry out of shape, gives an empty record:
// every port with stored data then counts as holding albums not yet reported, which is the careful reading.
AlbumPlaces read_album_places(const std::filesystem::path& file);

// Writes the record atomically. Errors: "disk_full", "io".
Status write_album_places(const std::filesystem::path& file, const AlbumPlaces& places);

// Names of the files a carry-over hands from one run to the next: 1 to 80 of A-Z, a-z, 0-9, "_" and "-", then
// ".quilmora".
bool is_carry_file_name(std::string_view name);

}  // namespace quilmora::desktop_api

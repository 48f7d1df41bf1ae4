#pragma once

// Where the page's albums are. The page's origin, and with it every album the browser stores for it, follows the
// shell's port: albums made in a run on a fall-back port stay under that port. The shell keeps what the page
// reported of its albums under each port, in all and per account, and the state of a carry-over that brings one
// account's albums from another port to the usual one ("album-places.json" in the data folder).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace quilmora::desktop_api {

// A carry-over goes through two runs: one on the port that holds the albums writes a backup of each into the
// carry folder ("collect"), then one on the usual port opens them as albums of its own ("deliver").
enum class CarryStage : std::uint8_t { Collect, Deliver };

// Albums under one port by the account that owns them.
using AccountCounts = std::map<std::string, std::uint64_t, std::less<>>;

// An album the run that collects could not back up: it stays under its port, and the run that delivers names it.
struct LeftBehind {
  std::string name;
  // The page's error code ("QMR-" and three digits).
  std::string code;

  bool operator==(const LeftBehind&) const = default;
};

struct CarryOver {
  std::uint16_t from = 0;
  std::uint16_t to = 0;
  CarryStage stage = CarryStage::Collect;
  // The account whose albums were backed up and how many it had then; set when the backups are done.
  std::string account;
  std::optional<std::uint64_t> albums;
  std::vector<LeftBehind> left;

  bool operator==(const CarryOver&) const = default;
};

struct AlbumPlaces {
  // The number of albums the page last reported under each port, whoever owns them.
  std::map<std::uint16_t, std::uint64_t> albums;
  // The same per account; a port is missing until a run there counted its albums by account.
  std::map<std::uint16_t, AccountCounts> accounts;
  // How many of an account's albums under a port the last carry-over from there brought to the usual port (an
  // album already there counts as brought): the reported number beyond it is what that account has still to bring.
  // A damaged album left behind stays counted as still to bring. Only the carried account's albums go, so each
  // account keeps its own mark.
  std::map<std::uint16_t, AccountCounts> carried;
  std::optional<CarryOver> carry;

  bool operator==(const AlbumPlaces&) const = default;
};

inline constexpr std::uint64_t kLargestAlbumCount = 1'000'000;
// The most accounts counted under one port, and the most albums a carry-over names as left behind.
inline constexpr std::size_t kLargestAccountList = 100;
inline constexpr std::size_t kLargestLeftList = 100;
// The longest album name kept for one left behind, in bytes (the page's names are at most 120 characters).
inline constexpr std::size_t kLargestLeftName = 480;

// The record; a missing, unreadable or damaged file, or one with any entry out of shape, gives an empty record:
// every port with stored data then counts as holding albums not yet reported, which is the careful reading. A
// port's carried mark written before albums were counted per account (a bare number) is dropped: it cannot say
// whose albums went, and kept it would hide every other account's albums there.
AlbumPlaces read_album_places(const std::filesystem::path& file);

// Writes the record atomically. Errors: "disk_full", "io".
Status write_album_places(const std::filesystem::path& file, const AlbumPlaces& places);

// Albums per account, from a JSON object of account to count; none when any entry is out of shape or there are
// more than kLargestAccountList. Shared by the record and the page's reports.
std::optional<AccountCounts> account_counts_from(const nlohmann::json& object);

// Albums left behind, from a JSON array of {"name","code"}; none when any entry is out of shape or there are more
// than kLargestLeftList.
std::optional<std::vector<LeftBehind>> left_behind_from(const nlohmann::json& array);

// An account as the page names an album's owner, the service's user id: 1 to 256 bytes, none a control character
// (an owner is at most 64 characters; the id's form is the service's own).
bool is_account_id(std::string_view account);

// Names of the files a carry-over hands from one run to the next: 1 to 80 of A-Z, a-z, 0-9, "_" and "-", then
// ".quilmora".
bool is_carry_file_name(std::string_view name);

}  // namespace quilmora::desktop_api

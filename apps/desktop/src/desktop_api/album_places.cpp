/*
 * Loads and saves a JSON record of album counts per port and per account, along with a carry-over
 * in progress between two ports. Reading is all or nothing: the helpers return nullopt at the
 * first bad entry, and the whole record then counts as empty instead of being half trusted.
 * Writing builds the same sections in a fixed order and replaces the file atomically. The checks
 * on account counts, left-behind lists and names are also open to other callers, so the record and
 * those callers share one set of rules.
 */
#include "desktop_api/album_places.hpp"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/port_binding.hpp"
#include "common/file_io.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A record over 1 MiB fails to read and therefore counts as empty.
constexpr std::size_t kRecordLimit = 1024 * 1024;

// Accepts only unsigned JSON integers from 1 to 65535. The range is tested on 64 bits before
// narrowing; otherwise 65537 would turn into port 1.
std::optional<std::uint16_t> port_value(const json& value) {
  if (!value.is_number_unsigned()) return std::nullopt;
  const auto number = value.get<std::uint64_t>();
  if (number == 0 || number > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

std::optional<std::uint64_t> album_count(const json& value) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > kLargestAlbumCount) return std::nullopt;
  return value.get<std::uint64_t>();
}

// One bad port or count refuses the whole object, so a caller never gets a partial map.
std::optional<std::map<std::uint16_t, std::uint64_t>> read_counts(const json& object) {
  if (!object.is_object()) return std::nullopt;
  std::map<std::uint16_t, std::uint64_t> counts;
  for (const auto& [name, value] : object.items()) {
    const auto port = parse_port(name);
    const auto count = album_count(value);
    if (!port || !count) return std::nullopt;
    counts[*port] = *count;
  }
  return counts;
}

// Per port, the counts of each account. A bare number under a port is the older record's mark for all the port's
// albums; `old_marks` says whether to drop it.
enum class OldMarks : std::uint8_t { Refuse, Drop };

std::optional<std::map<std::uint16_t, AccountCounts>> read_port_accounts(const json& object, OldMarks old_marks) {
  if (!object.is_object()) return std::nullopt;
  std::map<std::uint16_t, AccountCounts> ports;
  for (const auto& [name, value] : object.items()) {
    const auto port = parse_port(name);
    if (!port) return std::nullopt;
    // With Refuse, a bare number goes on to account_counts_from, which rejects it as no object,
    // and the whole map fails.
    if (old_marks == OldMarks::Drop && value.is_number_unsigned()) continue;
    auto counts = account_counts_from(value);
    if (!counts) return std::nullopt;
    ports[*port] = std::move(*counts);
  }
  return ports;
}

// Checks a stored carry-over: two different ports and a known stage are required, while the other
// fields may be missing but must be valid when present.
std::optional<CarryOver> read_carry(const json& object) {
  if (!object.is_object()) return std::nullopt;
  // The contains test comes first because operator[] on a const object must not be used with a
  // missing key.
  const auto from = object.contains("from") ? port_value(object["from"]) : std::nullopt;
  const auto to = object.contains("to") ? port_value(object["to"]) : std::nullopt;
  // A missing stage becomes null here and fails the string test below.
  const auto stage = object.value("stage", json());
  if (!from || !to || *from == *to || !stage.is_string()) return std::nullopt;
  CarryOver carry{.from = *from, .to = *to};
  if (stage == "collect") {
    carry.stage = CarryStage::Collect;
  } else if (stage == "deliver") {
    carry.stage = CarryStage::Deliver;
  } else {
    return std::nullopt;
  }
  if (object.contains("albums")) {
    carry.albums = album_count(object["albums"]);
    if (!carry.albums) return std::nullopt;
  }
  // A carry-over begun before albums were counted per account names no account and nothing left behind.
  if (object.contains("account")) {
    const auto& account = object["account"];
    if (!account.is_string() || !is_account_id(account.get_ref<const std::string&>())) return std::nullopt;
    carry.account = account.get<std::string>();
  }
  if (object.contains("left")) {
    auto left = left_behind_from(object["left"]);
    if (!left) return std::nullopt;
    carry.left = std::move(*left);
  }
  return carry;
}

ordered_json write_counts(const std::map<std::uint16_t, std::uint64_t>& counts) {
  ordered_json object = ordered_json::object();
  // JSON keys are strings, so ports are written as decimal text. ordered_json keeps the map's
  // numeric order: 9000 comes before 10000, which sorting as text would reverse.
  for (const auto& [port, count] : counts) object[std::to_string(port)] = count;
  return object;
}

ordered_json write_port_accounts(const std::map<std::uint16_t, AccountCounts>& ports) {
  ordered_json object = ordered_json::object();
  for (const auto& [port, counts] : ports) {
    ordered_json accounts = ordered_json::object();
    for (const auto& [account, count] : counts) accounts[account] = count;
    object[std::to_string(port)] = std::move(accounts);
  }
  return object;
}

// The size test comes first, so skipping four characters below stays in range. "QMR-042" passes;
// "QMR-42" does not.
bool is_error_code(std::string_view code) {
  return code.size() == 7 && code.starts_with("QMR-") &&
         std::all_of(code.begin() + 4, code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Gives an empty record when the file is missing, too large, no JSON or malformed in any section.
// A section that is absent just stays empty, so the caller cannot tell a damaged file from a new
// one.
AlbumPlaces read_album_places(const std::filesystem::path& file) {
  const auto text = read_file_bytes(file, kRecordLimit);
  if (!text) return {};
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests.
  const auto root = json::parse(*text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return {};
  AlbumPlaces places;
  if (root.contains("albums")) {
    auto counts = read_counts(root["albums"]);
    if (!counts) return {};
    places.albums = std::move(*counts);
  }
  if (root.contains("accounts")) {
    auto accounts = read_port_accounts(root["accounts"], OldMarks::Refuse);
    if (!accounts) return {};
    places.accounts = std::move(*accounts);
  }
  if (root.contains("carried")) {
    auto carried = read_port_accounts(root["carried"], OldMarks::Drop);
    if (!carried) return {};
    places.carried = std::move(*carried);
  }
  // null is what write_album_places stores when no carry-over is under way.
  if (root.contains("carry") && !root["carry"].is_null()) {
    places.carry = read_carry(root["carry"]);
    // Without this, a damaged carry-over would look the same as none at all.
    if (!places.carry) return {};
  }
  return places;
}

// Only the owner may read or write the new file (mode 0600). The order of the sections is fixed by
// the order of these assignments.
Status write_album_places(const std::filesystem::path& file, const AlbumPlaces& places) {
  ordered_json root = ordered_json::object();
  root["albums"] = write_counts(places.albums);
  root["accounts"] = write_port_accounts(places.accounts);
  root["carried"] = write_port_accounts(places.carried);
  if (places.carry) {
    ordered_json carry = ordered_json::object();
    carry["from"] = places.carry->from;
    carry["to"] = places.carry->to;
    carry["stage"] = places.carry->stage == CarryStage::Collect ? "collect" : "deliver";
    // An unknown count and an empty account are left out, not written as null or "": read_carry
    // accepts a missing field but refuses those values.
    if (places.carry->albums) carry["albums"] = *places.carry->albums;
    if (!places.carry->account.empty()) carry["account"] = places.carry->account;
    ordered_json left = ordered_json::array();
    // The inner braces are two pairs that each begin with a string, so the library builds an
    // object from them, not an array.
    for (const auto& album : places.carry->left) left.push_back({{"name", album.name}, {"code", album.code}});
    carry["left"] = std::move(left);
    root["carry"] = std::move(carry);
  } else {
    root["carry"] = nullptr;
  }
  return write_file_atomically(file, root.dump(), 0600);
}

// Refuses the whole list when it is too long or when one account name or count is invalid. An
// empty object is valid and gives an empty map, which differs from nullopt.
std::optional<AccountCounts> account_counts_from(const json& object) {
  if (!object.is_object() || object.size() > kLargestAccountList) return std::nullopt;
  AccountCounts counts;
  for (const auto& [account, value] : object.items()) {
    const auto count = album_count(value);
    if (!is_account_id(account) || !count) return std::nullopt;
    counts[account] = *count;
  }
  return counts;
}

std::optional<std::vector<LeftBehind>> left_behind_from(const json& array) {
  if (!array.is_array() || array.size() > kLargestLeftList) return std::nullopt;
  std::vector<LeftBehind> left;
  for (const auto& entry : array) {
    // Exactly two members, with both names found below, means there is no unknown member.
    if (!entry.is_object() || entry.size() != 2) return std::nullopt;
    const auto name = entry.find("name");
    const auto code = entry.find("code");
    if (name == entry.end() || code == entry.end() || !name->is_string() || !code->is_string()) return std::nullopt;
    const auto& name_text = name->get_ref<const std::string&>();
    const auto& code_text = code->get_ref<const std::string&>();
    // The name's limit counts UTF-8 bytes, not characters.
    if (name_text.size() > kLargestLeftName || !is_error_code(code_text)) return std::nullopt;
    left.push_back({.name = name_text, .code = code_text});
  }
  return left;
}

// Allows 1 to 256 bytes without ASCII control characters. Bytes from 0x80 up pass, and whether
// they form valid UTF-8 is not checked here.
bool is_account_id(std::string_view account) {
  if (account.empty() || account.size() > 256) return false;
  return std::none_of(account.begin(), account.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

// Needs a stem of 1 to 80 ASCII letters, digits, "_" or "-" before the extension. Dots and slashes
// are refused in the stem, so the name is a single path component: "trip-1.quilmora" passes, while
// "a.b.quilmora" and ".quilmora" do not.
bool is_carry_file_name(std::string_view name) {
  constexpr std::string_view kExtension = ".quilmora";
  if (!name.ends_with(kExtension)) return false;
  const auto stem = name.substr(0, name.size() - kExtension.size());
  if (stem.empty() || stem.size() > 80) return false;
  return std::all_of(stem.begin(), stem.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace quilmora::desktop_api

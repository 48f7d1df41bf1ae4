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

constexpr std::size_t kRecordLimit = 1024 * 1024;

std::optional<std::uint16_t> port_value(const json& value) {
  if (!value.is_number_unsigned()) return std::nullopt;
  const auto number = value.get<std::uint64_t>();
  if (number == 0 || number > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

std::optional<std::map<std::uint16_t, std::uint64_t>> read_counts(const json& object) {
  if (!object.is_object()) return std::nullopt;
  std::map<std::uint16_t, std::uint64_t> counts;
  for (const auto& [name, value] : object.items()) {
    const auto port = parse_port(name);
    if (!port || !value.is_number_unsigned() || value.get<std::uint64_t>() > kLargestAlbumCount) return std::nullopt;
    counts[*port] = value.get<std::uint64_t>();
  }
  return counts;
}

std::optional<CarryOver> read_carry(const json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto from = object.contains("from") ? port_value(object["from"]) : std::nullopt;
  const auto to = object.contains("to") ? port_value(object["to"]) : std::nullopt;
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
    const auto& albums = object["albums"];
    if (!albums.is_number_unsigned() || albums.get<std::uint64_t>() > kLargestAlbumCount) return std::nullopt;
    carry.albums = albums.get<std::uint64_t>();
  }
  return carry;
}

ordered_json write_counts(const std::map<std::uint16_t, std::uint64_t>& counts) {
  ordered_json object = ordered_json::object();
  for (const auto& [port, count] : counts) object[std::to_string(port)] = count;
  return object;
}

}  // namespace

AlbumPlaces read_album_places(const std::filesystem::path& file) {
  const auto text = read_file_bytes(file, kRecordLimit);
  if (!text) return {};
  const auto root = json::parse(*text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return {};
  AlbumPlaces places;
  if (root.contains("albums")) {
    auto counts = read_counts(root["albums"]);
    if (!counts) return {};
    places.albums = std::move(*counts);
  }
  if (root.contains("carried")) {
    auto counts = read_counts(root["carried"]);
    if (!counts) return {};
    places.carried = std::move(*counts);
  }
  if (root.contains("carry") && !root["carry"].is_null()) {
    places.carry = read_carry(root["carry"]);
    if (!places.carry) return {};
  }
  return places;
}

Status write_album_places(const std::filesystem::path& file, const AlbumPlaces& places) {
  ordered_json root = ordered_json::object();
  root["albums"] = write_counts(places.albums);
  root["carried"] = write_counts(places.carried);
  if (places.carry) {
    ordered_json carry = ordered_json::object();
    carry["from"] = places.carry->from;
    carry["to"] = places.carry->to;
    carry["stage"] = places.carry->stage == CarryStage::Collect ? "collect" : "deliver";
    if (places.carry->albums) carry["albums"] = *places.carry->albums;
    root["carry"] = std::move(carry);
  } else {
    root["carry"] = nullptr;
  }
  return write_file_atomically(file, root.dump(), 0600);
}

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

#pragma once

// Registering originals the page has just imported: the shell finds each file's real path through the page's file
// table, checks that the file on disk is the one the page read, and records it in place or copies it into the
// library folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_ledger.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::photos {

struct RegisterItem {
  std::string id;
  std::string name;  // at most 255 characters
  std::uint64_t size = 0;
  // Milliseconds since 1970 as the page saw the file's time; 0 or less: unknown.
  std::int64_t last_modified = 0;
  std::uint32_t slot = 0;
};

inline constexpr std::size_t kMaxRegisterItems = 5000;
inline constexpr std::uint32_t kMaxSlot = 10'000'000;
// Names the page sends are kept to this many characters.
inline constexpr std::size_t kMaxNameCharacters = 255;

// The body's items, in order; none (400) for a malformed body or item. The item count is checked by the caller.
std::optional<std::vector<RegisterItem>> parse_register_items(const nlohmann::json& items);

// The first `count` characters of UTF-8 text.
std::string first_characters(std::string_view text, std::size_t count);

enum class PhotoStored : std::uint8_t { None, Link, Copy };

struct RegisterAnswer {
  std::string id;
  PhotoStored stored = PhotoStored::None;
};

// One answer per item, in request order, or the reply that ends the request: 507 "disk_full" when a copy meets a
// full disk (nothing of the request is stored), or a failed save's error.
std::variant<std::vector<RegisterAnswer>, desktop_api::ApiReply> register_photos(
    PhotoLedger& ledger, DesktopApiState& state, const std::vector<RegisterItem>& items);

// [{"id","stored"}...] in list order.
nlohmann::ordered_json register_results_json(const std::vector<RegisterAnswer>& answers);

}  // namespace quilmora::photos

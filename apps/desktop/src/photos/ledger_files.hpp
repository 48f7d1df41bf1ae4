#pragma once

// The text of "photos.json" and "photo-apps.json". Reading is strict about the five (or three) members of each
// record and lenient about everything else; writing gives one fixed form, byte for byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photos/photo_ledger.hpp"

namespace quilmora::photos {

// One JSON object of records. Refused (none): anything but an object at the top, text after it, a record that is
// not an object, a record without one of "path", "mode", "name", "size", "mtime" or with one of them twice, a
// "mode" other than "link" or "copy", a "size" outside 0 to 2^64-1, an "mtime" outside the signed 64-bit range,
// a number with a fraction or exponent in either. Unknown members are skipped; of a repeated id the later record
// is kept.
std::optional<PhotoRegistry> parse_photo_registry(std::string_view text);

// Compact, records in id order, members in the order path, mode, name, size, mtime; "{}" when empty.
std::string serialize_photo_registry(const PhotoRegistry& registry);

// Compact, in list order, members in the order id, name, path; "[]" when empty.
std::string serialize_photo_apps(const std::vector<AppEntry>& apps);

// One JSON array of objects with the strings "id", "name" and "path", read with the same rules.
std::optional<std::vector<AppEntry>> parse_photo_apps(std::string_view text);

}  // namespace quilmora::photos

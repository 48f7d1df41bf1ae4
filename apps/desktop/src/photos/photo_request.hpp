#pragma once

// Checks shared by the photos routes: ids, extensions, the JSON body, and the lookups every route starts from.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop_api/dispatch.hpp"
#include "photos/photo_ledger.hpp"
#include "photos/prefetch.hpp"

namespace quilmora::photos {

using desktop_api::ApiReply;
using desktop_api::ApiRequest;

// "a_" and 16 lower-case hexadecimal digits.
bool is_app_id(std::string_view id);

// The text after the last "." of a file name; none for a name without a dot or whose only dot is its first
// character (".jpg" has no extension).
std::optional<std::string_view> file_name_extension(std::string_view name);

// "jpg", "jpeg", "png" or "webp" in any ASCII letter case, given back in lower case; none for anything else.
std::optional<std::string> photo_extension(std::string_view text);

// The largest JSON body of the photos routes: a register of 5,000 items or a status of 20,000 ids.
inline constexpr std::size_t kPhotosBodyLimit = 4 * 1024 * 1024;

// The JSON body of a photos route: 413 "too_large" for a declared or read length past the limit (nothing is read
// for a declared one), 400 "bad_request" for a failed read or text that is not one JSON value.
std::variant<nlohmann::json, ApiReply> read_photos_body(ApiRequest& request);

// The body's "ids": an array of photo ids, in order, duplicates kept; none (400) for anything else.
std::optional<std::vector<std::string>> parse_photo_ids(const nlohmann::json& body);

// The record of an id whose recorded file has a photo extension and is a regular file (not a link, not a folder);
// 404 "missing" for everything else, an unknown id included.
struct PhotoFile {
  Record record;
  std::filesystem::path path;
};
std::variant<PhotoFile, ApiReply> find_photo_file(const PhotoLedger& ledger, std::string_view id);

// The read machinery's view of the ledger: an id's recorded path and size, through `find_photo`. The ledger must
// outlive the function.
FindOriginal original_finder(const PhotoLedger& ledger);

// {"ok":true} after a successful launch, else 500 "io".
ApiReply reply_ok_or_io(bool launched);

// Stores the record under the id and saves; the save's error as its reply, else none.
std::optional<ApiReply> put_photo_record(PhotoLedger& ledger, const std::string& id, Record record);

// A reply whose members keep the order they were added in.
ApiReply ordered_reply(nlohmann::ordered_json body);

// A file's last-write time in milliseconds since 1970; 0 for an earlier time.
std::int64_t unix_ms(const struct timespec& time);

// Whether two last-write times (ms) are close enough to name the same file: copies and file systems round them.
bool same_file_time(std::int64_t a, std::int64_t b);

}  // namespace quilmora::photos

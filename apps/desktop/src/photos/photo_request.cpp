/*
 * Turns untrusted request input into checked values and ledger records into replies. A route reads
 * its body, checks the ids in it and looks up the file behind an id; a failed step yields either
 * none or a finished error reply to send. The remaining helpers compare file times and store
 * records.
 */
#include "photos/photo_request.hpp"

#include <sys/stat.h>

#include "common/ascii.hpp"
#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "photos/photo_id.hpp"

namespace quilmora::photos {
namespace {

// True for an empty text, so the caller checks the length first.
bool lower_hex(std::string_view digits) {
  for (const char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

// "a.b.jpg" gives "jpg". "photo." gives an empty extension rather than none, which
// `photo_extension` then refuses.
std::optional<std::string_view> file_name_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

bool is_app_id(std::string_view id) { return id.size() == 18 && id.starts_with("a_") && lower_hex(id.substr(2)); }

std::optional<std::string> photo_extension(std::string_view text) {
  auto lower = ascii_lowercase(text);
  if (lower == "jpg" || lower == "jpeg" || lower == "png" || lower == "webp") return lower;
  return std::nullopt;
}

std::variant<nlohmann::json, ApiReply> read_photos_body(ApiRequest& request) {
  if (request.declared_length && *request.declared_length > kPhotosBodyLimit) {
    return desktop_api::reply_error(413, "too_large");
  }
  // One byte past the limit is requested, so a body of exactly the limit can be told from a longer
  // one when no length was declared.
  auto bytes = desktop_api::read_body_prefix(request.body.get(), kPhotosBodyLimit + 1);
  if (!bytes) return desktop_api::reply_error(400, "bad_request");
  if (bytes->size() > kPhotosBodyLimit) return desktop_api::reply_error(413, "too_large");
  auto parsed = desktop_api::parse_json_text(*bytes);
  if (!parsed) return desktop_api::reply_error(400, "bad_request");
  return std::move(*parsed);
}

// One bad id refuses the whole list, while an empty array is valid and gives an empty list.
std::optional<std::vector<std::string>> parse_photo_ids(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto member = body.find("ids");
  if (member == body.end() || !member->is_array()) return std::nullopt;
  std::vector<std::string> ids;
  ids.reserve(member->size());
  for (const auto& item : *member) {
    if (!item.is_string()) return std::nullopt;
    const auto& id = item.get_ref<const std::string&>();
    if (!is_photo_id(id)) return std::nullopt;
    ids.push_back(id);
  }
  return ids;
}

std::variant<PhotoFile, ApiReply> find_photo_file(const PhotoLedger& ledger, std::string_view id) {
  auto record = find_photo(ledger, id);
  if (!record) return desktop_api::reply_error(404, "missing");
  std::filesystem::path path(record->path);
  const auto name = path.filename().native();
  const auto extension = file_name_extension(name);
  struct stat info {};
  // The order matters: the extension is used only once it exists, and `info` only after `lstat`
  // filled it. `lstat` doesn't follow a link, so a link fails the regular-file test.
  if (!extension || !photo_extension(*extension) || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return desktop_api::reply_error(404, "missing");
  }
  return PhotoFile{std::move(*record), std::move(path)};
}

// Looks the id up anew at each call, so records replaced later are seen.
FindOriginal original_finder(const PhotoLedger& ledger) {
  return [&ledger](std::string_view id) -> std::optional<OriginalRef> {
    auto record = find_photo(ledger, id);
    if (!record) return std::nullopt;
    return OriginalRef{std::move(record->path), record->size};
  };
}

ApiReply reply_ok_or_io(bool launched) {
  return launched ? desktop_api::reply_ok() : desktop_api::reply_error(500, "io");
}

std::optional<ApiReply> put_photo_record(PhotoLedger& ledger, const std::string& id, Record record) {
  auto stored = replace_photo_record(ledger, id, std::move(record));
  if (!stored) return io_error_reply(stored.error());
  return std::nullopt;
}

ApiReply ordered_reply(nlohmann::ordered_json body) {
  ApiReply reply;
  reply.ordered_body = std::move(body);
  return reply;
}

// Nanoseconds are cut, not rounded: 1 s and 999,999,999 ns give 1999.
std::int64_t unix_ms(const struct timespec& time) {
  if (time.tv_sec < 0) return 0;
  return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

// Subtracts as unsigned, larger minus smaller, since a signed difference of far-apart times could
// overflow. 5000 and 3000 match; 5000 and 2999 differ by 2001 and don't.
bool same_file_time(std::int64_t a, std::int64_t b) {
  constexpr std::uint64_t kTolerance = 2000;
  const auto difference = a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                                : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  return difference <= kTolerance;
}

}  // namespace quilmora::photos

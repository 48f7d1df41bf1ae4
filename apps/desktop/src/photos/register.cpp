/*
 * Records photos the page offers, either as links to the originals or as copies in the library
 * folder. Parsed items are first matched against the ledger; the remaining ones have their paths
 * looked up by slot, with one retry, and each path must pass checks of extension, size and time.
 * Accepted photos are gathered and saved to the registry in one step, after any copying. A photo
 * that fails a check is merely answered as not stored, while a full disk or a failed save turns
 * the whole call into an error reply.
 */
#include "photos/register.hpp"

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "app/server_state.hpp"
#include "common/utf8.hpp"
#include "desktop_api/request_body.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_id.hpp"
#include "photos/photo_request.hpp"
#include "photos/volume_gate.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;

// An absent or non-numeric time gives 0, which later counts as unknown, so a bad time does not
// refuse the item. Fractions are cut towards zero: 1500.9 becomes 1500.
std::int64_t read_last_modified(const json& item) {
  const auto member = item.find("lastModified");
  if (member == item.end()) return 0;
  // Tested before the integer case because nlohmann's `is_number_integer` is true for unsigned
  // values as well, and one above the signed maximum must be clamped.
  if (member->is_number_unsigned()) {
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(member->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()));
  }
  if (member->is_number_integer()) return member->get<std::int64_t>();
  if (member->is_number_float()) {
    const double value = std::trunc(member->get<double>());
    // NaN would slip past both range checks below, and converting it or an out-of-range double to
    // an integer is undefined.
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or above it is clamped.
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
  }
  return 0;
}

std::optional<RegisterItem> parse_item(const json& item) {
  if (!item.is_object()) return std::nullopt;
  const auto id = item.find("id");
  const auto slot = item.find("slot");
  const auto size = item.find("size");
  if (id == item.end() || !id->is_string() || !is_photo_id(id->get_ref<const std::string&>())) return std::nullopt;
  // Compared at 64 bits before the narrowing below; 4294967296 cast to 32 bits first would pass as
  // slot 0.
  if (slot == item.end() || !slot->is_number_unsigned() || slot->get<std::uint64_t>() > kMaxSlot) return std::nullopt;
  if (size == item.end() || !size->is_number_unsigned()) return std::nullopt;
  const auto name = desktop_api::body_string(item, "name");
  return RegisterItem{id->get<std::string>(), name ? first_characters(*name, kMaxNameCharacters) : std::string(),
                      size->get<std::uint64_t>(), read_last_modified(item),
                      static_cast<std::uint32_t>(slot->get<std::uint64_t>())};
}

std::string_view stored_text(PhotoStored stored) {
  switch (stored) {
    case PhotoStored::None:
      return "none";
    case PhotoStored::Link:
      return "link";
    case PhotoStored::Copy:
      return "copy";
  }
  return "none";
}

// The regular file at the path (links followed) when its size is `size`.
std::optional<struct stat> file_of_size(const std::string& path, std::uint64_t size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<std::uint64_t>(info.st_size) != size) return std::nullopt;
  return info;
}

// The lookup failures that concern the call or the page's state rather than the file: asked once more.
bool worth_retrying(const Result<std::string>& answer) {
  return !answer && (answer.error().code == "timed_out" || answer.error().code == "page_unavailable");
}

// Gives exactly one answer per slot, in slot order, whatever the lookup does. `register_photos`
// indexes the result without further checks.
std::vector<Result<std::string>> look_up(const PhotoLedger& ledger, const std::vector<std::uint32_t>& slots) {
  if (!ledger.lookup_paths) {
    return std::vector<Result<std::string>>(slots.size(), make_error("page_unavailable"));
  }
  auto answers = ledger.lookup_paths(slots);
  // A lookup that breaks its promise of one answer per slot answers nothing.
  if (answers.size() != slots.size()) answers.assign(slots.size(), make_error("page_unavailable"));
  return answers;
}

// The photo extension of the found path's file name, lower-cased; none when it has none.
std::optional<std::string> found_extension(const std::string& path) {
  // Without a slash the whole path is the name. "/a/IMG.JPG" gives "IMG.JPG", and a path ending in
  // a slash gives an empty name and so no extension.
  const auto slash = path.rfind('/');
  const auto name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty() || name == "..") return std::nullopt;
  const auto extension = file_name_extension(name);
  if (!extension) return std::nullopt;
  return photo_extension(*extension);
}

// `item` points into the caller's item list, which must stay unchanged while this exists. The
// answer starts as a failure until a lookup replaces it.
struct Pending {
  const RegisterItem* item;
  Result<std::string> answer = make_error("page_unavailable");
};

}  // namespace

std::string first_characters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t taken = 0; at < text.size() && taken < count; ++taken) {
    const auto decoded = decode_utf8_at(text, at);
    // Steps over whole sequences, so the cut does not split a character: two characters of "aéb"
    // take 1 + 2 = 3 bytes. A decoded length of 0 still advances one byte, or the loop would not
    // end.
    at += decoded.length == 0 ? 1 : decoded.length;
  }
  return std::string(text.substr(0, at));
}

std::optional<std::vector<RegisterItem>> parse_register_items(const json& items) {
  std::vector<RegisterItem> parsed;
  parsed.reserve(items.size());
  for (const auto& item : items) {
    auto one = parse_item(item);
    // One malformed item refuses the whole list, so no part of a bad request is registered.
    if (!one) return std::nullopt;
    parsed.push_back(std::move(*one));
  }
  return parsed;
}

std::variant<std::vector<RegisterAnswer>, desktop_api::ApiReply> register_photos(
    PhotoLedger& ledger, DesktopApiState& state, const std::vector<RegisterItem>& items) {
  // Read once, so all photos of one call are stored the same way even if the setting changes
  // meanwhile.
  const auto mode = storage_mode(state);

  std::map<std::string, PhotoStored> answers;
  std::set<std::string> pending_ids;
  std::vector<Pending> pending;
  for (const auto& item : items) {
    // The first occurrence of an id decides; a later one, even with another slot or size, gets the
    // same answer.
    if (answers.contains(item.id) || pending_ids.contains(item.id)) continue;
    // Registered already and unchanged in size: kept as it is, whatever the storage mode is now.
    if (const auto record = find_photo(ledger, item.id);
        record && record->size == item.size && file_of_size(record->path, item.size)) {
      answers[item.id] = record->mode == StorageMode::Copy ? PhotoStored::Copy : PhotoStored::Link;
      continue;
    }
    pending_ids.insert(item.id);
    pending.push_back({&item});
  }

  if (!pending.empty()) {
    std::vector<std::uint32_t> slots;
    for (const auto& entry : pending) slots.push_back(entry.item->slot);
    auto found = look_up(ledger, slots);
    std::vector<std::size_t> again;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      // Judged before the answer is moved away on the next line.
      if (worth_retrying(found[i])) again.push_back(i);
      pending[i].answer = std::move(found[i]);
    }
    if (!again.empty()) {
      std::vector<std::uint32_t> retry_slots;
      for (const auto i : again) retry_slots.push_back(pending[i].item->slot);
      auto second = look_up(ledger, retry_slots);
      // `again` maps the shorter retry list back to its entries: if only entry 1 of three timed
      // out, second[0] goes to pending[1]. This second answer is final, even if it failed too.
      for (std::size_t k = 0; k < again.size(); ++k) pending[again[k]].answer = std::move(second[k]);
    }
  }

  const auto library = pending.empty() ? std::filesystem::path() : library_folder(ledger, state);
  std::vector<std::pair<std::string, Record>> new_records;
  for (const auto& [item, answer] : pending) {
    // Creates the map entry with its default value, which stands whenever a check below skips the
    // photo.
    auto& stored = answers[item->id];
    // A path that is not valid UTF-8 could only be recorded altered, and would then name another file.
    if (!answer || !is_valid_utf8(*answer)) continue;
    const auto& path = *answer;
    const auto extension = found_extension(path);
    if (!extension) continue;
    const auto info = file_of_size(path, item->size);
    if (!info) continue;
    const auto file_time = unix_ms(info->st_mtim);
    // Compared only when both times are known. A file of the right size but another time is taken
    // to be a different one and is not stored.
    if (item->last_modified > 0 && file_time != 0 && !same_file_time(file_time, item->last_modified)) continue;

    if (mode == StorageMode::Link) {
      new_records.emplace_back(item->id, Record{path, StorageMode::Link, item->name, item->size, file_time});
      stored = PhotoStored::Link;
      continue;
    }
    const auto target = copy_target_path(library, item->id, *extension);
    // Held to the end of this round, so the copy and the reading of its time both happen within
    // this id's turn.
    const auto turn = ledger.write_turns->take(item->id);
    const auto copied = [&] {
      // The copy is a whole-file read of the source's disk: it takes its turn with the others.
      if (!ledger.volume_gate) return copy_into_library(state, path, target);
      const auto volume = volume_lock(*ledger.volume_gate, path);
      // Destroyed before `volume`, which therefore still holds the mutex when it is unlocked.
      std::lock_guard turn(*volume);
      return copy_into_library(state, path, target);
    }();
    if (!copied) {
      // Returns before the registry is touched, so no record of this call is entered. Other copy
      // errors cost only the photo concerned.
      if (copied.error().code == "disk_full") return io_error_reply(copied.error());
      continue;
    }
    struct stat placed {};
    // The copy's own time is recorded because `check_file` later compares it with the file at this
    // path. If it cannot be read, 0 makes that check rely on size alone.
    const auto copy_time = ::stat(target.c_str(), &placed) == 0 ? unix_ms(placed.st_mtim) : 0;
    new_records.emplace_back(item->id, Record{target.native(), StorageMode::Copy, item->name, item->size, copy_time});
    stored = PhotoStored::Copy;
  }

  if (!new_records.empty()) {
    auto saved = ledger.registry.with([&](PhotoRegistry& registry) {
      // Replaces the old record of an id whose size changed or whose file was gone. If the save
      // fails, the new records remain in memory although the reply is an error.
      for (auto& [id, record] : new_records) registry.insert_or_assign(id, std::move(record));
      return save_photo_registry(ledger, registry);
    });
    if (!saved) return io_error_reply(saved.error());
  }

  std::vector<RegisterAnswer> list;
  list.reserve(items.size());
  // Follows the request rather than the map, so ids A, B, A give three answers in that order.
  for (const auto& item : items) list.push_back({item.id, answers[item.id]});
  return list;
}

nlohmann::ordered_json register_results_json(const std::vector<RegisterAnswer>& answers) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& answer : answers) {
    nlohmann::ordered_json entry;
    entry["id"] = answer.id;
    entry["stored"] = stored_text(answer.stored);
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace quilmora::photos

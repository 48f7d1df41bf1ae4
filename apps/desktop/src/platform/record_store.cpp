#include "platform/record_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <nlohmann/json.hpp>

#include "common/file_io.hpp"
#include "common/set_aside.hpp"
#include "common/unique_fd.hpp"
#include "platform/known_folders.hpp"

namespace quilmora::platform {
namespace {

using nlohmann::json;

constexpr std::string_view kCurrentUserPrefix = "HKCU\\";

// The parsed store: an empty one when there is no file; "damaged" when the file is not a JSON object, "io" when
// it cannot be read.
Result<json> load(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file, 4 * 1024 * 1024);
  if (!bytes) {
    if (bytes.error().code == "not_found") return json::object();
    return make_error("io", bytes.error().detail);
  }
  auto parsed = json::parse(*bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return make_error("damaged");
  return parsed;
}

// What a change does when the store's folder does not exist.
enum class MissingFolder { Create, NothingToChange };

// Runs `edit` on the records under the store's lock and writes them back when it reports a change.
bool change(const std::filesystem::path& file, MissingFolder missing, const std::function<bool(json&)>& edit) {
  if (file.empty()) return false;
  const auto folder = file.parent_path();
  if (missing == MissingFolder::Create && !create_folders(folder)) return false;
  UniqueFd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!lock) return missing == MissingFolder::NothingToChange && errno == ENOENT;
  if (::flock(lock.get(), LOCK_EX) != 0) return false;

  auto records = load(file);
  if (!records) {
    // A file that cannot be read now may still be whole: the change fails and the file stays as it is.
    if (records.error().code != "damaged") return false;
    const auto aside = set_file_aside(file);
    if (!aside && aside.error().code != "not_found") return false;
    records = json::object();
  }
  if (!edit(*records)) return true;
  std::string text;
  try {
    text = records->dump(2) + "\n";
  } catch (const json::exception&) {
    return false;  // a text that is not UTF-8 cannot be stored
  }
  return write_file_atomically(file, text, 0600).ok();
}

}  // namespace

RecordStore RecordStore::for_current_user() {
  const auto roaming = known_folder(KnownFolder::RoamingAppData);
  if (!roaming) return RecordStore({});
  return RecordStore(*roaming / QUILMORA_APP_ID / "registry.json");
}

std::optional<std::string> RecordStore::read_string(std::string_view key, std::string_view name) const {
  if (!key.starts_with(kCurrentUserPrefix) || file_.empty()) return std::nullopt;
  const auto records = load(file_);
  if (!records) return std::nullopt;
  const auto entry = records->find(std::string(key));
  if (entry == records->end() || !entry->is_object()) return std::nullopt;
  const auto value = entry->find(std::string(name));
  if (value == entry->end() || !value->is_string()) return std::nullopt;
  auto text = value->get<std::string>();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

bool RecordStore::set_value(std::string_view key, std::string_view name, const RecordValue& value) {
  if (!key.starts_with(kCurrentUserPrefix)) return false;
  return change(file_, MissingFolder::Create, [&](json& records) {
    auto& entry = records[std::string(key)];
    if (!entry.is_object()) entry = json::object();
    std::visit([&](const auto& held) { entry[std::string(name)] = held; }, value);
    return true;
  });
}

bool RecordStore::delete_key(std::string_view key) {
  if (!key.starts_with(kCurrentUserPrefix)) return false;
  // A folder that is gone (a removal under way may have taken it) holds no key, and is not made again.
  return change(file_, MissingFolder::NothingToChange,
                [&](json& records) { return records.erase(std::string(key)) > 0; });
}

std::optional<std::string> read_registry_string(std::string_view key, std::string_view name) {
  return RecordStore::for_current_user().read_string(key, name);
}

}  // namespace quilmora::platform

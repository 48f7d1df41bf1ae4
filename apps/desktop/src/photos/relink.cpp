/*
 * Walks a chosen folder for photos that moved and points the ledger at them. relink_photos turns
 * the asked ids into a list of wanted entries, from ledger records first and page hints second; a
 * Walk then fills in their matches, comparing name, then size, then content hash, cheapest first.
 * The ledger is changed only after the walk, in one update with one save. The wanted list is
 * shared by reference and indexed by position, so it must be complete before the Walk is built.
 */
#include "photos/relink.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "common/unicode_case.hpp"
#include "common/utf8.hpp"
#include "photos/photo_id.hpp"
#include "photos/photo_request.hpp"
#include "photos/volume_gate.hpp"

namespace quilmora::photos {
namespace {

// A file name of 260 UTF-16 units takes at most this many bytes.
constexpr std::size_t kRelinkHintNameBytes = 1040;

struct Match {
  std::string path;
  std::int64_t mtime = 0;
};

// One asked id: relink_photos fills in what to look for, and the walk writes the match and the
// found size back through its reference.
struct Wanted {
  std::string id;
  std::string name;
  // Unknown for a hint without a size: every file of the name is hashed.
  std::optional<std::uint64_t> size;
  std::optional<Match> match;
  // Not in the ledger: a match adds a record.
  bool from_hint = false;
  std::uint64_t found_size = 0;
};

struct DirectoryClose {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

struct PendingFolder {
  std::string path;
  int depth = 0;
};

class Walk {
 public:
  Walk(PhotoLedger& ledger, std::vector<Wanted>& wanted, const RelinkLimits& limits, const PhotoHasher& hash)
      : ledger_(ledger), wanted_(wanted), limits_(limits), hash_(hash), unmatched_(wanted.size()) {
    for (std::size_t i = 0; i < wanted_.size(); ++i) by_name_[unicode_lowercase(wanted_[i].name)].push_back(i);
  }

  std::uint64_t scanned() const { return scanned_; }

  void run(const std::filesystem::path& folder) {
    std::vector<PendingFolder> stack{{folder.native(), 0}};
    while (!stack.empty() && !done_) {
      // Taken out by value before the pop: list pushes subfolders onto this same vector, which
      // would leave a reference dangling.
      const auto current = std::move(stack.back());
      stack.pop_back();
      list(current, stack);
    }
  }

 private:
  void list(const PendingFolder& current, std::vector<PendingFolder>& stack) {
    // Unlistable folders, the chosen one included, are passed over.
    const std::unique_ptr<DIR, DirectoryClose> directory(::opendir(current.path.c_str()));
    if (!directory) return;
    const int folder = ::dirfd(directory.get());
    while (const auto* entry = ::readdir(directory.get())) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      auto type = entry->d_type;
      // Some file systems do not report a type here. What is neither link nor folder passes as a
      // file for now; look_at_file drops it unless it is regular.
      if (type == DT_UNKNOWN) {
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
      }
      // Links are never followed, to folders or files: a walk must not leave the folder the user chose.
      if (type == DT_LNK) continue;
      const auto path = current.path + (current.path.ends_with('/') ? "" : "/") + std::string(name);
      if (type == DT_DIR) {
        // With a depth limit of 6, a folder at depth 5 still adds its subfolders, while one at
        // depth 6 has only its files looked at. Folders with a leading dot are skipped, except the
        // chosen one, whose name is not tested.
        if (current.depth < limits_.depth && !name.starts_with('.')) stack.push_back({path, current.depth + 1});
        continue;
      }
      // Files that are no photos count too. With a limit of 2 the third file ends the walk before
      // it is looked at, and matches made so far are still saved.
      if (++seen_ > limits_.files) {
        done_ = true;
        return;
      }
      look_at_file(folder, name, path);
      if (done_) return;
    }
  }

  void look_at_file(int folder, std::string_view name, const std::string& path) {
    const auto extension = file_name_extension(name);
    if (!extension || !photo_extension(*extension)) return;
    ++scanned_;
    // A path that is not valid UTF-8 could only be recorded altered.
    if (!is_valid_utf8(path)) return;
    const auto named = by_name_.find(unicode_lowercase(name));
    if (named == by_name_.end()) return;
    struct stat info {};
    if (::fstatat(folder, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return;
    std::vector<std::size_t> candidates;
    for (const auto i : named->second) {
      const auto size = static_cast<std::uint64_t>(info.st_size);
      // Of two wanted entries named IMG.jpg with sizes 100 and 200, a file of 100 bytes leaves
      // only the first. A file without candidates is not hashed.
      if (!wanted_[i].match && (!wanted_[i].size || *wanted_[i].size == size)) candidates.push_back(i);
    }
    if (candidates.empty()) return;

    // The volume is locked for one hash at a time, not for the whole walk, so other work on the
    // disk can get its turn between files.
    const auto computed = [&] {
      if (!ledger_.volume_gate) return hash_(path);
      const auto volume = volume_lock(*ledger_.volume_gate, path);
      std::lock_guard turn(*volume);
      return hash_(path);
    }();
    if (!computed) return;
    for (const auto i : candidates) {
      if (wanted_[i].id != *computed) continue;
      wanted_[i].match = Match{path, unix_ms(info.st_mtim)};
      wanted_[i].found_size = static_cast<std::uint64_t>(info.st_size);
      // Ids in the list are unique, so the count drops once per entry, and the walk stops when the
      // last one is found.
      if (--unmatched_ == 0) done_ = true;
    }
  }

  PhotoLedger& ledger_;
  std::vector<Wanted>& wanted_;
  const RelinkLimits& limits_;
  const PhotoHasher& hash_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_name_;
  std::size_t unmatched_;
  std::uint64_t seen_ = 0;
  std::uint64_t scanned_ = 0;
  bool done_ = false;
};

}  // namespace

std::optional<std::vector<RelinkHint>> parse_relink_hints(const nlohmann::json& body) {
  std::vector<RelinkHint> hints;
  const auto member = body.find("hints");
  if (member == body.end()) return hints;
  if (!member->is_array()) return std::nullopt;
  hints.reserve(member->size());
  for (const auto& item : *member) {
    if (!item.is_object()) return std::nullopt;
    const auto id = item.find("id");
    const auto name = item.find("name");
    const auto bytes = item.find("bytes");
    if (id == item.end() || !id->is_string() || !is_photo_id(id->get_ref<const std::string&>())) return std::nullopt;
    if (name == item.end() || !name->is_string()) return std::nullopt;
    const auto& text = name->get_ref<const std::string&>();
    if (text.size() > kRelinkHintNameBytes || !is_valid_utf8(text)) return std::nullopt;
    // The page sends sizes it does not know as 0 or less.
    std::uint64_t size = 0;
    // -1 and 12.5 are numbers but not unsigned, so the size stays 0; a quoted "12" or a null
    // refuses the whole list.
    if (bytes != item.end()) {
      if (bytes->is_number_unsigned())
        size = bytes->get<std::uint64_t>();
      else if (!bytes->is_number())
        return std::nullopt;
    }
    hints.push_back({id->get_ref<const std::string&>(), text, size});
  }
  return hints;
}

std::variant<nlohmann::ordered_json, desktop_api::ApiReply> relink_photos(
    PhotoLedger& ledger, const std::filesystem::path& folder, const std::vector<std::string>& ids,
    const RelinkLimits& limits, const PhotoHasher& hash, std::span<const RelinkHint> hints) {
  std::vector<Wanted> wanted;
  std::set<std::string> known;
  for (const auto& id : ids) {
    if (known.contains(id)) continue;
    if (const auto record = find_photo(ledger, id)) {
      known.insert(id);
      wanted.push_back({id, record->name, record->size, std::nullopt});
      continue;
    }
    // Reached only for an id without a record. The first hint with the id counts, and an empty
    // name leaves the id among the not found.
    const auto hint = std::find_if(hints.begin(), hints.end(), [&](const RelinkHint& h) { return h.id == id; });
    if (hint == hints.end() || hint->name.empty()) continue;
    known.insert(id);
    wanted.push_back({id, hint->name, hint->size > 0 ? std::optional(hint->size) : std::nullopt, std::nullopt, true});
  }
  Walk walk(ledger, wanted, limits, hash);
  // With nothing wanted the count of open entries would never drop to 0, and the walk would run on
  // until the folder or the file limit ends it.
  if (!wanted.empty()) walk.run(folder);

  std::set<std::string> found;
  bool any = false;
  for (const auto& entry : wanted) any = any || entry.match.has_value();
  if (any) {
    auto saved = ledger.registry.with([&](PhotoRegistry& registry) {
      for (const auto& entry : wanted) {
        if (!entry.match) continue;
        const auto record = registry.find(entry.id);
        if (record == registry.end()) {
          // A photo forgotten while the walk ran stays forgotten; one the ledger never had is added.
          if (!entry.from_hint) continue;
          registry.emplace(
              entry.id, Record{entry.match->path, StorageMode::Link, entry.name, entry.found_size, entry.match->mtime});
          found.insert(entry.id);
          continue;
        }
        // Name and size stay as recorded. A record that was a copy becomes a link to the found
        // file.
        record->second.path = entry.match->path;
        record->second.mode = StorageMode::Link;
        record->second.mtime = entry.match->mtime;
        found.insert(entry.id);
      }
      return save_photo_registry(ledger, registry);
    });
    if (!saved) return io_error_reply(saved.error());
  }

  nlohmann::ordered_json reply;
  reply["found"] = nlohmann::ordered_json::array();
  for (const auto& entry : wanted) {
    if (found.contains(entry.id)) reply["found"].push_back(entry.id);
  }
  reply["notFound"] = nlohmann::ordered_json::array();
  for (const auto& id : ids) {
    // Repeats are kept here: for ids A, B, B with only A found, "found" holds A and "notFound"
    // holds B twice.
    if (!found.contains(id)) reply["notFound"].push_back(id);
  }
  reply["scanned"] = walk.scanned();
  return reply;
}

}  // namespace quilmora::photos

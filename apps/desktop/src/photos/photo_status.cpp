#include "photos/photo_status.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/utf8.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_request.hpp"

namespace quilmora::photos {
namespace {

constexpr std::int64_t kTimeTolerance = 2000;

struct FreeDeleter {
  void operator()(char* text) const { ::free(text); }
};

std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
  if (!resolved) return std::nullopt;
  return std::filesystem::path(resolved.get());
}

// True when `path` lies below `root`, component by component: "/a/bc" is not inside "/a/b".
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto at = path.begin();
  for (const auto& component : root) {
    if (at == path.end() || *at != component) return false;
    ++at;
  }
  return at != path.end();
}

std::uint64_t absolute_difference(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
               : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

void delete_library_copy(const std::string& id, const Record& record, const std::vector<std::filesystem::path>& roots) {
  const std::filesystem::path recorded(record.path);
  const auto prefix = id + ".";
  const auto name = recorded.filename().native();
  if (!is_valid_utf8(name) || !name.starts_with(prefix)) return;
  // A copy the shell made is a plain file; a link there would lead the deletion to whatever it names.
  struct stat info {};
  if (::lstat(recorded.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const auto canonical = canonical_path(recorded);
  if (!canonical || !canonical->filename().native().starts_with(prefix)) return;
  if (std::none_of(roots.begin(), roots.end(), [&](const auto& root) { return lies_inside(*canonical, root); })) {
    return;
  }
  ::unlink(canonical->c_str());
}

}  // namespace

nlohmann::ordered_json photo_status(const PhotoLedger& ledger, std::span<const std::string> ids) {
  auto ok = nlohmann::ordered_json::array();
  auto missing = nlohmann::ordered_json::array();
  auto changed = nlohmann::ordered_json::array();
  auto unknown = nlohmann::ordered_json::array();
  for (const auto& id : ids) {
    const auto record = find_photo(ledger, id);
    if (!record) {
      unknown.push_back(id);
      continue;
    }
    struct stat info {};
    if (::stat(record->path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      missing.push_back(id);
      continue;
    }
    const bool same_size = static_cast<std::uint64_t>(info.st_size) == record->size;
    const bool same_time =
        record->mtime <= 0 || absolute_difference(unix_ms(info.st_mtim), record->mtime) <= kTimeTolerance;
    (same_size && same_time ? ok : changed).push_back(id);
  }
  nlohmann::ordered_json reply;
  reply["ok"] = std::move(ok);
  reply["missing"] = std::move(missing);
  reply["changed"] = std::move(changed);
  reply["unknown"] = std::move(unknown);
  return reply;
}

std::optional<desktop_api::ApiReply> forget_photos(PhotoLedger& ledger, const DesktopApiState& state,
                                                   std::span<const std::string> ids) {
  std::vector<std::pair<std::string, Record>> removed;
  auto saved = ledger.registry.with([&](PhotoRegistry& registry) -> Status {
    for (const auto& id : ids) {
      const auto found = registry.find(id);
      if (found == registry.end()) continue;
      removed.emplace_back(found->first, std::move(found->second));
      registry.erase(found);
    }
    // Nothing removed is nothing to save: a repeated forget changes nothing, not even the file.
    if (removed.empty()) return ok_status();
    return save_photo_registry(ledger, registry);
  });
  if (!saved) return io_error_reply(saved.error());

  std::vector<std::filesystem::path> roots;
  for (const auto& root : {library_folder(ledger, state), default_library_folder(ledger)}) {
    if (auto canonical = canonical_path(root)) roots.push_back(std::move(*canonical));
  }
  for (const auto& [id, record] : removed) {
    if (record.mode == StorageMode::Copy) delete_library_copy(id, record, roots);
  }
  return std::nullopt;
}

}  // namespace quilmora::photos

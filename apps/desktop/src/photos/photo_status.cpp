#include "photos/photo_status.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "common/compute_pool.hpp"
#include "common/utf8.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_request.hpp"

namespace quilmora::photos {
namespace {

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

enum class Verdict : std::uint8_t { Ok, Missing, Changed, Unknown };

// What status compares: copied out of the registry so that no lock is held while the disk is asked.
struct Recorded {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
};

constexpr std::size_t kStatusChunk = 256;

Verdict check_file(const Recorded& record) {
  struct stat info {};
  if (::stat(record.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Verdict::Missing;
  const bool same_size = static_cast<std::uint64_t>(info.st_size) == record.size;
  const bool same_time = record.mtime <= 0 || same_file_time(unix_ms(info.st_mtim), record.mtime);
  return same_size && same_time ? Verdict::Ok : Verdict::Changed;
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
  std::vector<Verdict> verdicts(ids.size(), Verdict::Unknown);
  // Reading metadata is a system call per file, and the page asks for every original of an album at once: the
  // calls run side by side on the compute pool, each chunk taking the registry lock once for its lookups.
  compute_arena().execute([&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ids.size(), kStatusChunk), [&](const auto& range) {
      std::vector<std::optional<Recorded>> recorded;
      recorded.reserve(range.size());
      ledger.registry.with([&](const PhotoRegistry& registry) {
        for (auto i = range.begin(); i != range.end(); ++i) {
          const auto found = registry.find(ids[i]);
          recorded.push_back(found == registry.end() ? std::nullopt
                                                     : std::optional(Recorded{found->second.path, found->second.size,
                                                                              found->second.mtime}));
        }
      });
      for (auto i = range.begin(); i != range.end(); ++i) {
        if (const auto& record = recorded[i - range.begin()]) verdicts[i] = check_file(*record);
      }
    });
  });

  auto ok = nlohmann::ordered_json::array();
  auto missing = nlohmann::ordered_json::array();
  auto changed = nlohmann::ordered_json::array();
  auto unknown = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    switch (verdicts[i]) {
      case Verdict::Ok:
        ok.push_back(ids[i]);
        break;
      case Verdict::Missing:
        missing.push_back(ids[i]);
        break;
      case Verdict::Changed:
        changed.push_back(ids[i]);
        break;
      case Verdict::Unknown:
        unknown.push_back(ids[i]);
        break;
    }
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

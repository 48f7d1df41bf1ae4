/*
 * Builds the ledger at start from its two JSON files, then answers lookups from memory and writes
 * the registry back on each replaced record. `load_registry` decides whether this run may save,
 * and `save_photo_registry` obeys that decision. Lookups and replacements go through the guarded
 * registry, so a change and its save form one step for other threads. The same whole-file reader
 * serves both JSON files and the volume gate.
 */
#include "photos/photo_ledger.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_io.hpp"
#include "common/set_aside.hpp"
#include "common/unique_fd.hpp"
#include "desktop_api/replies.hpp"
#include "photos/ledger_files.hpp"
#include "photos/prefetch.hpp"
#include "photos/volume_gate.hpp"

namespace quilmora::photos {
namespace {

constexpr std::size_t kWholeFilePiece = 128 * 1024;
constexpr std::chrono::seconds kReadAheadStopLimit{5};

struct LoadedRegistry {
  PhotoRegistry registry;
  bool saves_refused = false;
};

LoadedRegistry load_registry(const std::filesystem::path& file, const LogLine& log) {
  auto bytes = read_whole_file(file);
  // A missing file is the normal first start: empty registry, saves allowed. A folder named
  // "photos.json" also has the code "not_found", so the detail must be compared too, or it would
  // pass for a missing file.
  if (!bytes && bytes.error().code == "not_found" && bytes.error().detail != kNotAFile) return {};
  if (bytes) {
    if (auto registry = parse_photo_registry(*bytes)) return {std::move(*registry), false};
  }
  auto moved = set_file_aside(file);
  const auto aside = moved ? std::optional(*moved) : std::nullopt;
  if (log) {
    const auto reason =
        bytes ? std::string("hỏng")
              : "không đọc được (" + (bytes.error().detail.empty() ? bytes.error().code : bytes.error().detail) + ")";
    if (aside) {
      log("photos.json " + reason + ", đã chuyển sang " + aside->filename().native() + "; sổ ảnh bắt đầu trống");
    } else {
      log("photos.json " + reason + " và không chuyển đi được: không lưu sổ ảnh trong lần chạy này");
    }
  }
  // Saving stays allowed once the bad file is out of the way; if it still sits there, the next
  // save would rename over it.
  return {{}, !aside.has_value()};
}

// Unlike the registry, an unparsable list is neither moved nor logged; it just counts as empty.
std::vector<AppEntry> load_apps(const std::filesystem::path& file) {
  auto bytes = read_whole_file(file);
  if (!bytes) return {};
  auto apps = parse_photo_apps(*bytes);
  return apps ? std::move(*apps) : std::vector<AppEntry>{};
}

}  // namespace

// All ids share one condition variable, so every waiter is woken and checks its own id. Waking a
// single one could pick a waiter for another id that is still busy, and the right one would sleep
// on.
PhotoWriteTurns::Turn::~Turn() {
  {
    std::lock_guard lock(turns_.mutex_);
    turns_.busy_.erase(id_);
  }
  turns_.freed_.notify_all();
}

// The set gets a copy of the id because the turn needs its own to erase later. A Turn can't be
// copied or moved; it is built directly in the caller's variable, so its destructor runs once per
// insert.
PhotoWriteTurns::Turn PhotoWriteTurns::take(std::string id) {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !busy_.contains(id); });
  busy_.insert(id);
  return Turn(*this, std::move(id));
}

Status write_ledger_file(const std::filesystem::path& file, std::string_view bytes) {
  return write_file_atomically(file, bytes, 0600);
}

PhotoLedger load_photo_ledger(const std::filesystem::path& data_dir, PathLookup lookup_paths, PhotoCacheLimits limits,
                              const LogLine& log) {
  PhotoLedger ledger;
  ledger.ledger_file = data_dir / "photos.json";
  ledger.apps_file = data_dir / "photo-apps.json";
  ledger.data_dir = data_dir;
  ledger.lookup_paths = std::move(lookup_paths);
  ledger.limits = limits;
  auto budget = std::make_shared<ReadBudget>(limits.byte_budget);
  ledger.volume_gate = std::make_shared<VolumeGate>(read_whole_file, std::move(budget));
  auto loaded = load_registry(ledger.ledger_file, log);
  ledger.registry = Guarded<PhotoRegistry>(std::move(loaded.registry));
  ledger.saves_refused = loaded.saves_refused;
  ledger.apps = Guarded<std::vector<AppEntry>>(load_apps(ledger.apps_file));
  ledger.prefetch = make_prefetch_cache(ledger.volume_gate,
                                        {.byte_budget = limits.byte_budget,
                                         .window = limits.read_ahead,
                                         .consumer_wait = limits.consumer_wait,
                                         .idle_reset = limits.idle_reset},
                                        {.log = log});
  return ledger;
}

// Shutdown comes before the wait so that the workers have been told to end. The wait is limited to
// 5 seconds, so a slow disk can't hold up the exit without end.
void stop_read_ahead(PhotoLedger& ledger) {
  if (!ledger.prefetch) return;
  shutdown_prefetch(*ledger.prefetch);
  wait_for_prefetch_workers(*ledger.prefetch, kReadAheadStopLimit);
}

std::optional<Record> find_photo(const PhotoLedger& ledger, std::string_view id) {
  return ledger.registry.with([&](const PhotoRegistry& registry) -> std::optional<Record> {
    const auto found = registry.find(std::string(id));
    if (found == registry.end()) return std::nullopt;
    return found->second;
  });
}

Status save_photo_registry(const PhotoLedger& ledger, const PhotoRegistry& registry) {
  if (ledger.saves_refused) return make_error("io", "photos.json could not be put aside at start");
  return ledger.write_file(ledger.ledger_file, serialize_photo_registry(registry));
}

Result<std::optional<Record>> replace_photo_record(PhotoLedger& ledger, const std::string& id, Record record) {
  return ledger.registry.with([&](PhotoRegistry& registry) -> Result<std::optional<Record>> {
    std::optional<Record> replaced;
    // `record` is passed as an lvalue: it is copied on insertion and left intact when the id
    // exists, so it can still be moved into the old entry below.
    auto [at, inserted] = registry.try_emplace(id, record);
    if (!inserted) {
      replaced = std::move(at->second);
      at->second = std::move(record);
    }
    if (auto saved = save_photo_registry(ledger, registry); !saved) return saved.error();
    return replaced;
  });
}

desktop_api::ApiReply io_error_reply(const Error& error) {
  // Every code but "disk_full" lands on 500, "not_found" and "too_large" included.
  return error.code == "disk_full" ? desktop_api::reply_error(507, "disk_full") : desktop_api::reply_error(500, "io");
}

Error file_error(int error_number) {
  return make_error(error_number == ENOSPC || error_number == EDQUOT ? "disk_full" : "io", std::strerror(error_number));
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return make_error("not_found", std::strerror(errno));
    return file_error(errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return file_error(errno);
  // The type and size come from the open descriptor, not the path, so they describe the very file
  // read below even if the path is replaced meanwhile.
  if (!S_ISREG(info.st_mode)) return make_error("not_found", std::string(kNotAFile));
  if (static_cast<std::uint64_t>(info.st_size) > kWholeFileLimit) return make_error("too_large");

  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    // Grows past the reported size only when the file grew meanwhile, and never past the limit.
    if (filled == bytes.size()) {
      // A full buffer at the limit doesn't tell whether the file ends here, so one more byte is
      // tried. A file of exactly 268,435,456 bytes gives 0 and is returned whole; one byte more
      // gives "too_large".
      if (bytes.size() >= kWholeFileLimit) {
        char probe;
        const auto more = ::read(fd.get(), &probe, 1);
        if (more < 0 && errno == EINTR) continue;
        if (more < 0) return file_error(errno);
        if (more > 0) return make_error("too_large");
        return bytes;
      }
      // The end shows only when a read returns 0, which needs free room. A 100 KiB file fills its
      // buffer, which doubles to 200 KiB before that last read; a reported size of 0 starts with
      // 64 KiB.
      bytes.resize(std::min<std::size_t>(kWholeFileLimit, std::max<std::size_t>(bytes.size() * 2, 64 * 1024)));
    }
    // Pieces the size of cat's, not one read of the whole: a cold disk then streams with the kernel's read-ahead,
    // where a single huge read came out at about half of cat's speed.
    const auto want = std::min(kWholeFilePiece, bytes.size() - filled);
    const auto got = ::read(fd.get(), bytes.data() + filled, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return file_error(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Cuts off the unused room, or the zero bytes left when the file shrank.
  bytes.resize(filled);
  return bytes;
}

}  // namespace quilmora::photos

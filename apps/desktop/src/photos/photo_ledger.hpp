#pragma once

// The ledger of original photo files: which file stands behind each photo id ("photos.json"), and the programs the
// user added for opening photos with ("photo-apps.json"). Loaded once at start; afterwards memory is the authority
// and every change is saved, under the registry's lock, before the change is answered.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/guarded.hpp"
#include "common/result.hpp"
#include "desktop_api/dispatch.hpp"
#include "platform/environment.hpp"

namespace quilmora::photos {

enum class StorageMode : std::uint8_t {
  Link,  // the user's own file, never deleted or moved by the shell
  Copy,  // a copy that the shell placed in its library folder and owns
};

struct Record {
  std::string path;
  StorageMode mode = StorageMode::Link;
  std::string name;
  std::uint64_t size = 0;
  // Milliseconds since 1970-01-01 UTC; 0 when unknown or earlier.
  std::int64_t mtime = 0;

  bool operator==(const Record&) const = default;
};

// Photo id to record, in ascending byte order of the id: the order of "photos.json".
using PhotoRegistry = std::map<std::string, Record>;

struct AppEntry {
  std::string id;
  std::string name;
  std::string path;

  bool operator==(const AppEntry&) const = default;
};

// What set-up hands the read machinery of the ledger.
struct PhotoCacheLimits {
  std::uint64_t byte_budget = 512ull * 1024 * 1024;
  std::size_t read_ahead = 24;
  std::chrono::seconds consumer_wait{120};
  std::chrono::seconds idle_reset{300};
};

// One piece of file work per disk volume, and the read-ahead cache (volume_gate.hpp, prefetch.hpp).
class VolumeGate;
class PrefetchCache;

// The real paths of the page files in the given slots of the page's file table, one answer per slot, in order.
using PathLookup = std::function<std::vector<Result<std::string>>(std::span<const std::uint32_t> slots)>;

// Puts a whole ledger file in place durably. Error codes "disk_full" and "io"; on failure the old file is whole.
using LedgerFileWriter = std::function<Status(const std::filesystem::path& file, std::string_view bytes)>;

// The production writer: "<file>.tmp", fsync, rename, folder fsync, mode 0600.
Status write_ledger_file(const std::filesystem::path& file, std::string_view bytes);

// Stores of an original one at a time for each photo id. An upload and a copy of one photo go through the same
// part file name, and two at once would unlink or rename the other's part file (a failed store, or a target holding
// the other's unfinished bytes).
class PhotoWriteTurns {
 public:
  // The id's turn, given back when dropped.
  class [[nodiscard]] Turn {
   public:
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn();

   private:
    friend class PhotoWriteTurns;
    Turn(PhotoWriteTurns& turns, std::string id) : turns_(turns), id_(std::move(id)) {}
    PhotoWriteTurns& turns_;
    std::string id_;
  };

  // Waits while another store of the same id runs.
  Turn take(std::string id);

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::set<std::string> busy_;
};

struct PhotoLedger {
  std::filesystem::path ledger_file;
  Guarded<PhotoRegistry> registry;
  std::filesystem::path apps_file;
  Guarded<std::vector<AppEntry>> apps;
  std::filesystem::path data_dir;
  PathLookup lookup_paths;
  std::shared_ptr<VolumeGate> volume_gate;
  std::shared_ptr<PrefetchCache> prefetch;
  PhotoCacheLimits limits;
  // Set at start when "photos.json" existed but could be neither read nor put aside: saving would destroy the only
  // copy of the user's ledger, so every save of the run fails with "io" and changes stay in memory.
  bool saves_refused = false;
  LedgerFileWriter write_file = write_ledger_file;
  std::shared_ptr<PhotoWriteTurns> write_turns = std::make_shared<PhotoWriteTurns>();
  // Where programs are looked up by name (xdg-open, the commands of desktop entries).
  platform::EnvironmentLookup environment = platform::process_environment();
};

// A line for the shell's log.
using LogLine = std::function<void(std::string_view)>;

// Reads both files of the data folder. Never fails: a missing file gives an empty ledger; a "photos.json" that
// exists but cannot be read or parsed is renamed aside ("photos.json.bad", else ".bad.1", ".bad.2" ...: an
// older aside file is never replaced); an unreadable "photo-apps.json" gives an empty list and stays as it is.
// Also makes the read machinery from the limits: the read budget, the volume gate with `read_whole_file` as its
// loader, and the read-ahead cache, whose workers' start lines go to `log` (kept for the ledger's life).
PhotoLedger load_photo_ledger(const std::filesystem::path& data_dir, PathLookup lookup_paths, PhotoCacheLimits limits,
                              const LogLine& log = {});

// At the end of the run: tells the read-ahead workers to end and waits a few seconds for them (a worker in a read
// finishes it first), so that none is still running when the process exits.
void stop_read_ahead(PhotoLedger& ledger);

// A copy of the id's record, taken under the registry lock; none for an unknown id.
std::optional<Record> find_photo(const PhotoLedger& ledger, std::string_view id);

// Writes the whole registry to the ledger file. The caller holds the registry lock across its change and this save,
// so saves never interleave. Error codes "disk_full" and "io".
Status save_photo_registry(const PhotoLedger& ledger, const PhotoRegistry& registry);

// Stores the record under the id and saves, under one hold of the lock. Gives the record it replaced. On a failed
// save the new record stays in memory and the next successful save writes it.
Result<std::optional<Record>> replace_photo_record(PhotoLedger& ledger, const std::string& id, Record record);

// The one mapping of a file error to a reply: 507 "disk_full" for a full disk or quota, 500 "io" otherwise.
desktop_api::ApiReply io_error_reply(const Error& error);

// The code of a failed system call: "disk_full" for ENOSPC and EDQUOT, "io" otherwise.
Error file_error(int error_number);

// Whole-file reads never allocate more than this, whatever size the file claims.
inline constexpr std::uint64_t kWholeFileLimit = 268'435'456;

// The detail of the "not_found" error of a path that exists but is not a regular file.
inline constexpr std::string_view kNotAFile = "not a file";

// All bytes of a regular file (links followed). Error codes: "not_found" for a missing file and for anything that
// is not a regular file, "too_large" past kWholeFileLimit bytes, "disk_full" or "io" for other failures. A file that
// grows or shrinks meanwhile gives what was read.
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace quilmora::photos

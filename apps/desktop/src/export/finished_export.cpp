#include "export/finished_export.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "app/server_state.hpp"
#include "desktop_api/folder_access.hpp"
#include "desktop_api/folder_registry.hpp"
#include "desktop_api/folder_write.hpp"
#include "export/export_errors.hpp"
#include "export/job_table.hpp"

namespace quilmora::exporting {
namespace {

// A finished job file as a request body for the folder writer's part-file copy.
class JobFileReader final : public server::ByteReader {
 public:
  explicit JobFileReader(UniqueFd file) : file_(std::move(file)) {}

  Result<std::size_t> read(std::span<std::byte> out) override {
    for (;;) {
      const auto got = ::read(file_.get(), out.data(), out.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return export_file_error(errno);
    }
  }

 private:
  UniqueFd file_;
};

// The folder writer's errors as the save answers them: a refused link is a bad path, a full disk stays, a gone
// folder is the folder's own "gone", anything else is "io".
Error save_failure(const Error& error) {
  switch (desktop_api::folder_error_kind(error)) {
    case desktop_api::FolderErrorKind::BadPath:
      return make_error("bad_path", error.detail);
    case desktop_api::FolderErrorKind::NotFound:
      return make_error("not_found", error.detail);
    case desktop_api::FolderErrorKind::Gone:
      return make_error(std::string(kFolderGone), error.detail);
    case desktop_api::FolderErrorKind::DiskFull:
      return make_error("disk_full", error.detail);
    default:
      return make_error("io", error.detail);
  }
}

// The job's bytes reach the disk before its name appears in the user's folder.
Status sync_file(const std::filesystem::path& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file || ::fsync(file.get()) != 0) return export_file_error(errno);
  return ok_status();
}

// Moves the finished file of a locked job to the target.
Status move_into_folder(DesktopApiState& desktop, const ExportJob& job, const desktop_api::FolderTarget& target) {
  const std::span<const std::string> parents(target.segments.data(), target.segments.size() - 1);
  auto folder = desktop_api::open_folder_beneath(target.handle.get(), parents, desktop_api::CreateFolders::Yes);
  if (!folder) return save_failure(folder.error());
  if (auto synced = sync_file(job.temporary); !synced) return synced;
  const auto& name = target.segments.back();
  if (::renameat(AT_FDCWD, job.temporary.c_str(), folder->get(), name.c_str()) == 0) {
    const UniqueFd readable(::openat(folder->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable) ::fsync(readable.get());
    return ok_status();
  }
  // Another volume, or anything else that keeps the rename from working: a copy through the part file.
  UniqueFd source(::open(job.temporary.c_str(), O_RDONLY | O_CLOEXEC));
  if (!source) return export_file_error(errno);
  JobFileReader body(std::move(source));
  if (auto copied = desktop_api::write_whole_file(desktop, target, body); !copied) return save_failure(copied.error());
  ::unlink(job.temporary.c_str());
  return ok_status();
}

}  // namespace

Status save_export_file(ExportState& state, DesktopApiState& desktop, std::string_view id, std::string_view folder_id,
                        std::string_view relative) {
  if (relative.empty()) return make_error("bad_path");
  auto found = find_export_job(state, id);
  if (!found) return found.error();
  auto& job = **found;
  {
    // Held across the move, so a read or splice of the same job waits and then finds it gone.
    std::lock_guard lock(job.lock);
    if (job.torn_down) return make_error("gone");
    if (!job.finished) return make_error("state");
    if (job.path_taken) return make_error("gone");
    auto target = desktop_api::resolve_folder_path(desktop, folder_id, relative);
    if (!target) return save_failure(target.error());
    if (auto moved = move_into_folder(desktop, job, *target); !moved) return moved;
    job.path_taken = true;
    job.torn_down = true;
  }
  take_export_job(state, id);
  return ok_status();
}

Result<FinishedFile> open_finished_export(ExportState& state, std::string_view id) {
  auto found = find_export_job(state, id);
  if (!found) return found.error();
  auto& job = **found;
  std::lock_guard lock(job.lock);
  if (job.torn_down) return make_error("gone");
  if (!job.finished) return make_error("state");
  if (job.path_taken) return make_error("gone");
  UniqueFd file(::open(job.temporary.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return export_file_error(errno);
  return FinishedFile{std::move(file), job.bytes_written};
}

Status splice_finished_job(ExportState& state, std::string_view id, std::uint64_t seq, std::string_view from) {
  if (id == from) return make_error("bad_request", "a job cannot take its own file");
  auto receiving = find_export_job(state, id);
  if (!receiving) return receiving.error();
  auto source = find_export_job(state, from);
  if (!source) return source.error();
  auto& job = **receiving;
  std::lock_guard lock(job.lock);
  if (job.torn_down) return make_error("gone");
  if (job.stored_error) return *job.stored_error;
  if (job.finished) return make_error("state");
  if (seq < job.next_seq || job.pending.contains(seq)) return make_error("dup_seq");
  std::filesystem::path taken;
  {
    // Only tried: two requests splicing two jobs into each other must not wait on each other.
    std::unique_lock source_lock((*source)->lock, std::try_to_lock);
    if (!source_lock.owns_lock()) return make_error("state", "the source job is busy");
    auto& from_job = **source;
    if (!from_job.finished || from_job.torn_down || from_job.path_taken) return make_error("state");
    taken = from_job.temporary;
    from_job.path_taken = true;
    from_job.torn_down = true;
  }
  take_export_job(state, from);
  return queue_export_chunk(state, job, seq, ExportChunk::file(std::move(taken)));
}

}  // namespace quilmora::exporting

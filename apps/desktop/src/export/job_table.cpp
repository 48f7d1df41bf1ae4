/*
 * Keeps the export jobs in a table and builds each job's temporary file from pieces that may
 * arrive out of order. A request finds its job under the table's mutex, lets go of that, and then
 * works under the job's own lock. Pieces wait in a map by sequence number until their turn comes,
 * and are then written at the current end of the file. Finishing needs that map to be empty, lays
 * the recorded patches over the written bytes and closes the file. Because a request can still
 * hold a job that has left the table, removal also marks the job torn down.
 */
#include "export/job_table.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "export/export_errors.hpp"

namespace quilmora::exporting {
namespace {

constexpr std::size_t kJobIdBytes = 12;
// A spliced file is copied through one buffer of this size, never loaded whole.
constexpr std::size_t kSpliceBuffer = 8192;

bool getrandom_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const auto got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

// End of file counts as failure here, since a read that keeps returning 0 would never fill the
// span.
bool urandom_bytes(std::span<std::uint8_t> out) {
  const UniqueFd device(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!device) return false;
  std::size_t filled = 0;
  while (filled < out.size()) {
    const auto got = ::read(device.get(), out.data() + filled, out.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

// Appends a spliced file at the end of the job's file; the spliced file is deleted whether the copy worked or not.
Result<std::uint64_t> copy_spliced_file(const ExportState& state, const ExportJob& job,
                                        const std::filesystem::path& path) {
  Result<std::uint64_t> outcome = std::uint64_t{0};
  {
    const UniqueFd source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
      outcome = export_file_error(errno);
    } else {
      std::array<std::uint8_t, kSpliceBuffer> buffer;
      std::uint64_t copied = 0;
      for (;;) {
        const auto got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        // A broken pipe counts as the end of the file.
        if (got == 0 || (got < 0 && errno == EPIPE)) break;
        if (got < 0) {
          outcome = export_file_error(errno);
          break;
        }
        const auto size = static_cast<std::size_t>(got);
        // The job's own count stays put during the copy, so the offset adds what this file has
        // written so far. With 100 bytes in the job and full reads, a 10000-byte file goes out as
        // 8192 bytes at 100 and 1808 at 8292.
        if (auto written = write_export_bytes(state, job.file.get(), buffer.data(), size, job.bytes_written + copied);
            !written) {
          outcome = written.error();
          break;
        }
        copied += size;
      }
      if (outcome) outcome = copied;
    }
  }
  ::unlink(path.c_str());
  return outcome;
}

// Writes every waiting piece whose turn has come, in order; under the job's lock.
Status flush_export_chunks(const ExportState& state, ExportJob& job) {
  // Looks the next number up afresh each round because the erase invalidates the iterator. With 3
  // and 4 waiting, the arrival of 2 writes 2, 3 and 4 and leaves the turn at 5.
  for (auto next = job.pending.find(job.next_seq); next != job.pending.end(); next = job.pending.find(job.next_seq)) {
    ExportChunk chunk = std::move(next->second);
    job.pending_bytes -= chunk.held_bytes();
    job.pending.erase(next);
    if (!job.file) {
      // The piece has already left the map, so it has to be dropped here.
      drop_export_chunk(chunk);
      return make_error("io", "the job's file is closed");
    }
    Result<std::uint64_t> written = std::uint64_t{0};
    if (const auto* data = std::get_if<ByteBuffer>(&chunk.content)) {
      const auto status = write_export_bytes(state, job.file.get(), data->data(), data->size(), job.bytes_written);
      written = status ? Result<std::uint64_t>(data->size()) : Result<std::uint64_t>(status.error());
    } else {
      written = copy_spliced_file(state, job, std::get<std::filesystem::path>(chunk.content));
    }
    if (!written) {
      // The failed piece is gone from the map and the turn has not advanced, so the sequence
      // cannot go on. Storing the error gives later requests the cause.
      job.stored_error = written.error();
      return written.error();
    }
    job.bytes_written += *written;
    ++job.next_seq;
  }
  return ok_status();
}

// The checks every request that would change a job starts with, under its lock.
Status check_open_job(const ExportJob& job) {
  // Tested first because the job may have been aborted or expired while the request waited for the
  // lock.
  if (job.torn_down) return make_error("gone");
  if (job.stored_error) return *job.stored_error;
  if (job.finished) return make_error("state");
  return ok_status();
}

}  // namespace

std::int64_t export_seconds(const ExportState& state) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(state.clock() - state.started).count();
  return elapsed < 0 ? 0 : elapsed;
}

std::string draw_job_id(const JobIdSource& strong, const JobIdSource& second) {
  std::array<std::uint8_t, kJobIdBytes> bytes{};
  if (!strong(bytes) && !second(bytes)) {
    // The last resort; the nanoseconds fill the low 64 of the 96 bits.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    auto nanoseconds = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    // A failed source may have filled part of the array, and the loop below sets only the first 8
    // of the 12 bytes.
    bytes.fill(0);
    // Lowest byte first: a count of 0x0102 gives 02 01 and then zeros.
    for (std::size_t i = 0; i < 8; ++i, nanoseconds >>= 8) bytes[i] = static_cast<std::uint8_t>(nanoseconds);
  }
  return to_hex(bytes);
}

Result<std::string> open_export_job(ExportState& state, const JobSpec& spec) {
  const std::int64_t now = export_seconds(state);
  const std::int64_t expiry = state.job_expiry.count();
  std::vector<std::shared_ptr<ExportJob>> expired;
  {
    // Expired jobs are only collected under this mutex. Taking a job's lock here would reverse the
    // lock order and could deadlock with a request that holds it.
    std::lock_guard lock(state.jobs->mutex);
    auto& jobs = state.jobs->jobs;
    for (auto it = jobs.begin(); it != jobs.end();) {
      // Added on the left: `now - expiry` would fall below zero in the first hour.
      if (it->second->last_use.load() + expiry < now) {
        // The comparison is strict: with an expiry of 3600, a job last used at 100 stays at 3700
        // and goes at 3701.
        expired.push_back(std::move(it->second));
        it = jobs.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& job : expired) {
    std::lock_guard lock(job->lock);
    job->torn_down = true;
    drop_export_job(*job);
  }

  auto id = draw_job_id(getrandom_bytes, urandom_bytes);
  create_folders(state.tmp_dir, 0700);
  auto path = state.tmp_dir / (id + ".tmp");
  // 0666 less the umask: a saved file is renamed into the user's folder with the mode any new file gets there.
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  // O_EXCL makes an id whose file already exists fail here, so two jobs cannot share one file.
  if (!file) return export_file_error(errno);
  auto job = std::make_shared<ExportJob>(id, spec, std::move(file), std::move(path), now);
  std::shared_ptr<ExportJob> replaced;
  {
    std::lock_guard lock(state.jobs->mutex);
    auto& entry = state.jobs->jobs[id];
    // Normally null, as the lookup has just created the entry. A displaced job is held until after
    // the mutex is released.
    replaced = std::move(entry);
    entry = std::move(job);
  }
  return id;
}

Result<std::shared_ptr<ExportJob>> find_export_job(ExportState& state, std::string_view id) {
  std::lock_guard lock(state.jobs->mutex);
  const auto found = state.jobs->jobs.find(std::string(id));
  if (found == state.jobs->jobs.end()) return make_error("gone");
  // Stamped under the mutex the expiry sweep also takes, so a sweep sees either the new time or
  // runs before the lookup.
  found->second->last_use.store(export_seconds(state));
  return found->second;
}

std::shared_ptr<ExportJob> take_export_job(ExportState& state, std::string_view id) {
  std::lock_guard lock(state.jobs->mutex);
  const auto found = state.jobs->jobs.find(std::string(id));
  if (found == state.jobs->jobs.end()) return nullptr;
  auto job = std::move(found->second);
  state.jobs->jobs.erase(found);
  return job;
}

Result<JobSpec> snapshot_export_job(ExportState& state, std::string_view id) {
  auto job = find_export_job(state, id);
  if (!job) return job.error();
  std::lock_guard lock((*job)->lock);
  return (*job)->spec;
}

Status queue_export_chunk(ExportState& state, ExportJob& job, std::uint64_t seq, ExportChunk chunk) {
  // Captures the piece by reference, so it may only be used before the piece is moved into the
  // map.
  auto refused = [&](Error error) -> Status {
    drop_export_chunk(chunk);
    return error;
  };
  if (auto open = check_open_job(job); !open) return refused(open.error());
  // With 5 next and 7 waiting, 4 and 7 are refused while 5, 6 and 8 pass.
  if (seq < job.next_seq || job.pending.contains(seq)) return refused(make_error("dup_seq"));
  // Only a piece that has to wait is held in memory; one whose turn it is goes straight to the file.
  if (seq != job.next_seq && job.pending_bytes + chunk.held_bytes() > state.pending_limit) {
    // The piece whose turn it is escapes the limit, because only its arrival can drain a full
    // queue.
    return refused(make_error("too_large", "too many bytes wait for an earlier piece"));
  }
  // Counted even for a piece written at once, since the flush subtracts every piece it takes out.
  job.pending_bytes += chunk.held_bytes();
  job.pending.emplace(seq, std::move(chunk));
  return flush_export_chunks(state, job);
}

Status submit_export_chunk(ExportState& state, std::string_view id, std::uint64_t seq, ExportChunk chunk) {
  auto job = find_export_job(state, id);
  if (!job) {
    drop_export_chunk(chunk);
    return job.error();
  }
  std::lock_guard lock((*job)->lock);
  return queue_export_chunk(state, **job, seq, std::move(chunk));
}

Status patch_export_file(ExportState& state, std::string_view id, std::uint64_t offset, ByteBuffer bytes) {
  auto found = find_export_job(state, id);
  if (!found) return found.error();
  auto& job = **found;
  std::lock_guard lock(job.lock);
  if (auto open = check_open_job(job); !open) return open;
  // Keeps the sum of offset and size from wrapping when the finish compares it with the file's
  // length.
  if (offset > UINT64_MAX - bytes.size()) return make_error("bad_request", "the patch ends beyond 64 bits");
  std::uint64_t recorded = 0;
  for (const auto& patch : job.patches) recorded += patch.bytes.size();
  if (recorded + bytes.size() > kPatchBytesLimit) return make_error("bad_request", "too many patch bytes");
  job.patches.push_back({offset, std::move(bytes)});
  return ok_status();
}

Result<std::uint64_t> finish_export_job(ExportState& state, std::string_view id) {
  auto found = find_export_job(state, id);
  if (!found) return found.error();
  auto& job = **found;
  std::lock_guard lock(job.lock);
  if (auto open = check_open_job(job); !open) return open.error();
  // Whatever could be written has been, so a piece still waiting means an earlier number never
  // came.
  if (!job.pending.empty()) return make_error("missing_seq");
  const auto patches = std::move(job.patches);
  job.patches.clear();
  if (!job.file) return make_error("io", "the job's file is closed");
  // Patches go in as recorded, so where two overlap the later one wins.
  for (const auto& patch : patches) {
    // A patch may only overwrite: in a file of 100 bytes, 4 bytes at 96 fit and 5 do not.
    if (patch.offset + patch.bytes.size() > job.bytes_written) return make_error("bad_request", "patch past the end");
    if (auto written = write_export_bytes(state, job.file.get(), patch.bytes.data(), patch.bytes.size(), patch.offset);
        !written) {
      return written.error();
    }
  }
  // A failed close can be the disk refusing the last bytes: the file is then not the one the page sent.
  if (::close(job.file.release()) != 0) {
    job.stored_error = export_file_error(errno);
    return *job.stored_error;
  }
  job.finished = true;
  return job.bytes_written;
}

Status set_job_color_table(ExportState& state, std::string_view id, std::shared_ptr<const ColorTable> table) {
  auto found = find_export_job(state, id);
  if (!found) return found.error();
  auto& job = **found;
  std::shared_ptr<const ColorTable> replaced;
  {
    std::lock_guard lock(job.lock);
    if (auto open = check_open_job(job); !open) return open;
    // Read before the pointer is moved away below; the table must not be null.
    job.input = table->input;
    // The old table is handed to a variable outside the block, so if this was its last owner it is
    // freed after the lock is released.
    replaced = std::exchange(job.color, std::move(table));
  }
  return ok_status();
}

void abort_export_job(ExportState& state, std::string_view id) {
  // Out of the table first, so no new request finds the job; the lock then waits for one already
  // at work.
  const auto job = take_export_job(state, id);
  if (!job) return;
  std::lock_guard lock(job->lock);
  job->torn_down = true;
  drop_export_job(*job);
}

Status write_export_bytes(const ExportState& state, int file, const std::uint8_t* data, std::size_t size,
                          std::uint64_t offset) {
  // A short write moves all three values on: if 60 of 100 bytes at offset 40 are taken, the next
  // call writes 40 at 100. Size 0 succeeds without a call.
  while (size > 0) {
    const auto written = state.write(file, data, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return export_file_error(errno);
    }
    // Retrying a write that takes nothing could loop forever.
    if (written == 0) return make_error("io", "the write made no progress");
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  return ok_status();
}

}  // namespace quilmora::exporting

#pragma once

// The job table and the assembly of job files: creating jobs (and dropping those idle for more than an hour),
// looking them up, queuing pieces and writing them in sequence order, patches, finishing and aborting. A write
// failure is stored in its job and answers every later request that would write.
//
// Lock order: a job's lock may be held while the jobs lock is taken, never the other way round.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "export/export_job.hpp"
#include "export/export_state.hpp"

namespace quilmora::exporting {

// Total bytes of the patches recorded in one job.
inline constexpr std::uint64_t kPatchBytesLimit = 1ull << 20;

// Whole seconds from the state's base instant to its clock's reading; 0 when the clock reads earlier.
std::int64_t export_seconds(const ExportState& state);

// 24 lower-case hexadecimal digits of 12 bytes from the strong source, else the second, else the time in
// nanoseconds since 1970 as a little-endian 96-bit number.
using JobIdSource = std::function<bool(std::span<std::uint8_t>)>;
std::string draw_job_id(const JobIdSource& strong, const JobIdSource& second);

// Drops the jobs idle for more than the expiry, then creates the temporary file and the job. "disk_full" or "io"
// when the file cannot be made.
Result<std::string> open_export_job(ExportState& state, const JobSpec& spec);

// The job under `id`, its last use stamped; "gone" for an unknown id.
Result<std::shared_ptr<ExportJob>> find_export_job(ExportState& state, std::string_view id);
// Removes `id` from the table; null when it was not there.
std::shared_ptr<ExportJob> take_export_job(ExportState& state, std::string_view id);
// The job's kind and parameters, read under its lock; no state check.
Result<JobSpec> snapshot_export_job(ExportState& state, std::string_view id);

// Under the job's lock: the checks of a new piece (torn down "gone", the stored error, finished "state", a
// sequence number written or waiting "dup_seq", more than the state's pending limit waiting "too_large"), then the
// piece waits and every piece whose turn has come is written. A refused piece is dropped.
Status queue_export_chunk(ExportState& state, ExportJob& job, std::uint64_t seq, ExportChunk chunk);

// find_export_job, then queue_export_chunk under the job's lock. The piece is consumed either way.
Status submit_export_chunk(ExportState& state, std::string_view id, std::uint64_t seq, ExportChunk chunk);

// Records bytes to be written at `offset` when the job finishes.
Status patch_export_file(ExportState& state, std::string_view id, std::uint64_t offset, ByteBuffer bytes);

// Writes the patches, closes the file and gives its length. A failed finish leaves the job open without patches.
Result<std::uint64_t> finish_export_job(ExportState& state, std::string_view id);

// Installs the job's colour table and its band input: "gone" for a torn-down job, its stored error, "state" once
// finished. Bands already being mapped keep the table they started with.
Status set_job_color_table(ExportState& state, std::string_view id, std::shared_ptr<const ColorTable> table);

// Takes the job out of the table and tears it down; unknown ids are ignored.
void abort_export_job(ExportState& state, std::string_view id);

// Writes all of `data` at `offset` through the state's write; "disk_full" or "io" on failure.
Status write_export_bytes(const ExportState& state, int file, const std::uint8_t* data, std::size_t size,
                          std::uint64_t offset);

}  // namespace quilmora::exporting

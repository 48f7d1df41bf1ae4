#pragma once

// One export job: an output file in "export-tmp" assembled from pieces that arrive in any order, each with a
// sequence number, and written strictly in that order. The table owns a reference; every request working on the
// job holds another, so a job taken out of the table is cleaned up when its last request ends.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/result.hpp"
#include "common/unique_fd.hpp"
#include "export/byte_buffer.hpp"
#include "export/color_table.hpp"
#include "export/tiff_strips.hpp"

namespace quilmora::exporting {

enum class JobKind : std::uint8_t { Jpeg, Tiff, File };

// The kind of a job with the parameters of its open request.
struct JobSpec {
  JobKind kind = JobKind::File;
  std::uint32_t width = 0;   // 1..65535 for jpeg and tiff
  std::uint32_t height = 0;  // 1..65535 for jpeg and tiff
  double quality = 1;        // jpeg: in (0, 1]
  int bits = 8;              // tiff: 8 or 16
  TiffCompression compression = TiffCompression::None;
  std::uint32_t rows_per_strip = 1;  // tiff: 1..4,294,967,295
};

// One piece of a job's file: bytes (an appended body or an encoded band), or the file of a finished job being
// spliced in, by path.
struct ExportChunk {
  std::variant<ByteBuffer, std::filesystem::path> content;

  static ExportChunk bytes(ByteBuffer data) { return {std::move(data)}; }
  static ExportChunk file(std::filesystem::path path) { return {std::move(path)}; }
  // Bytes held in memory while the piece waits.
  std::uint64_t held_bytes() const;
};

// Gives up a piece that was never written: bytes are freed, a spliced file is deleted (outcome ignored).
void drop_export_chunk(ExportChunk& chunk);

struct ExportPatch {
  std::uint64_t offset = 0;
  ByteBuffer bytes;
};

struct ExportJob {
  ExportJob(std::string id, JobSpec spec, UniqueFd file, std::filesystem::path temporary, std::int64_t now);
  ExportJob(const ExportJob&) = delete;
  ExportJob& operator=(const ExportJob&) = delete;
  // The last reference runs the teardown.
  ~ExportJob();

  const std::string id;
  // Every field below but `last_use` is read and written under `lock`.
  std::mutex lock;
  UniqueFd file;  // open until the job finishes or is torn down
  std::filesystem::path temporary;
  bool path_taken = false;  // the file was moved into a user folder or handed to another job
  JobSpec spec;
  std::shared_ptr<const ColorTable> color;
  BandInput input = BandInput::None;
  std::vector<ExportPatch> patches;
  std::uint64_t next_seq = 0;
  std::map<std::uint64_t, ExportChunk> pending;
  std::uint64_t pending_bytes = 0;  // held by the bytes pieces in `pending`
  std::uint64_t bytes_written = 0;
  // Once set, the answer to every later submit, patch, colour, band and finish of the job.
  std::optional<Error> stored_error;
  bool finished = false;
  bool torn_down = false;
  // Whole seconds since the table's base instant, stamped on every lookup without the lock.
  std::atomic<std::int64_t> last_use;
};

// The teardown, under the job's lock or on the last release: closes the file, deletes the temporary file unless
// it was taken, and drops every waiting piece (deleting spliced files). Safe to run twice.
void drop_export_job(ExportJob& job);

}  // namespace quilmora::exporting

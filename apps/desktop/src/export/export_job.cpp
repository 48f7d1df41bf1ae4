/*
 * Frees what a job and its waiting pieces hold, both in memory and on disk.
 */
#include "export/export_job.hpp"

#include <unistd.h>

namespace quilmora::exporting {

// A piece held as a path counts 0, since its bytes are on disk.
std::uint64_t ExportChunk::held_bytes() const {
  const auto* data = std::get_if<ByteBuffer>(&content);
  return data == nullptr ? 0 : data->size();
}

void drop_export_chunk(ExportChunk& chunk) {
  if (auto* path = std::get_if<std::filesystem::path>(&chunk.content)) {
    ::unlink(path->c_str());
  } else {
    std::get<ByteBuffer>(chunk.content) = {};
  }
}

ExportJob::ExportJob(std::string id_text, JobSpec job_spec, UniqueFd output, std::filesystem::path path,
                     std::int64_t now)
    : id(std::move(id_text)), file(std::move(output)), temporary(std::move(path)), spec(job_spec), last_use(now) {}

ExportJob::~ExportJob() { drop_export_job(*this); }

void drop_export_job(ExportJob& job) {
  job.file.reset();
  // Setting the flag first makes a second run skip the unlink. A job whose file was taken keeps
  // its hands off that path, which now belongs to someone else.
  if (!job.path_taken) {
    job.path_taken = true;
    ::unlink(job.temporary.c_str());
  }
  for (auto& [seq, chunk] : job.pending) drop_export_chunk(chunk);
  job.pending.clear();
  job.pending_bytes = 0;
}

}  // namespace quilmora::exporting

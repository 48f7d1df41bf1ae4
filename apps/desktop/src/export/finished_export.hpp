#pragma once

// What happens to a finished export: moved into a folder the user registered, streamed back to the page, or
// spliced into another job as one of its pieces (each page image of a PDF the shell assembles).

#include <cstdint>
#include <string_view>

#include "common/result.hpp"
#include "common/unique_fd.hpp"
#include "export/export_state.hpp"

namespace quilmora {
struct DesktopApiState;
}

namespace quilmora::exporting {

// Moves the finished file to `relative` below the registered folder `folder_id`, replacing a file there: an empty
// path is "bad_path" before the job is looked up; the job must be finished and still own its file ("gone",
// "state"); then the folder errors ("not_found", "bad_path", a gone folder) and the file errors. The file is
// synced before it is renamed into place and the folder after; when the rename fails (another volume) the bytes go
// through the target's part file. Every failure leaves the job finished, for another try; success takes it out of
// the table.
Status save_export_file(ExportState& state, DesktopApiState& desktop, std::string_view id, std::string_view folder_id,
                        std::string_view relative);

struct FinishedFile {
  UniqueFd file;
  std::uint64_t length = 0;
};

// The finished file opened for reading; the job stays as it is, and an abort during the stream deletes the file
// without breaking the stream. "gone", "state", "disk_full", "io".
Result<FinishedFile> open_finished_export(ExportState& state, std::string_view id);

// Queues the finished file of job `from` as piece `seq` of job `id` and ends job `from`: the same id is
// "bad_request", either unknown "gone", then the receiving job's checks, then a source that another request holds,
// that is not finished or whose file is gone is "state". A finished job is spliced once.
Status splice_finished_job(ExportState& state, std::string_view id, std::uint64_t seq, std::string_view from);

}  // namespace quilmora::exporting

#pragma once

// The "band" command: one horizontal band of RGBA pixels, read into a body slot (or, without a slot, into memory
// of its own once any claim is free), colour-mapped, compressed as the job's JPEG block rows or TIFF strips and
// queued as one piece of the job. Only the lookups, the state checks and the submission take the job's lock.

#include <cstdint>

#include "common/result.hpp"
#include "desktop_api/dispatch.hpp"
#include "export/export_job.hpp"

namespace quilmora {
struct ExportState;
}

namespace quilmora::exporting {

// Largest band input, in bytes.
inline constexpr std::uint64_t kBandBytesLimit = 268435456;

// The rows of a band must be whole blocks (8 rows for JPEG, rowsPerStrip for TIFF) starting on a block, except the
// image's last band, which may end inside one. "bad_request" otherwise, and for a file job.
Status check_band_rows(const JobSpec& spec, std::uint64_t y, std::uint64_t rows);

desktop_api::ApiReply band_command(ExportState& state, desktop_api::ApiRequest& request);

}  // namespace quilmora::exporting

/*
 * Wraps libjpeg so that its fatal errors come back as results instead of ending the process. A
 * decoder is made by reading the header, then started at a scale; after that columns may be
 * cropped, rows skipped, and rows read in small batches. The library's struct, its error hooks and
 * the jump buffer share one heap-allocated state, which keeps the pointers between them valid.
 * Each library call that can fail runs inside the guard macro, which is where an error exit lands.
 */
#include "photos/decode/jpeg_decoder.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace quilmora::photos {
namespace {

// Also the length of the row pointer array on the stack in read_rows.
constexpr std::uint32_t kRowsPerCall = 16;

// The library knows only the address of pub, which is cast back to the whole struct, so pub must
// stay the first member.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Cast back from its first member in the same way as the error manager.
struct ProgressMonitor {
  jpeg_progress_mgr pub;
  int max_scans;
};

// Replaces the default error exit, which would end the process. The library expects this hook
// never to return, and the jump buffer must belong to a guard that is still running.
[[noreturn]] void leave_library(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (a file cut in its data, for one) are not worth a line on standard error; the image decodes as far
// as it goes.
void stay_quiet(j_common_ptr) {}

// A small file can declare a great many scans, each costing a pass over the image, so decoding is
// abandoned once the limit is exceeded.
void count_scans(j_common_ptr info) {
  const auto* monitor = reinterpret_cast<ProgressMonitor*>(info->progress);
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > monitor->max_scans) leave_library(info);
}

}  // namespace

struct JpegDecoder::State {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ProgressMonitor progress{};
  bool created = false;
  bool started = false;
  int channels = 0;
};

// Runs libjpeg calls where an error exit can land. Nothing in `work` may own memory or need a destructor: a
// long jump skips them.
#define QMR_JPEG_GUARDED(state, work)                   \
  [&]() -> bool {                                       \
    if (setjmp((state).errors.jump) != 0) return false; \
    work;                                               \
    return true;                                        \
  }()

JpegDecoder::JpegDecoder() : state_(std::make_unique<State>()) {}

JpegDecoder::~JpegDecoder() {
  // When the header was never attempted there is no library object to destroy.
  if (state_->created) jpeg_destroy_decompress(&state_->info);
}

// Picks the smallest scale that still covers the target in both directions, so later resizing only
// shrinks. From 4000x3000 to 900x600, one eighth gives a width of 500, too small, while two
// eighths give 1000x750, so the answer is 2.
int dct_scale_eighths(std::uint32_t source_width, std::uint32_t source_height, std::uint32_t target_width,
                      std::uint32_t target_height) {
  for (const int eighths : {1, 2, 4}) {
    if (scaled_size(source_width, eighths) >= target_width && scaled_size(source_height, eighths) >= target_height) {
      return eighths;
    }
  }
  return 8;
}

Result<std::unique_ptr<JpegDecoder>> JpegDecoder::read_header(std::span<const std::uint8_t> bytes,
                                                              const JpegDecodeOptions& options) {
  std::unique_ptr<JpegDecoder> decoder(new JpegDecoder());
  State& s = *decoder->state_;
  s.info.err = jpeg_std_error(&s.errors.pub);
  // These overrides must follow jpeg_std_error, which fills in all the hooks.
  s.errors.pub.error_exit = leave_library;
  s.errors.pub.output_message = stay_quiet;
  s.progress.pub.progress_monitor = count_scans;
  s.progress.max_scans = options.max_scans;
  if (bytes.empty()) return make_error("unsupported", "empty file");

  // Creating the object clears the struct except for its error pointer, so the memory limit and
  // the source are set afterwards. The source keeps the pointer without copying, so the bytes must
  // stay alive as long as the decoder reads from them.
  const bool read = QMR_JPEG_GUARDED(s, {
    jpeg_create_decompress(&s.info);
    s.created = true;
    s.info.mem->max_memory_to_use = static_cast<long>(options.max_memory);
    jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK) return false;
  });
  if (!read) return make_error("unsupported", "no readable header");

  JpegHeader& header = decoder->header_;
  header.width = s.info.image_width;
  header.height = s.info.image_height;
  switch (s.info.num_components) {
    case 1:
      header.pixels = s.info.data_precision <= 8 ? JpegPixels::Grey8 : JpegPixels::Grey16;
      break;
    case 3:
      header.pixels = JpegPixels::Rgb;
      break;
    case 4:
      header.pixels = JpegPixels::Cmyk;
      break;
    default:
      header.pixels = JpegPixels::Other;
  }
  if (s.info.progressive_mode || s.info.comps_in_scan < s.info.num_components) {
    // Only a file of several scans can have too many; the monitor costs a single-scan decode a third more time.
    s.info.progress = &s.progress.pub;
    for (int c = 0; c < s.info.num_components; ++c) {
      const auto& component = s.info.comp_info[c];
      const auto round_up = [](std::uint64_t value, std::uint64_t step) { return (value + step - 1) / step * step; };
      // Files of several scans are held in memory as coefficients. Block counts are rounded up to
      // the sampling factor: 500 by 375 blocks at factors of 2 become 500 by 376, and at 64
      // coefficients of 2 bytes take 24,064,000 bytes.
      header.coefficient_bytes += round_up(component.width_in_blocks, component.h_samp_factor) *
                                  round_up(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 *
                                  sizeof(JCOEF);
    }
  }
  return decoder;
}

Status JpegDecoder::start(int eighths) {
  State& s = *state_;
  if (s.started) return make_error("unsupported", "started twice");
  s.info.scale_num = static_cast<unsigned>(eighths);
  s.info.scale_denom = 8;
  // Grey stays at one channel and everything else is requested as RGB; a colour space the library
  // cannot convert takes the error exit.
  s.info.out_color_space = header_.pixels == JpegPixels::Grey8 ? JCS_GRAYSCALE : JCS_RGB;
  // For a file of several scans this call reads all of them, so the scan limit usually strikes
  // here.
  const bool started = QMR_JPEG_GUARDED(s, { jpeg_start_decompress(&s.info); });
  if (!started) return make_error("unsupported", "cannot start decoding");
  s.started = true;
  s.channels = s.info.output_components;
  return ok_status();
}

// The library sets the output size while starting, so it is meaningful only after start, and a
// crop changes the width.
std::uint32_t JpegDecoder::output_width() const { return state_->info.output_width; }
std::uint32_t JpegDecoder::output_height() const { return state_->info.output_height; }
int JpegDecoder::channels() const { return state_->channels; }

Result<std::uint32_t> JpegDecoder::crop_columns(std::uint32_t first, std::uint32_t width) {
  State& s = *state_;
  if (!s.started || s.info.output_scanline != 0) return make_error("unsupported", "crop after the first row");
  // Summed in 64 bits so that a large first column cannot wrap past the check.
  if (width == 0 || std::uint64_t{first} + width > s.info.output_width) return make_error("bad_request", "crop");
  if (first == 0 && width == s.info.output_width) return first;
  JDIMENSION x = first;
  JDIMENSION w = width;
  // The library may move x left to a block boundary and widen w to match. The returned column is
  // the real start, so the caller finds its first wanted pixel at first minus that value.
  const bool cropped = QMR_JPEG_GUARDED(s, { jpeg_crop_scanline(&s.info, &x, &w); });
  if (!cropped) return make_error("unsupported", "cannot crop");
  return static_cast<std::uint32_t>(x);
}

Status JpegDecoder::skip_rows(std::uint32_t count) {
  State& s = *state_;
  if (!s.started) return make_error("unsupported", "not started");
  std::uint32_t skipped = 0;
  const bool done = QMR_JPEG_GUARDED(s, { skipped = jpeg_skip_scanlines(&s.info, count); });
  // Skipping fewer rows than asked would shift every row that follows, so it counts as a failure.
  if (!done || skipped != count) return make_error("unsupported", "cannot skip rows");
  return ok_status();
}

std::uint32_t JpegDecoder::next_row() const { return state_->info.output_scanline; }

Result<std::uint32_t> JpegDecoder::read_rows(std::uint8_t* out, std::uint32_t max_rows) {
  State& s = *state_;
  if (!s.started) return make_error("unsupported", "not started");
  const std::uint32_t left = s.info.output_height - s.info.output_scanline;
  // One call returns at most 16 rows, so callers loop: 40 remaining rows arrive as 16, 16 and 8,
  // then 0.
  const std::uint32_t wanted = std::min({max_rows, left, kRowsPerCall});
  // Uses the width after any crop; the buffer must hold this many bytes for each row wanted.
  const std::size_t stride = std::size_t{s.info.output_width} * static_cast<std::size_t>(s.channels);
  JSAMPROW rows[kRowsPerCall];
  for (std::uint32_t i = 0; i < wanted; ++i) rows[i] = out + i * stride;
  std::uint32_t done = 0;
  const bool read = QMR_JPEG_GUARDED(s, {
    while (done < wanted) {
      const auto got = jpeg_read_scanlines(&s.info, rows + done, wanted - done);
      // No progress ends the loop instead of spinning; the caller then gets the shorter count.
      if (got == 0) break;
      done += got;
    }
  });
  if (!read) return make_error("unsupported", "decoding failed");
  return done;
}

}  // namespace quilmora::photos

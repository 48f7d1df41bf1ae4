#include "photos/decode/preview.hpp"

#include <oneapi/tbb/parallel_pipeline.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "common/compute_pool.hpp"
#include "photos/decode/exif_orientation.hpp"
#include "photos/decode/icc_profile.hpp"
#include "photos/decode/orientation.hpp"
#include "photos/decode/resize.hpp"

namespace quilmora::photos {
namespace {

constexpr std::uint32_t kBatchRows = 16;
// Columns decoded beyond a crop on each side: the widest block of a JPEG at full scale.
constexpr std::uint32_t kCropSlack = 16;

std::size_t batches_in_flight() { return static_cast<std::size_t>(std::max(compute_arena().max_concurrency(), 1)) + 1; }

// Takes decoded rows [y, y + count); false stops the decode for want of memory.
using RowSink = std::function<bool(std::uint8_t* rows, std::uint32_t y, std::uint32_t count)>;

enum class SinkOrder { AnyOrder, InOrder };

// Decodes rows [first, end), handing each batch on while the next one decodes; rows above are passed over.
Status decode_through(JpegDecoder& decoder, std::uint32_t first, std::uint32_t end, SinkOrder order,
                      const RowSink& sink) {
  if (first > 0) {
    if (auto skipped = decoder.skip_rows(first); !skipped) return skipped.error();
  }
  const std::uint32_t height = end;
  const std::size_t stride = std::size_t{decoder.output_width()} * static_cast<std::size_t>(decoder.channels());
  const std::size_t tokens = batches_in_flight();
  std::vector<std::vector<std::uint8_t>> buffers(tokens, std::vector<std::uint8_t>(stride * kBatchRows));
  std::mutex free_mutex;
  std::vector<std::size_t> free_buffers;
  for (std::size_t i = 0; i < tokens; ++i) free_buffers.push_back(i);
  std::uint32_t next_row = first;
  std::optional<Error> failure;
  std::atomic<bool> sink_failed{false};

  struct Batch {
    std::size_t buffer = 0;
    std::uint32_t y = 0;
    std::uint32_t count = 0;
  };
  const auto give_back = [&](std::size_t buffer) {
    std::lock_guard lock(free_mutex);
    free_buffers.push_back(buffer);
  };
  const auto decode_batch = [&](tbb::flow_control& flow) -> Batch {
    // Rows the sink no longer takes are not decoded either.
    if (next_row >= height || sink_failed) {
      flow.stop();
      return {};
    }
    std::size_t buffer;
    {
      // One buffer per token, so one is always free here.
      std::lock_guard lock(free_mutex);
      buffer = free_buffers.back();
      free_buffers.pop_back();
    }
    auto rows = decoder.read_rows(buffers[buffer].data(), std::min(kBatchRows, height - next_row));
    if (!rows || *rows == 0) {
      failure = rows ? make_error("unsupported", "rows missing") : rows.error();
      give_back(buffer);
      flow.stop();
      return {};
    }
    const Batch batch{buffer, next_row, *rows};
    next_row += *rows;
    return batch;
  };
  const auto take = [&](const Batch& batch) {
    if (!sink_failed && !sink(buffers[batch.buffer].data(), batch.y, batch.count)) sink_failed = true;
    give_back(batch.buffer);
  };
  const auto mode = order == SinkOrder::InOrder ? tbb::filter_mode::serial_in_order : tbb::filter_mode::parallel;
  compute_arena().execute([&] {
    tbb::parallel_pipeline(tokens, tbb::make_filter<void, Batch>(tbb::filter_mode::serial_in_order, decode_batch) &
                                       tbb::make_filter<Batch, void>(mode, take));
  });
  if (sink_failed) return make_error("unsupported", "out of memory");
  if (failure) return *failure;
  return ok_status();
}

}  // namespace

PixelRect unturned_rect(PixelRect upright, std::uint32_t width, std::uint32_t height, int orientation) {
  const auto [x, y, w, h] = upright;
  switch (orientation) {
    case 2:
      return {width - x - w, y, w, h};
    case 3:
      return {width - x - w, height - y - h, w, h};
    case 4:
      return {x, height - y - h, w, h};
    case 5:
      return {y, x, h, w};
    case 6:
      return {y, height - x - w, h, w};
    case 7:
      return {width - y - h, height - x - w, h, w};
    case 8:
      return {width - y - h, x, h, w};
    default:
      return upright;
  }
}

Result<PreviewJob> PreviewJob::plan(std::span<const std::uint8_t> jpeg, const PreviewRequest& request,
                                    const JpegDecodeOptions& options) {
  PreviewJob job;
  job.orientation_ = exif_orientation(jpeg);
  const bool swaps = job.orientation_ >= 5;
  job.target_width_ = swaps ? request.height : request.width;
  job.target_height_ = swaps ? request.width : request.height;
  const PixelRect upright = request.crop.value_or(PixelRect{0, 0, request.width, request.height});
  if (upright.width == 0 || upright.height == 0 || std::uint64_t{upright.x} + upright.width > request.width ||
      std::uint64_t{upright.y} + upright.height > request.height) {
    return make_error("bad_request", "crop outside the image");
  }
  job.answer_width_ = upright.width;
  job.answer_height_ = upright.height;
  job.window_ = unturned_rect(upright, job.target_width_, job.target_height_, job.orientation_);

  auto decoder = JpegDecoder::read_header(jpeg, options);
  if (!decoder) return decoder.error();
  job.decoder_ = std::move(*decoder);
  const auto& header = job.decoder_->header();
  if (std::uint64_t{header.width} * header.height > kMaxSourcePixels) {
    return make_error("unsupported", "too many pixels");
  }
  // The decoder would refuse it too, but only after the decode memory had been waited for.
  if (header.coefficient_bytes > options.max_memory) return make_error("unsupported", "decoder memory");
  if (std::uint64_t{job.target_width_} > 2ull * header.width ||
      std::uint64_t{job.target_height_} > 2ull * header.height) {
    return make_error("bad_request", "more than twice the original");
  }

  switch (header.pixels) {
    case JpegPixels::Grey8:
      job.channels_ = 1;  // grey is not colour-managed
      break;
    case JpegPixels::Rgb: {
      job.channels_ = 3;
      std::optional<RgbProfile> source;
      if (const auto embedded = assemble_icc_profile(jpeg)) {
        source = parse_icc_profile(*embedded);
        if (!source) return make_error("unsupported", "unusable colour profile");
      } else {
        source = untagged_profile(request.untagged);
      }
      job.transform_ = build_color_transform(*source, request.space);
      break;
    }
    case JpegPixels::Grey16:
    case JpegPixels::Cmyk:
    case JpegPixels::Other:
      return make_error("unsupported", "pixel format");
  }

  job.eighths_ = dct_scale_eighths(header.width, header.height, job.target_width_, job.target_height_);
  const std::uint64_t channels = static_cast<std::uint64_t>(job.channels_);
  const std::uint64_t decoded_width = scaled_size(header.width, job.eighths_);
  const std::uint64_t decoded_height = scaled_size(header.height, job.eighths_);
  const bool resizes = decoded_width != job.target_width_ || decoded_height != job.target_height_;
  // The resizer holds the rows under one output row and a strip more, never the decoded image.
  const double stretch = std::max(static_cast<double>(decoded_height) / job.target_height_, 1.0);
  const std::uint64_t ring_rows = static_cast<std::uint64_t>(std::ceil(2 * stretch)) * 2 + 1 + 32;
  job.working_bytes_ = header.coefficient_bytes + batches_in_flight() * kBatchRows * decoded_width * channels +
                       std::uint64_t{job.answer_width_} * job.answer_height_ * 4;
  if (resizes) job.working_bytes_ += std::uint64_t{job.window_.width} * ring_rows * channels;
  return job;
}

Result<std::string> PreviewJob::render() {
  std::string answer;
  try {
    answer.assign(std::size_t{answer_width_} * answer_height_ * 4, '\xFF');
  } catch (const std::bad_alloc&) {
    return make_error("unsupported", "out of memory");
  }
  auto rendered =
      render_into({reinterpret_cast<std::uint8_t*>(answer.data()), answer.size()}, [](std::uint32_t) { return true; });
  if (!rendered) return rendered.error();
  return answer;
}

Status PreviewJob::render_into(std::span<std::uint8_t> out, const RowsReady& ready) {
  if (!decoder_) return make_error("unsupported", "rendered already");
  if (out.size() != std::size_t{answer_width_} * answer_height_ * 4) return make_error("unsupported", "answer size");
  try {
    if (auto started = decoder_->start(eighths_); !started) return started.error();
    if (decoder_->channels() != channels_) return make_error("unsupported", "channel count");
    auto* rgba = out.data();
    const auto c = static_cast<std::size_t>(channels_);
    const PixelRect window = window_;
    const std::size_t stride = std::size_t{window.width} * c;
    // Orientations 1 and 2 keep each row in its place; the others finish rows in another order.
    const bool in_order = orientation_ <= 2;
    std::atomic<bool> stopped{false};
    const auto tell = [&](std::uint32_t rows) {
      if (!stopped && !ready(rows)) stopped = true;
      return !stopped;
    };
    // Colour and orientation of finished rows of the window, a strip at a time: no whole RGB image is ever held.
    const auto finish_rows = [&](std::uint8_t* rows, std::uint32_t y, std::uint32_t count) {
      if (channels_ == 3) convert_color_run(transform_, {rows, stride * count});
      orient_rows(rows, y, count, window.width, window.height, channels_, orientation_, rgba);
      return true;
    };
    // Only the source columns the window needs are decoded, as far as the decoder's blocks allow. Chroma is
    // upsampled from the columns decoded, so the last ones at a cut differ from the whole decode's: a block more on
    // each side keeps them away from the needed ones.
    const auto crop_decode = [&](const PixelRect& needed) -> Result<std::uint32_t> {
      const std::uint32_t full = decoder_->output_width();
      const std::uint32_t first = needed.x > kCropSlack ? needed.x - kCropSlack : 0;
      const std::uint32_t end = std::min(full, needed.x + needed.width + kCropSlack);
      return decoder_->crop_columns(first, end - first);
    };

    Status decoded = ok_status();
    if (decoder_->output_width() == target_width_ && decoder_->output_height() == target_height_) {
      auto first_column = crop_decode(window);
      if (!first_column) return first_column.error();
      const std::size_t in_stride = std::size_t{decoder_->output_width()} * c;
      const std::size_t skip = std::size_t{window.x - *first_column} * c;
      // Batches finish in any order: the rows final from the top are those of the batches done without a gap.
      std::mutex done_mutex;
      std::map<std::uint32_t, std::uint32_t> done_apart;  // first row -> count, below a gap
      std::uint32_t done_rows = 0;
      decoded =
          decode_through(*decoder_, window.y, window.y + window.height, SinkOrder::AnyOrder,
                         [&](std::uint8_t* rows, std::uint32_t y, std::uint32_t count) {
                           // The window's columns moved to the rows' start, row by row from the top, so none is
                           // overwritten.
                           if (skip != 0 || in_stride != stride) {
                             for (std::uint32_t i = 0; i < count; ++i)
                               std::memmove(rows + i * stride, rows + i * in_stride + skip, stride);
                           }
                           finish_rows(rows, y - window.y, count);
                           if (!in_order) return true;
                           std::uint32_t reached = 0;
                           try {
                             std::lock_guard lock(done_mutex);
                             done_apart.emplace(y - window.y, count);
                             for (auto next = done_apart.begin(); next != done_apart.end() && next->first == done_rows;
                                  next = done_apart.erase(next)) {
                               done_rows += next->second;
                             }
                             reached = done_rows;
                           } catch (const std::bad_alloc&) {
                             return false;  // never thrown across the pool's threads
                           }
                           return tell(reached);
                         });
    } else {
      RowResizer resizer(decoder_->output_width(), decoder_->output_height(), target_width_, target_height_, channels_,
                         window);
      const PixelRect needed = resizer.source_needed();
      auto first_column = crop_decode(needed);
      if (!first_column) return first_column.error();
      resizer.set_input_columns(*first_column, decoder_->output_width());
      decoded = decode_through(*decoder_, needed.y, needed.y + needed.height, SinkOrder::InOrder,
                               [&](std::uint8_t* rows, std::uint32_t y, std::uint32_t count) {
                                 const auto finished = [&](std::uint8_t* out, std::uint32_t first, std::uint32_t n) {
                                   finish_rows(out, first - window.y, n);
                                 };
                                 if (!resizer.push_rows(rows, y, count, finished)) return false;
                                 return !in_order || tell(resizer.rows_out() - window.y);
                               });
    }
    decoder_.reset();
    if (stopped) return make_error("stopped", "the answer is no longer wanted");
    if (!decoded) return decoded.error();
    tell(answer_height_);
    return ok_status();
  } catch (const std::bad_alloc&) {
    return make_error("unsupported", "out of memory");
  }
}

}  // namespace quilmora::photos

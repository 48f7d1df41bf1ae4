#include "photos/decode/preview.hpp"

#include <oneapi/tbb/parallel_pipeline.h>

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

std::size_t batches_in_flight() { return static_cast<std::size_t>(std::max(compute_arena().max_concurrency(), 1)) + 1; }

// Decodes every row and filters each batch across while the next one decodes.
Status decode_through(JpegDecoder& decoder, RowResizer& resizer) {
  const std::uint32_t height = decoder.output_height();
  const std::size_t stride = std::size_t{decoder.output_width()} * static_cast<std::size_t>(decoder.channels());
  const std::size_t tokens = batches_in_flight();
  std::vector<std::vector<std::uint8_t>> buffers(tokens, std::vector<std::uint8_t>(stride * kBatchRows));
  std::mutex free_mutex;
  std::vector<std::size_t> free_buffers;
  for (std::size_t i = 0; i < tokens; ++i) free_buffers.push_back(i);
  std::uint32_t next_row = 0;
  std::optional<Error> failure;

  struct Batch {
    std::size_t buffer = 0;
    std::uint32_t y = 0;
    std::uint32_t count = 0;
  };
  const auto give_back = [&](std::size_t buffer) {
    std::lock_guard lock(free_mutex);
    free_buffers.push_back(buffer);
  };
  compute_arena().execute([&] {
    tbb::parallel_pipeline(
        tokens, tbb::make_filter<void, Batch>(tbb::filter_mode::serial_in_order, [&](tbb::flow_control& flow) -> Batch {
                  if (next_row >= height) {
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
                  auto rows = decoder.read_rows(buffers[buffer].data(), kBatchRows);
                  if (!rows || *rows == 0) {
                    failure = rows ? make_error("unsupported", "rows missing") : rows.error();
                    give_back(buffer);
                    flow.stop();
                    return {};
                  }
                  const Batch batch{buffer, next_row, *rows};
                  next_row += *rows;
                  return batch;
                }) & tbb::make_filter<Batch, void>(tbb::filter_mode::parallel, [&](const Batch& batch) {
                  resizer.take_rows(buffers[batch.buffer].data(), batch.y, batch.count);
                  give_back(batch.buffer);
                }));
  });
  if (failure) return *failure;
  return ok_status();
}

}  // namespace

Result<PreviewJob> PreviewJob::plan(std::span<const std::uint8_t> jpeg, const PreviewRequest& request,
                                    const JpegDecodeOptions& options) {
  PreviewJob job;
  job.orientation_ = exif_orientation(jpeg);
  const bool swaps = job.orientation_ >= 5;
  job.target_width_ = swaps ? request.height : request.width;
  job.target_height_ = swaps ? request.width : request.height;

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
  const std::uint64_t target = std::uint64_t{job.target_width_} * job.target_height_;
  const bool resizes = decoded_width != job.target_width_ || decoded_height != job.target_height_;
  job.working_bytes_ = header.coefficient_bytes + target * channels + target * 4;
  if (resizes) {
    job.working_bytes_ += batches_in_flight() * kBatchRows * decoded_width * channels +
                          std::uint64_t{job.target_width_} * decoded_height * channels;
  }
  return job;
}

Result<std::string> PreviewJob::render() {
  if (!decoder_) return make_error("unsupported", "rendered already");
  try {
    if (auto started = decoder_->start(eighths_); !started) return started.error();
    const std::uint32_t width = decoder_->output_width();
    const std::uint32_t height = decoder_->output_height();
    if (decoder_->channels() != channels_) return make_error("unsupported", "channel count");
    const std::size_t stride = std::size_t{target_width_} * static_cast<std::size_t>(channels_);
    std::vector<std::uint8_t> pixels(stride * target_height_);
    if (width == target_width_ && height == target_height_) {
      for (std::uint32_t y = 0; y < height;) {
        auto rows = decoder_->read_rows(pixels.data() + y * stride, height - y);
        if (!rows) return rows.error();
        if (*rows == 0) return make_error("unsupported", "rows missing");
        y += *rows;
      }
    } else {
      RowResizer resizer(width, height, target_width_, target_height_, channels_);
      if (auto decoded = decode_through(*decoder_, resizer); !decoded) return decoded.error();
      resizer.finish(pixels.data());
    }
    decoder_.reset();  // its whole-image store goes before the answer is made
    if (channels_ == 3) convert_colors(transform_, pixels);
    return apply_orientation(pixels, target_width_, target_height_, channels_, orientation_);
  } catch (const std::bad_alloc&) {
    return make_error("unsupported", "out of memory");
  }
}

}  // namespace quilmora::photos

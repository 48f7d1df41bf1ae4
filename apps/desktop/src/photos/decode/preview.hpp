#pragma once

// A preview of a JPEG original: decoded at a reduced scale, resized to exactly the asked size, converted to the
// canvas's colour space and turned upright, as RGBA. Knows nothing of HTTP or of where the bytes came from.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/result.hpp"
#include "photos/decode/color_transform.hpp"
#include "photos/decode/jpeg_decoder.hpp"
#include "photos/decode/resize.hpp"

namespace quilmora::photos {

struct PreviewRequest {
  std::uint32_t width = 0;  // of the upright answer
  std::uint32_t height = 0;
  DecodeSpace space = DecodeSpace::Srgb;     // sRGB or Display P3
  DecodeSpace untagged = DecodeSpace::Srgb;  // sRGB or Adobe RGB, for an RGB file without a profile
  // Only this part of the upright width x height image is answered, each pixel as in the whole answer.
  std::optional<PixelRect> crop;
};

// Where the part `upright` of an upright image lies in the stored image (width x height, before the EXIF
// orientation turns it).
PixelRect unturned_rect(PixelRect upright, std::uint32_t width, std::uint32_t height, int orientation);

// At most this many source pixels are decoded.
inline constexpr std::uint64_t kMaxSourcePixels = 400'000'000;

class PreviewJob {
 public:
  // Reads what the decode needs from the file and checks it. Errors: "unsupported" (not a readable 8-bit grey or
  // RGB JPEG, too many pixels, an unusable profile) and "bad_request" (more than twice the source in a dimension, a
  // crop that is empty or reaches outside the image).
  static Result<PreviewJob> plan(std::span<const std::uint8_t> jpeg, const PreviewRequest& request,
                                 const JpegDecodeOptions& options = {});

  // What decoding will hold besides the file: the decoder's whole-image store, rows, the resized image and the
  // answer.
  std::uint64_t working_bytes() const { return working_bytes_; }
  int orientation() const { return orientation_; }
  int scale_eighths() const { return eighths_; }

  // The answer's size: the crop's, else the request's.
  std::uint32_t answer_width() const { return answer_width_; }
  std::uint32_t answer_height() const { return answer_height_; }

  // The RGBA answer, answer_width() x answer_height() x 4 bytes. Error "unsupported" when decoding fails or memory runs
  // out.
  Result<std::string> render();

  // Told that upright rows [0, rows) of the answer are final; false stops the render.
  using RowsReady = std::function<bool(std::uint32_t rows)>;
  // Renders into `rgba` (answer_width() x answer_height() x 4 bytes, alpha already 255), telling `ready` as finished
  // rows reach down from the top: strip by strip where the orientation keeps the rows' order, else once at the end.
  // Errors as `render`'s, and "stopped" when `ready` stopped it.
  Status render_into(std::span<std::uint8_t> rgba, const RowsReady& ready);

 private:
  PreviewJob() = default;

  std::unique_ptr<JpegDecoder> decoder_;
  int orientation_ = 1;
  std::uint32_t target_width_ = 0;  // the decode size, before turning
  std::uint32_t target_height_ = 0;
  PixelRect window_;  // the part of the decode size answered, before turning
  std::uint32_t answer_width_ = 0;
  std::uint32_t answer_height_ = 0;
  int channels_ = 0;
  int eighths_ = 8;
  DecodeTransform transform_;
  std::uint64_t working_bytes_ = 0;
};

}  // namespace quilmora::photos

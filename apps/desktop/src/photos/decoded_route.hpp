#pragma once

// GET "/__desktop/photos/decoded": an original decoded, resized, colour-converted and turned upright, as raw RGBA.
// With cx, cy, cw and ch, only that rectangle of the upright w x h image is answered (X-Width and X-Height give its
// size), so that what a frame never shows is neither sent nor, where the decoder can skip it, decoded.
// Any answer but 200, or one cut short, tells the page to decode the photo itself. Large answers are sent as their
// rows are finished, from another thread.

#include <memory>
#include <string_view>

#include "photos/prefetch.hpp"
#include "photos/volume_gate.hpp"
#include "server/reply.hpp"

namespace quilmora::photos {

// What the route needs of the originals ledger.
struct DecodedPreviewServices {
  FindOriginal find_original;
  // Whole-file reads; its loader answers "too_large" for a file above 256 MiB on disk.
  std::shared_ptr<VolumeGate> gate;
  // May be empty: every request then reads the file itself.
  std::shared_ptr<PrefetchCache> prefetch;
};

// Answers above this many pixels are left to the page.
inline constexpr std::uint64_t kMaxAnswerPixels = 268'435'456;
// Originals above this size are read whole only when the read-ahead holds them already.
inline constexpr std::uint64_t kMaxWholeRead = 268'435'456;

server::Reply serve_decoded_preview(std::string_view query, const DecodedPreviewServices& services);

}  // namespace quilmora::photos

#include "photos/decoded_route.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "common/thread_name.hpp"

#include "photos/decode/markers.hpp"
#include "photos/decode/preview.hpp"
#include "photos/photo_id.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::photos {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

std::optional<DecodeSpace> space_param(std::string_view query, std::string_view name, std::string_view second,
                                       DecodeSpace second_space) {
  const auto value = server::query_param(query, name);
  if (!value || *value == "srgb") return DecodeSpace::Srgb;
  if (*value == second) return second_space;
  return std::nullopt;
}

// A whole number 0..65535, or nothing when missing or malformed.
std::optional<std::uint32_t> decoded_offset_param(std::string_view query, std::string_view name) {
  const auto value = server::query_param(query, name);
  if (!value || value->empty() || value->size() > 5) return std::nullopt;
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
  if (error != std::errc{} || end != value->data() + value->size() || number > 65535) return std::nullopt;
  return number;
}

// The part of the upright image asked for: all of cx, cy, cw and ch, or none of them for the whole image.
std::optional<std::optional<PixelRect>> decoded_crop_param(std::string_view query) {
  const bool any = server::query_param(query, "cx") || server::query_param(query, "cy") ||
                   server::query_param(query, "cw") || server::query_param(query, "ch");
  if (!any) return std::optional<PixelRect>{};
  const auto x = decoded_offset_param(query, "cx");
  const auto y = decoded_offset_param(query, "cy");
  const auto w = server::query_dimension(query, "cw");
  const auto h = server::query_dimension(query, "ch");
  if (!x || !y || !w || !h) return std::nullopt;
  return std::optional<PixelRect>{PixelRect{*x, *y, *w, *h}};
}

server::Reply failure(const Error& error) {
  return server::reply_error(error.code == "bad_request" ? 400 : 415, error.code);
}

// The original's bytes with what keeps them counted: a read-ahead lease or a read-budget permit.
struct SourceBytes {
  std::string bytes;
  PrefetchLease lease;
  BudgetPermit permit;
};

// One decode's answer, shared by the thread that renders it and the reader that sends it.
struct DecodedRender {
  std::mutex mutex;
  std::condition_variable changed;
  std::string answer;            // written by the render; its first `ready` bytes are final
  std::size_t ready = 0;         // under `mutex`
  bool finished = false;         // under `mutex`
  std::optional<Error> failure;  // under `mutex`
  std::atomic<bool> unwanted{false};
  // The render thread's alone once it runs: the file's bytes, the decode, and the reservation of the decode, then
  // of the answer until it has been sent.
  SourceBytes source;
  std::optional<PreviewJob> job;
  BudgetPermit working;
  std::size_t row_bytes = 0;
};

void render_decoded(DecodedRender& render) {
  set_current_thread_name("qmr-decode");
  auto rendered = render.job->render_into(
      {reinterpret_cast<std::uint8_t*>(render.answer.data()), render.answer.size()}, [&](std::uint32_t rows) {
        if (render.unwanted) return false;
        {
          std::lock_guard lock(render.mutex);
          render.ready = std::max(render.ready, std::size_t{rows} * render.row_bytes);
        }
        render.changed.notify_all();
        return true;
      });
  render.job.reset();
  render.source = SourceBytes{};
  // The answer stays counted until it has been sent: up to a gigabyte each, answers in flight add up.
  if (rendered) render.working.keep_only(render.answer.size());
  {
    std::lock_guard lock(render.mutex);
    if (!rendered) render.failure = rendered.error();
    render.finished = true;
  }
  render.changed.notify_all();
}

// Sends the answer's rows as they are finished, so that they travel to the page while the rows below them are
// still decoded and resized. The last byte waits for the render's end, so a failure found then still cuts the
// answer short. Dropping the reader stops the render and waits for its thread.
class DecodedStreamReader final : public server::ByteReader {
 public:
  DecodedStreamReader(std::shared_ptr<DecodedRender> render, std::jthread thread)
      : render_(std::move(render)), thread_(std::move(thread)) {}
  ~DecodedStreamReader() override { render_->unwanted = true; }  // the thread is joined next
  DecodedStreamReader(const DecodedStreamReader&) = delete;
  DecodedStreamReader& operator=(const DecodedStreamReader&) = delete;

  Result<std::size_t> read(std::span<std::byte> out) override {
    const std::size_t total = render_->answer.size();
    std::size_t available = 0;
    {
      std::unique_lock lock(render_->mutex);
      const auto sendable = [&] { return render_->finished ? total : std::min(render_->ready, total - 1); };
      render_->changed.wait(lock, [&] { return render_->finished || sendable() > sent_; });
      if (render_->failure) return *render_->failure;
      available = sendable();
    }
    const std::size_t count = std::min(out.size(), available - sent_);
    std::memcpy(out.data(), render_->answer.data() + sent_, count);
    sent_ += count;
    return count;
  }

 private:
  std::shared_ptr<DecodedRender> render_;
  std::jthread thread_;
  std::size_t sent_ = 0;
};

}  // namespace

server::Reply serve_decoded_preview(std::string_view query, const DecodedPreviewServices& services) {
  const auto width = server::query_dimension(query, "w");
  const auto height = server::query_dimension(query, "h");
  if (!width || !height) return server::reply_error(400, "bad_request");
  const auto space = space_param(query, "space", "display-p3", DecodeSpace::DisplayP3);
  const auto untagged = space_param(query, "untagged", "adobe-rgb", DecodeSpace::AdobeRgb);
  if (!space || !untagged) return server::reply_error(400, "bad_request");
  const auto crop = decoded_crop_param(query);
  if (!crop) return server::reply_error(400, "bad_request");
  if (!is_photo_id(server::query_param(query, "id").value_or(""))) return server::reply_error(400, "bad_request");
  const std::string id = *server::query_param(query, "id");

  const auto original = services.find_original(id);
  if (!original) return server::reply_error(404, "missing");
  // An answer this large would not fit the page's memory either way; the page then decodes the photo itself.
  const std::uint64_t answer_pixels =
      *crop ? std::uint64_t{(*crop)->width} * (*crop)->height : std::uint64_t{*width} * *height;
  if (answer_pixels > kMaxAnswerPixels) return server::reply_error(415, "unsupported");

  auto render = std::make_shared<DecodedRender>();
  SourceBytes& source = render->source;
  if (auto taken = services.prefetch ? take_prefetched(*services.prefetch, id) : std::nullopt) {
    source.bytes = std::move(taken->bytes);
    source.lease = std::move(taken->lease);
  } else {
    if (original->size > kMaxWholeRead) return server::reply_error(415, "unsupported");
    source.permit = acquire_read_budget(services.gate->budget(), original->size);
    auto read = read_on_volume(*services.gate, original->path);
    if (!read) {
      source.permit.release();
      // The record may be small while the file on disk grew past what is read whole.
      return read.error().code == "too_large" ? server::reply_error(415, "unsupported")
                                              : server::reply_error(404, "missing");
    }
    source.bytes = std::move(*read);
  }

  const auto& budget = services.gate->budget();
  JpegDecodeOptions options;
  options.max_memory = std::clamp<std::uint64_t>(budget->limit(), 256 * kMiB, 1024 * kMiB);
  auto job =
      PreviewJob::plan(byte_span(source.bytes), PreviewRequest{*width, *height, *space, *untagged, *crop}, options);
  if (!job) return failure(job.error());
  // Large decodes wait for room like large reads, instead of all taking their memory at once. The file's own
  // reservation joins this one, so that a request never waits for the bytes it holds itself.
  const std::uint64_t own = source.permit.bytes();
  source.permit.release();
  render->working = acquire_read_budget(budget, own + job->working_bytes());
  render->job.emplace(std::move(*job));
  const std::uint32_t answer_width = render->job->answer_width();
  const std::uint32_t answer_height = render->job->answer_height();
  render->row_bytes = std::size_t{answer_width} * 4;
  try {
    render->answer.assign(std::size_t{answer_width} * answer_height * 4, '\xFF');
  } catch (const std::bad_alloc&) {
    return server::reply_error(415, "unsupported");
  }

  std::jthread thread;
  try {
    thread = std::jthread([render] { render_decoded(*render); });
  } catch (const std::system_error&) {
    render_decoded(*render);  // no thread to be had: rendered here, and sent whole
  }
  bool finished = false;
  {
    // Sending starts with the first finished rows; a decode that fails before them is refused as before.
    std::unique_lock lock(render->mutex);
    render->changed.wait(lock, [&] { return render->finished || render->ready > 0; });
    finished = render->finished;
  }
  std::vector<server::HeaderPair> headers{{"Content-Type", "application/octet-stream"},
                                          {"Cache-Control", "no-store"},
                                          {"X-Width", std::to_string(answer_width)},
                                          {"X-Height", std::to_string(answer_height)}};
  if (finished) {
    if (thread.joinable()) thread.join();
    if (render->failure) return failure(*render->failure);
    // Small answers and turned photos are whole by now.
    auto reply = server::build_response(200, std::move(headers), std::move(render->answer));
    reply.hold = std::shared_ptr<BudgetPermit>(render, &render->working);
    return reply;
  }
  const auto length = render->answer.size();
  return server::reply_stream(200, std::move(headers), std::make_unique<DecodedStreamReader>(render, std::move(thread)),
                              length);
}

}  // namespace quilmora::photos

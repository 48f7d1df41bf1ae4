/*
 * Looks for a newer version and records the result in the shared Updater. check_for_update claims
 * the Checking phase under the mutex, fetches the feed with the mutex released, then takes it
 * again to turn the manifest entry into an offer, a withdrawal or an "offline" note. Since the
 * phase can change during the fetch, it is examined again afterwards. update_loop repeats this on
 * its own thread.
 */
#include "update/update_check.hpp"

#include <array>
#include <chrono>
#include <span>
#include <string>
#include <thread>

#include "common/utf8.hpp"
#include "context/product.hpp"
#include "update/update_client.hpp"
#include "update/update_manifest.hpp"

namespace quilmora {
namespace {

enum class FeedOutcome { Fetched, Failed, TooLarge };

struct Feed {
  FeedOutcome outcome = FeedOutcome::Failed;
  std::string body;
};

Feed fetch_feed(Updater& updater) {
  auto reply = update_http_client(updater).start({.method = "GET", .url = updater.feed_url});
  if (!reply || reply->head.status >= 400) return {};
  Feed feed;
  // One byte past the limit tells a manifest that is too long from one that fits exactly.
  std::array<std::byte, 16384> chunk;
  // A body of exactly the limit gets one more read, which returns 0 and ends the loop; a longer
  // one overshoots by at most one chunk.
  while (feed.body.size() <= kManifestByteLimit) {
    const auto got = reply->body->read(chunk);
    if (!got) return {};
    if (*got == 0) break;
    feed.body.append(reinterpret_cast<const char*>(chunk.data()), *got);
  }
  if (feed.body.size() > kManifestByteLimit) return {.outcome = FeedOutcome::TooLarge};
  // Invalid UTF-8 counts as a failed fetch, so it keeps an earlier offer instead of withdrawing
  // it.
  if (!is_valid_utf8(feed.body)) return {};
  feed.outcome = FeedOutcome::Fetched;
  return feed;
}

}  // namespace

void check_for_update(Updater& updater) {
  if (!updater.verifying_key) return;
  {
    std::lock_guard lock(updater.mutex);
    switch (updater.phase) {
      case UpdatePhase::Downloading:
      case UpdatePhase::Ready:
      case UpdatePhase::Checking:
        return;
      case UpdatePhase::Idle:
        updater.phase = UpdatePhase::Checking;
        break;
      // An offer or a failed download keeps its phase during the fetch; the code below needs the
      // Error phase to recognise a version that has already failed.
      case UpdatePhase::Available:
      case UpdatePhase::Error:
        break;
    }
  }

  const auto feed = fetch_feed(updater);

  {
    std::lock_guard lock(updater.mutex);
    if (updater.phase == UpdatePhase::Checking) updater.phase = UpdatePhase::Idle;
  }
  std::lock_guard lock(updater.mutex);
  // A download may have started while the feed was being fetched, and its phase and error must not
  // be overwritten.
  if (updater.phase == UpdatePhase::Downloading || updater.phase == UpdatePhase::Ready) return;
  if (feed.outcome == FeedOutcome::Failed) {
    updater.phase = updater.latest ? UpdatePhase::Available : UpdatePhase::Idle;
    updater.error = "offline";
    return;
  }
  // Stays empty for TooLarge, so an oversized manifest withdraws the offer just as a rejected
  // entry does.
  std::optional<UpdateManifestEntry> entry;
  // A manifest over the limit is refused whole: cut short, it would only fail as JSON, or as UTF-8 inside a
  // character, which would read as a network failure.
  if (feed.outcome == FeedOutcome::Fetched) entry = read_manifest_entry(feed.body);
  const UpdateAcceptance acceptance{
      .key = *updater.verifying_key,
      .site_origin = updater.site_origin,
      .running = parse_version(kVersion).value_or(Version{}),
      .copy = updater.installed_exe ? CopyKind::Installed : CopyKind::Manual,
  };
  updater.error.reset();
  if (!entry || !is_update_acceptable(*entry, acceptance)) {
    updater.phase = UpdatePhase::Idle;
    updater.latest.reset();
    return;
  }
  // A version whose download failed stays in Error when the feed names it again; a different
  // version becomes a fresh offer.
  if (updater.phase == UpdatePhase::Error && updater.latest && updater.latest->version == entry->version) {
    updater.error = "net";
  } else {
    updater.phase = UpdatePhase::Available;
  }
  updater.latest = std::move(*entry);
}

// The shared pointer is taken by value, so the updater lives as long as the thread that runs this
// loop.
void update_loop(std::shared_ptr<Updater> updater) {
  std::this_thread::sleep_for(std::chrono::seconds(8));
  for (;;) {
    check_for_update(*updater);
    std::this_thread::sleep_for(std::chrono::hours(6));
  }
}

}  // namespace quilmora

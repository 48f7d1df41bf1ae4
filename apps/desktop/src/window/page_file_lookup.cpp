/*
 * Turns files that the page holds in numbered slots into local paths, for a thread that blocks
 * while the window's loop does the asking. The waiting thread posts the lookup; on the loop each
 * slot is evaluated to an object handle, and that handle is asked for its file's path. The last
 * answer to arrive releases the handles and sends the whole list back through a channel. A slot
 * that fails gets an error in its own place, so the answers keep the order and number of the
 * slots.
 */
#include "window/page_file_lookup.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>

namespace quilmora {
namespace {

using nlohmann::json;

PathAnswers all_failed(std::size_t count, std::string_view code) {
  return PathAnswers(count, make_error(std::string(code)));
}

// The state of one lookup, touched only on the window's loop.
struct Lookup {
  PageCommand command;
  std::string group;
  std::string portal_folder;
  PathAnswers answers;
  std::size_t unanswered = 0;
  std::function<void(PathAnswers)> done;

  // Must run exactly once for each slot, in whatever order. With three slots the count goes 3, 2,
  // 1, 0, and only the call that reaches 0 goes on to release and finish.
  void record(std::size_t index, Result<std::string> answer) {
    answers[index] = std::move(answer);
    if (--unanswered > 0) return;
    // One release for the whole group, after the last answer; its own answer does not matter.
    command("Runtime.releaseObjectGroup", {{"objectGroup", group}}, [](const Result<json>&) {});
    done(std::move(answers));
  }
};

// The string at object/outer/inner; none when any step is missing or of another type.
std::optional<std::string> string_at(const json& object, std::string_view outer, std::string_view inner) {
  const auto first = object.find(outer);
  if (first == object.end() || !first->is_object()) return std::nullopt;
  const auto second = first->find(inner);
  if (second == first->end() || !second->is_string()) return std::nullopt;
  return second->get<std::string>();
}

bool usable_path(const json& reply, const std::string& portal_folder) {
  if (!reply.is_object()) return false;
  const auto path = reply.find("path");
  if (path == reply.end() || !path->is_string()) return false;
  const auto& text = path->get_ref<const std::string&>();
  if (text.empty() || text.front() != '/') return false;
  // An empty folder has to skip the prefix test, since every path starts with the empty string and
  // would be refused.
  return portal_folder.empty() || !text.starts_with(portal_folder);
}

void on_file_info(const std::shared_ptr<Lookup>& lookup, std::size_t index, const Result<json>& reply) {
  if (reply && usable_path(*reply, lookup->portal_folder)) {
    lookup->record(index, (*reply)["path"].get<std::string>());
  } else {
    lookup->record(index, make_error(std::string(kNoPath)));
  }
}

void on_evaluate_result(const std::shared_ptr<Lookup>& lookup, std::size_t index, const Result<json>& reply) {
  // A slot the page never filled throws, or gives no object.
  if (!reply || !reply->is_object() || reply->contains("exceptionDetails")) {
    return lookup->record(index, make_error(std::string(kPageUnavailable)));
  }
  const auto object_id = string_at(*reply, "result", "objectId");
  if (!object_id) return lookup->record(index, make_error(std::string(kPageUnavailable)));
  lookup->command("DOM.getFileInfo", {{"objectId", *object_id}},
                  [lookup, index](const Result<json>& info) { on_file_info(lookup, index, info); });
}

// Carries the answers from the loop to the waiting thread once; dropped without them, it says so.
struct Channel {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<PathAnswers> answers;
  bool dropped = false;
};

class Sender {
 public:
  explicit Sender(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  // Runs once the last callback holding the sender is gone. If none of them sent anything, this
  // wakes the waiting thread at once instead of leaving it to sit out the limit.
  ~Sender() {
    if (!channel_) return;
    std::lock_guard lock(channel_->mutex);
    channel_->dropped = true;
    channel_->changed.notify_all();
  }

  void send(PathAnswers answers) {
    if (!channel_) return;
    {
      std::lock_guard lock(channel_->mutex);
      channel_->answers = std::move(answers);
    }
    channel_->changed.notify_all();
    // Letting go of the channel makes a second send do nothing and keeps the destructor from
    // marking an answered lookup as dropped.
    channel_.reset();
  }

 private:
  std::shared_ptr<Channel> channel_;
};

}  // namespace

std::string next_path_group() {
  // A fresh name for each lookup keeps the release of one group from taking the handles of another
  // that is still running.
  static std::atomic<std::uint64_t> counter{0};
  return "quilmora-paths-" + std::to_string(counter++);
}

void lookup_dropped_file_paths(const PageCommand& command, std::vector<std::uint32_t> slots, std::string portal_folder,
                               std::function<void(PathAnswers)> done) {
  // Without slots no reply would ever bring the count to zero, so `done` has to be called here.
  if (slots.empty()) return done({});
  auto lookup = std::make_shared<Lookup>();
  lookup->command = command;
  lookup->group = next_path_group();
  lookup->portal_folder = std::move(portal_folder);
  lookup->answers = all_failed(slots.size(), kPageUnavailable);
  // Set to the full number before the first command goes out: a reply may come while the loop
  // below is still sending, and must not finish the lookup early.
  lookup->unanswered = slots.size();
  lookup->done = std::move(done);
  // Every slot at once; the replies may come back in any order.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    command(
        "Runtime.evaluate",
        {{"expression", "window.__quilmoraFiles[" + std::to_string(slots[i]) + "]"}, {"objectGroup", lookup->group}},
        [lookup, i](const Result<json>& reply) { on_evaluate_result(lookup, i, reply); });
  }
}

PageFileLookup::PageFileLookup(std::string portal_folder, std::chrono::milliseconds limit)
    : portal_folder_(std::move(portal_folder)), limit_(limit) {}

void PageFileLookup::attach(Post post, PageCommand command) {
  std::lock_guard lock(mutex_);
  window_ = Window{std::move(post), std::move(command)};
}

void PageFileLookup::detach() {
  std::lock_guard lock(mutex_);
  window_.reset();
}

// Blocks for up to the limit, so it must not be called on the loop that has to run the posted
// work.
PathAnswers PageFileLookup::request_file_paths(std::span<const std::uint32_t> slots) {
  if (slots.empty()) return {};
  std::optional<Window> window;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the lock is free during the wait: a detach need not wait for the lookup, and
    // the copied callbacks outlive it.
    window = window_;
  }
  if (!window) return all_failed(slots.size(), kPageUnavailable);

  auto channel = std::make_shared<Channel>();
  auto sender = std::make_shared<Sender>(channel);
  window->post([command = window->command, sender, list = std::vector<std::uint32_t>(slots.begin(), slots.end()),
                portal = portal_folder_]() mutable {
    lookup_dropped_file_paths(command, std::move(list), std::move(portal),
                              [sender](PathAnswers answers) { sender->send(std::move(answers)); });
  });
  // Gives up this thread's own share. While it was held, a discarded task could not trigger the
  // sender's destructor, and the wait would last the full limit.
  sender.reset();

  std::unique_lock lock(channel->mutex);
  const bool answered =
      channel->changed.wait_for(lock, limit_, [&] { return channel->answers.has_value() || channel->dropped; });
  // A dropped lookup gets the same error as one that ran out of time. An answer that comes later
  // still lands in a live channel, because the sender shares ownership of it.
  if (!answered || !channel->answers) return all_failed(slots.size(), kLookupTimedOut);
  return std::move(*channel->answers);
}

}  // namespace quilmora

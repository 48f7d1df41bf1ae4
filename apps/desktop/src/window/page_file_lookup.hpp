#pragma once

// The real paths of files the page holds: the page puts its File objects into `window.__quilmoraFiles` at numbered
// slots, and the shell asks the browser, over the main window's DevTools session, which file on disk stands behind
// each one. The protocol half runs on the window's event loop; the asking request thread waits for its answers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace quilmora {

// Failures of one slot. The first two concern the call or the page and are worth one more try; "no_path" is final:
// the file object was reached but has no usable path.
inline constexpr std::string_view kLookupTimedOut = "timed_out";
inline constexpr std::string_view kPageUnavailable = "page_unavailable";
inline constexpr std::string_view kNoPath = "no_path";

using PathAnswers = std::vector<Result<std::string>>;

// One DevTools command on the page's session; `reply` runs on the window's loop with the command's result.
using PageCommand = std::function<void(std::string_view method, nlohmann::json params,
                                       std::function<void(const Result<nlohmann::json>&)> reply)>;

// The object group of the next lookup: "quilmora-paths-" and a process-wide count from 0.
std::string next_path_group();

// On the window's loop: evaluates every slot at once, asks for the file behind each object, and after the last
// answer releases the lookup's object group and hands `done` one answer per slot, in slot order. Paths under
// `portal_folder` (the document portal's, which vanish with the sandbox's grant) count as no path.
void lookup_dropped_file_paths(const PageCommand& command, std::vector<std::uint32_t> slots, std::string portal_folder,
                               std::function<void(PathAnswers)> done);

// The blocking half, which the ledger holds as its path lookup. Without a main window every slot is
// "page_unavailable"; when no answers come within the limit every slot is "timed_out" and late answers are dropped.
class PageFileLookup {
 public:
  using Post = std::function<void(std::function<void()>)>;

  explicit PageFileLookup(std::string portal_folder, std::chrono::milliseconds limit = std::chrono::seconds(15));

  // The main window's loop and page, once the window exists; detached when it ends.
  void attach(Post post, PageCommand command);
  void detach();

  PathAnswers request_file_paths(std::span<const std::uint32_t> slots);

 private:
  struct Window {
    Post post;
    PageCommand command;
  };
  const std::string portal_folder_;
  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::optional<Window> window_;
};

}  // namespace quilmora

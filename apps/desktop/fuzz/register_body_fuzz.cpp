// The "register" body as the page sends it, through the route with a stand-in page: any bytes are refused cleanly
// or answered once per item, in order; the stand-in's files do not exist, so nothing is ever stored.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/server_state.hpp"
#include "desktop_api/request_body.hpp"
#include "photos/store_routes.hpp"

namespace {

// The page's answers by slot: both kinds of failure worth a retry, a final one, and paths of files that are not
// there, one of them not UTF-8.
struct StandInPage {
  int calls = 0;
  std::vector<std::vector<std::uint32_t>> asked;

  std::vector<quilmora::Result<std::string>> answer(std::span<const std::uint32_t> slots) {
    ++calls;
    asked.emplace_back(slots.begin(), slots.end());
    std::vector<quilmora::Result<std::string>> answers;
    for (const auto slot : slots) {
      switch (slot % 5) {
        case 0:
          answers.push_back(quilmora::make_error("timed_out"));
          break;
        case 1:
          answers.push_back(quilmora::make_error(calls == 1 ? "page_unavailable" : "no_path"));
          break;
        case 2:
          answers.push_back(quilmora::make_error("no_path"));
          break;
        case 3:
          answers.push_back("/nonexistent-quilmora/IMG_" + std::to_string(slot) + ".JPG");
          break;
        default:
          answers.push_back(std::string("/nonexistent-quilmora/\xff.jpg"));
          break;
      }
    }
    return answers;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quilmora::DesktopApiState state;
  StandInPage page;
  state.photos.data_dir = "/nonexistent-quilmora/data";
  state.photos.lookup_paths = [&page](std::span<const std::uint32_t> slots) { return page.answer(slots); };

  const auto body = quilmora::desktop_api::parse_json_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!body) return 0;
  const auto reply = quilmora::photos::register_route(state.photos, state, *body);
  if (reply.status == 400 || reply.status == 413) return 0;
  if (reply.status != 200 || !reply.ordered_body || page.calls > 2) __builtin_trap();

  // One answer per item, in order, and "none" for all: no file behind any slot exists.
  const auto& items = (*body)["items"];
  const auto& results = (*reply.ordered_body)["results"];
  if (!results.is_array() || results.size() != items.size()) __builtin_trap();
  std::set<std::string> ids;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto id = items[i]["id"].get<std::string>();
    if (results[i]["id"].get<std::string>() != id || results[i]["stored"].get<std::string>() != "none") {
      __builtin_trap();
    }
    ids.insert(id);
  }
  // One slot per photo id in the first lookup; the retry asks only again.
  if (page.calls > 0 && page.asked[0].size() != ids.size()) __builtin_trap();
  if (page.calls == 2 && page.asked[1].size() > page.asked[0].size()) __builtin_trap();
  if (state.photos.registry.with([](const quilmora::photos::PhotoRegistry& r) { return !r.empty(); })) __builtin_trap();
  return 0;
}

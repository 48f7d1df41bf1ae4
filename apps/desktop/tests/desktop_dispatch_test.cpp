/*
 * Sends requests through the desktop API dispatcher and checks which status and body come back,
 * and whether the request's body was read on the way. A large table crosses the Run, Install and
 * Uninstall modes with methods and routes; every row gets a fresh state, while the data folder and
 * settings path are shared. The later tests call the helpers directly: read_json_body at its size
 * and depth limits, and the readers that take a flag or a dialog title.
 */
#include "desktop_api/dispatch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/server_state.hpp"
#include "desktop_api/request_body.hpp"
#include "support/api_request.hpp"
#include "temp_folder.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::api_request;
using testing_support::BodyOptions;
using testing_support::call;
using testing_support::TempFolder;

// One request and its expected answer. sub_route holds the route's name and, after a question
// mark, its query.
struct RouteCase {
  LaunchMode mode;
  std::string method;
  std::string sub_route;
  std::string body;
  int status;
  json reply;  // null: only the status is checked
};

TEST(DesktopDispatch, RouteAndLaunchModeTable) {
  const json not_found = {{"error", "not_found"}};
  const json not_allowed = {{"error", "method_not_allowed"}};
  // Also used after each call to recognise answers that must have been given without reading the
  // body.
  const json wrong_mode = {{"ok", false}, {"reason", "mode"}};
  const auto run = LaunchMode::Run;
  const auto install = LaunchMode::Install;
  const auto uninstall = LaunchMode::Uninstall;
  // A known name with the wrong method gives 405 and an unknown name 404. photos/decoded gives 405
  // to GET and POST alike, as the dispatcher does not serve it. A route that a launch mode may not
  // reach gives 404, as if it did not exist, while an action meant for another mode gives 409.
  const std::vector<RouteCase> cases{
      // Names match whole and byte for byte; the query never routes.
      {run, "GET", "info", "", 200, nullptr},
      {run, "GET", "info?x=1&y", "", 200, nullptr},
      {run, "GET", "info/", "", 404, not_found},
      {run, "GET", "INFO", "", 404, not_found},
      {run, "GET", "in%66o", "", 404, not_found},
      {run, "HEAD", "info", "", 405, not_allowed},
      {run, "get", "info", "", 405, not_allowed},
      {run, "GET", "", "", 404, not_found},
      {run, "GET", "nothing", "", 404, not_found},
      {run, "POST", "fonts", "", 405, not_allowed},
      {run, "GET", "quit", "", 405, not_allowed},
      {run, "PUT", "settings", "{}", 405, not_allowed},
      // Router-served byte routes and the command families.
      {run, "POST", "photos/decoded", "", 405, not_allowed},
      {run, "GET", "photos/decoded", "", 405, not_allowed},
      {run, "GET", "photos/file", "", 405, not_allowed},
      {run, "POST", "export/read", "", 405, not_allowed},
      {run, "POST", "export/nothing", "", 404, not_found},
      {run, "GET", "export/open", "", 405, not_allowed},
      {run, "POST", "photos/ab", "", 404, not_found},
      {run, "POST", "photos/abcdefghijkl", "", 404, not_found},
      {run, "POST", "photos/nothing", "", 404, not_found},
      {run, "GET", "photos/status", "", 405, not_allowed},
      {run, "GET", "photos/apps/add", "", 405, not_allowed},
      {run, "GET", "photos/summary", "", 200, nullptr},
      {run, "POST", "photos/summary", "", 405, not_allowed},
      {run, "GET", "photos/summar", "", 404, not_found},
      {run, "POST", "export/finish?job=abc", "", 404, {{"error", "gone"}}},
      {run, "POST", "export/finish", "", 400, {{"error", "bad_request"}}},
      // Folder routes: the dispatcher's own checks.
      {run, "POST", "folders/write?id=x&off=12x", "", 400, {{"error", "bad_request"}}},
      {run, "POST", "folders/write?id=x&rel=a.jpg&off=", "", 404, not_found},
      {run, "POST", "folders/remove?id=x", "", 400, {{"error", "bad_path"}}},
      {run, "POST", "folders/pick", "not json", 200, {{"cancelled", true}}},
      {run, "GET", "folders/pick", "", 405, not_allowed},
      // Update and install routes in the main window.
      {run, "POST", "install/run", "{\"desktopShortcut\":true}", 409, wrong_mode},
      {run, "POST", "install/uninstall", "{\"removeData\":true}", 409, wrong_mode},
      {run, "POST", "install/quit", "", 409, wrong_mode},
      {run, "GET", "install/run", "", 405, not_allowed},
      {run, "POST", "install/mode", "", 405, not_allowed},
      {run, "POST", "install/", "", 404, not_found},
      {run, "POST", "install/other", "", 404, not_found},
      {run, "POST", "update", "", 405, not_allowed},
      {run, "GET", "update/check", "", 405, not_allowed},
      {run, "GET", "update/apply", "", 405, not_allowed},
      {run, "POST", "update/other", "", 404, not_found},
      {run, "POST", "update/start", "", 409, {{"ok", false}, {"reason", "no_update"}}},
      // The setup window reaches only the settings, info, install, photos and export routes.
      {install, "GET", "fonts", "", 404, not_found},
      {install, "GET", "machine", "", 404, not_found},
      {install, "GET", "update", "", 404, not_found},
      {install, "POST", "update/check", "", 404, not_found},
      {install, "POST", "busy", "{\"exporting\":true}", 404, not_found},
      {install, "GET", "folders/status?id=x", "", 404, not_found},
      {install, "GET", "settings", "", 200, json::object()},
      {install, "GET", "info", "", 200, nullptr},
      {install, "GET", "install/mode", "", 200, nullptr},
      {install, "POST", "install/uninstall", "{\"removeData\":true}", 409, wrong_mode},
      {install, "POST", "install/run", "{\"desktopShortcut\":1}", 400, {{"ok", false}, {"reason", "bad_request"}}},
      {install, "POST", "install/quit", "", 200, {{"ok", true}}},
      {install, "GET", "photos/apps", "", 200, {{"apps", json::array()}}},
      {install, "GET", "photos/summary", "", 200, nullptr},
      {install, "POST", "export/abort?job=x", "", 200, {{"ok", true}}},
      {uninstall, "POST", "install/run", "{\"desktopShortcut\":true}", 409, wrong_mode},
      {uninstall, "POST", "install/uninstall", "{}", 400, {{"ok", false}, {"reason", "bad_request"}}},
      {uninstall, "GET", "info", "", 200, nullptr},
      {uninstall, "GET", "fonts", "", 404, not_found},
  };

  TempFolder folder;
  for (const auto& c : cases) {
    DesktopApiState state;
    state.install.mode = c.mode;
    state.install.data_dir = folder.path();
    // The folder starts empty and the only PUT to settings is refused; the empty object expected
    // from GET settings in the setup window relies on that.
    state.settings_file = folder / "settings.json";
    int exits = 0;
    state.request_exit = [&] { ++exits; };
    bool touched = false;
    const auto reply = call(state, c.method, c.sub_route, c.body, BodyOptions{.touched = &touched});
    const auto label = std::to_string(static_cast<int>(c.mode)) + " " + c.method + " " + c.sub_route;
    EXPECT_EQ(reply.status, c.status) << label;
    if (!c.reply.is_null()) {
      // Some handlers answer with an ordered body; dumping and parsing it again gives a plain
      // json, so the order of keys does not affect the comparison.
      EXPECT_EQ(reply.ordered_body ? json::parse(reply.ordered_body->dump()) : reply.body, c.reply) << label;
    }
    // Routing failures never read the body; the action routes of the wrong mode answer before reading it.
    if (reply.status == 404 || reply.status == 405 || reply.body == wrong_mode) {
      // This takes in 404 answers from handlers too, such as the unknown export job answered with
      // gone.
      EXPECT_FALSE(touched) << label;
    }
    // Only an accepted install/quit may ask the program to exit, and just once; the same route
    // refused in the main window must not.
    EXPECT_EQ(exits, c.sub_route == "install/quit" && reply.status == 200 ? 1 : 0) << label;
  }
}

TEST(DesktopDispatch, PathOutsideThePrefixIsNotFound) {
  DesktopApiState state;
  auto request = api_request("GET", "info");
  // The path begins like the prefix but lacks the slash before the route's name, so comparing only
  // the leading letters would wrongly let it through.
  request.path = "/__desktopinfo";
  EXPECT_EQ(dispatch_desktop_api(std::move(request), state).status, 404);
}

TEST(ReadJsonBody, LimitsAndFailures) {
  // The text around the filler is 8 bytes, six before it and two after, so the whole body is
  // exactly as long as the limit.
  const std::string exact = "{\"k\":\"" + std::string(kJsonBodyLimit - 8, 'x') + "\"}";
  ASSERT_EQ(exact.size(), kJsonBodyLimit);
  struct Case {
    const char* what;
    std::string body;
    BodyOptions options;
    bool parses;
  };
  // Stays false only if the declared length alone is enough to refuse the body.
  bool touched_declared_long = false;
  // An undeclared length cannot be refused beforehand, so reading stops at the limit; that cuts
  // off the closing quote and brace, and the rest fails to parse. The row with 300 brackets is a
  // failing case only while the depth limit is below 300.
  const std::vector<Case> cases{
      {"exactly the limit", exact, {}, true},
      {"exactly the limit, undeclared", exact, {.declare_length = false}, true},
      {"declared one byte over: not read", exact + " ", {.touched = &touched_declared_long}, false},
      {"undeclared and longer: cut at the limit, then not JSON",
       "{\"k\":\"" + std::string(kJsonBodyLimit, 'x') + "\"}",
       {.declare_length = false},
       false},
      {"white space around a value", " \r\n[1, 2]\t", {}, true},
      {"a bare string is a value", "\"text\"", {}, true},
      {"not JSON", "{\"a\":", {}, false},
      {"two values", "{} {}", {}, false},
      {"invalid UTF-8 in a string", "{\"a\":\"\xFF\"}", {}, false},
      {"empty body", "", {}, false},
      {"read fails", "{}", {.fail = true}, false},
      {"nested deeper than the limit", std::string(300, '[') + std::string(300, ']'), {}, false},
      {"nested to the limit", std::string(kJsonDepthLimit, '[') + std::string(kJsonDepthLimit, ']'), {}, true},
      {"brackets inside strings do not nest", "[\"" + std::string(1000, '[') + "\"]", {}, true},
  };
  for (const auto& c : cases) {
    auto request = api_request("POST", "busy", c.body, c.options);
    EXPECT_EQ(read_json_body(request).has_value(), c.parses) << c.what;
  }
  EXPECT_FALSE(touched_declared_long);
}

TEST(BodyReaders, BoolAndDialogTitle) {
  // Only a real boolean counts. A number, a string, an absent key or a body that is not an object
  // gives no value, not false, so a caller can tell a bad request from a refusal.
  EXPECT_EQ(body_bool(json{{"a", true}}, "a"), true);
  EXPECT_EQ(body_bool(json{{"a", false}}, "a"), false);
  EXPECT_EQ(body_bool(json{{"a", 1}}, "a"), std::nullopt);
  EXPECT_EQ(body_bool(json{{"a", "true"}}, "a"), std::nullopt);
  EXPECT_EQ(body_bool(json{{"b", true}}, "a"), std::nullopt);
  EXPECT_EQ(body_bool(json::array({true}), "a"), std::nullopt);

  const std::string eighty(80, 'x');
  // 80 characters of two bytes each: characters count, not bytes.
  std::string eighty_accented;
  // Each round adds one character of two bytes, 160 bytes in all.
  for (int i = 0; i < 80; ++i) eighty_accented += "\xC3\xA0";
  struct Case {
    std::optional<std::string> title;
    std::string expected;
  };
  // White space at the ends, the wide U+3000 included, is removed before counting, so 80
  // characters with padding still pass. A title that is too long, blank or holds a control
  // character, be it a tab, DEL or U+009F, is replaced by the default as a whole, not shortened or
  // repaired.
  for (const auto& c : std::vector<Case>{
           {std::nullopt, "Chọn thư mục"},
           {"Ảnh gốc", "Ảnh gốc"},
           {"  " + eighty + " \xE3\x80\x80", eighty},
           {eighty + "x", "Chọn thư mục"},
           {eighty_accented, eighty_accented},
           {eighty_accented + "a", "Chọn thư mục"},
           {"   ", "Chọn thư mục"},
           {"a\tb", "Chọn thư mục"},
           {"a\xC2\x9F"
            "b",
            "Chọn thư mục"},
           {"a\x7F", "Chọn thư mục"},
       }) {
    EXPECT_EQ(dialog_title(c.title), c.expected) << c.title.value_or("(none)");
  }
}

}  // namespace
}  // namespace quilmora::desktop_api

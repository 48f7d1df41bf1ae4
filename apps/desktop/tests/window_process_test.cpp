// The built program with a display, against a stand-in browser: a small script in the browser's place that speaks
// (or garbles) the DevTools pipe, so the window's launch and its failures are seen without an X server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "context/product.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

// Answers every command after announcing one page, records what it was started with and what it was sent, and
// ends once the shell asked it to navigate. Its window is 1440 x 900 with a 56-pixel title bar above the page;
// other commands get an empty result. The start scripts are answered late, as a busy renderer would: the record
// says how many commands had come by then.
constexpr std::string_view kPoliteBrowser = R"(#!/usr/bin/python3
import json, os, select, sys
out = sys.argv[1]
def open_fds():
    found = []
    for name in os.listdir("/proc/self/fd"):
        try:
            os.fstat(int(name))  # the listing's own descriptor is closed by now
            found.append(int(name))
        except OSError:
            pass
    return sorted(found)
record = {"argv": sys.argv[2:], "fds": open_fds(), "sent": []}
def send(message):
    os.write(4, json.dumps(message).encode() + b"\0")
def result_of(method):
    if method == "Browser.getWindowForTarget":
        return {"windowId": 7, "bounds": {"left": 0, "top": 0, "width": 1440, "height": 900, "windowState": "normal"}}
    if method == "Runtime.evaluate":
        return {"result": {"type": "object", "value": [1440, 844, 1440, 900, 1]}}
    return {}
send({"method": "Target.attachedToTarget", "params": {"sessionId": "S", "waitingForDebugger": False,
      "targetInfo": {"targetId": "T", "type": "page", "url": "data:,"}}})
os.write(4, b"garbage after the page\0")
buffer = b""
held = []
while True:
    if not select.select([3], [], [], 0.5)[0]:
        for message in held:
            send({"id": message["id"], "result": {}})
        if held:
            record["scripts_answered_after"] = len(record["sent"])
        held = []
        continue
    chunk = os.read(3, 65536)
    if not chunk:
        break
    buffer += chunk
    *frames, buffer = buffer.split(b"\0")
    done = False
    for frame in frames:
        message = json.loads(frame)
        record["sent"].append(message)
        if message["method"] == "Page.addScriptToEvaluateOnNewDocument":
            held.append(message)
        else:
            send({"id": message["id"], "result": result_of(message["method"])})
        done = done or message["method"] == "Page.navigate"
    if done:
        break
with open(out, "w") as f:
    json.dump(record, f)
)";

// A stand-in browser for the reload cases: it announces one page, answers the start's commands, and hands the
// scenario that follows it the commands the cases are about, recording them: the shell's answers to before-unload
// questions, its questions to the page's reload hook, what it tells the page of a held close, its reloads and its
// bringing the window forward. A close held by the shell is said to be still saving. The record is written when the
// scenario ends.
constexpr std::string_view kStandInPrelude = R"(#!/usr/bin/python3
import json, os, select, sys, time, urllib.request
out = sys.argv[1]
record = []
buffer = b""
cookie = {}
origin = ""
def send(message):
    os.write(4, json.dumps(message).encode() + b"\0")
def reply(message, result):
    send({"id": message["id"], "result": result})
def user_leaves(navigation_type=None):
    # A reload is announced before the page's before-unload question; a close of the window is not.
    if navigation_type:
        send({"method": "Page.frameStartedNavigating", "sessionId": "S", "params": {
            "frameId": "T", "url": "http://127.0.0.1/album", "loaderId": "L", "navigationType": navigation_type}})
    send({"method": "Page.javascriptDialogOpening", "sessionId": "S", "params": {
        "url": "http://127.0.0.1/album", "frameId": "T", "message": "", "type": "beforeunload",
        "hasBrowserHandler": True}})
def next_command(quiet):
    # The shell's next command, or None once it has said nothing for `quiet` seconds or closed the pipe.
    global buffer
    while b"\0" not in buffer:
        if not select.select([3], [], [], quiet)[0]:
            return None
        chunk = os.read(3, 65536)
        if not chunk:
            return None
        buffer += chunk
    frame, buffer = buffer.split(b"\0", 1)
    return json.loads(frame)
def until(wanted, quiet=30.0, limit=None):
    # Answers and records commands until one that `wanted` picks, which is given back unanswered; None when quiet,
    # or once `limit` seconds have passed (the shell's regular look at the window never leaves it quiet for long).
    global origin
    ends = None if limit is None else time.monotonic() + limit
    while True:
        if ends is not None and time.monotonic() >= ends:
            return None
        message = next_command(quiet if ends is None else max(0.0, min(quiet, ends - time.monotonic())))
        if message is None:
            return None
        method, params = message["method"], message.get("params", {})
        expression = params.get("expression", "")
        if "__quilmoraReloadRequested" in expression:
            record.append({"asked": params.get("awaitPromise")})
        elif "quilmora:close-requested" in expression:
            record.append({"told": "save" if "'save'" in expression else "confirm"})
        elif method in ("Page.handleJavaScriptDialog", "Page.reload", "Page.bringToFront"):
            record.append({method: params})
        elif method == "Network.setCookie":
            cookie.update(params)
        elif method == "Page.navigate":
            origin = params["url"][:params["url"].index("/", len("http://"))]
        if wanted(message):
            return message
        result = {}
        if method == "Browser.getWindowForTarget":
            result = {"windowId": 7, "bounds": {"left": 0, "top": 0, "width": 1440, "height": 900,
                                                "windowState": "normal"}}
        elif "__quilmoraUnsavedWork" in expression:
            result = {"result": {"type": "boolean", "value": True}}
        elif method == "Runtime.evaluate" and "__quilmora" not in expression and "quilmora:" not in expression:
            result = {"result": {"type": "object", "value": [1440, 844, 1440, 900, 1]}}
        reply(message, result)
def method_is(name):
    return lambda message: message["method"] == name
def reload_asked(message):
    return "__quilmoraReloadRequested" in message.get("params", {}).get("expression", "")
def finish():
    until(lambda message: False, quiet=1.0)
    with open(out, "w") as f:
        json.dump(record, f)
def quit_by_route():
    request = urllib.request.Request(origin + "/__desktop/quit", data=b"{}", method="POST", headers={
        "Cookie": cookie["name"] + "=" + cookie["value"], "Origin": origin, "Content-Type": "application/json"})
    urllib.request.urlopen(request, timeout=30).read()
send({"method": "Target.attachedToTarget", "params": {"sessionId": "S", "waitingForDebugger": False,
      "targetInfo": {"targetId": "T", "type": "page", "url": "data:,"}}})
reply(until(method_is("Page.navigate")), {})
)";

// The user reloads the page while it holds unsaved work, then again bypassing the cache while the page is still
// answering, and the page lets the reload go; the shell's own reload that follows; then a plain reload that the
// page keeps.
constexpr std::string_view kReloadsAnswered = R"(
user_leaves("reload")
asked = until(reload_asked)
user_leaves("reloadBypassingCache")
until(method_is("Page.handleJavaScriptDialog"))
reply(asked, {"result": {"type": "boolean", "value": True}})
reply(until(method_is("Page.reload")), {})
user_leaves("reload")
user_leaves("reload")
reply(until(reload_asked), {"result": {"type": "boolean", "value": False}})
finish()
)";

// A reload held for a page that never answers: the same key again a second later is held still, and once more
// after the grace period it goes ahead.
constexpr std::string_view kReloadNeverAnswered = R"(
user_leaves("reload")
until(reload_asked)
held_since = time.monotonic()
time.sleep(1)
user_leaves("reloadBypassingCache")
until(method_is("Page.handleJavaScriptDialog"))
time.sleep(max(0.0, held_since + 10.5 - time.monotonic()))
user_leaves("reload")
finish()
)";

// A reload held for a page that put it to the user as a question: the shell waits on for the user's answer, and a
// key pressed after the grace period, bypassing the cache, is held still and brings the window forward. The user
// then chooses to reload without saving.
constexpr std::string_view kReloadAskedAbout = R"(
user_leaves("reload")
asked = until(reload_asked)
held_since = time.monotonic()
reply(asked, {"result": {"type": "string", "value": "asking"}})
answer = until(reload_asked, limit=10)
time.sleep(max(0.0, held_since + 10.5 - time.monotonic()))
user_leaves("reloadBypassingCache")
forward = until(method_is("Page.bringToFront"), limit=10)
if forward:
    reply(forward, {})
if answer:
    reply(answer, {"result": {"type": "boolean", "value": True}})
finish()
)";

// The window is closed while a reload is held: the shell tells the page to save and quit, the page's save ends
// (its reload hook then says yes, as a page that saved would), and the page quits through the route.
constexpr std::string_view kCloseDuringHeldReload = R"(
user_leaves("reload")
asked = until(reload_asked)
user_leaves()
reply(until(lambda message: "quilmora:close-requested" in message.get("params", {}).get("expression", "")), {})
reply(asked, {"result": {"type": "boolean", "value": True}})
quit_by_route()
finish()
)";

// Writes everything a broken browser might: no JSON, wrong shapes, a reply to nothing, then half a message.
constexpr std::string_view kGarblingBrowser = R"(#!/usr/bin/python3
import os
for frame in [b"not json", b"[1,2]", b"{}", b'{"id":"1"}', b'{"method":7}', b"\xff\xfe",
              b'{"method":"Target.attachedToTarget","params":{"sessionId":5,"targetInfo":[]}}',
              b'{"method":"Fetch.requestPaused","params":{"requestId":{},"request":"x"}}',
              b'{"method":"Page.javascriptDialogOpening","params":{"type":"beforeunload"},"sessionId":"nobody"}',
              b'{"id":424242,"result":{}}']:
    os.write(4, frame + b"\0")
os.write(4, b'{"method":"Target.attachedToTarget","params":{"sess')
)";

struct Outcome {
  std::optional<int> exit_code;
  std::string error_output;
  std::string log;
};

// Runs the program in normal mode with a display named and the script as its browser, until it ends.
Outcome run_with_browser(const TempFolder& home, std::string_view script, const std::string& argument_for_script) {
  const auto browser = home / "browser";
  // The browser is started with its own arguments; a wrapper puts the record file first.
  write_text(home / "browser.py", script);
  write_text(browser, "#!/bin/sh\nexec /usr/bin/python3 '" + (home / "browser.py").native() + "' '" +
                          argument_for_script + "' \"$@\"\n");
  ::chmod(browser.c_str(), 0755);

  std::vector<std::string> environment = {
      "PATH=/usr/bin:/bin",
      "HOME=" + (home / "home").native(),
      "LOCALAPPDATA=" + (home / "local").native(),
      "APPDATA=" + (home / "roaming").native(),
      "TMPDIR=" + home.path().native(),
      "DISPLAY=:98",
      "QUILMORA_CHROMIUM=" + browser.native(),
  };
  for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(passed)) environment.push_back(std::string(passed) + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = QUILMORA_BINARY;
  std::string portable = "--portable";
  char* argv[] = {program.data(), portable.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (home / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (home / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  if (spawned != 0) return outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!outcome.exit_code) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  outcome.error_output = read_text(home / "stderr.txt");
  outcome.log = read_text(home / "local" / kAppIdentifier / "shell.log");
  EXPECT_EQ(read_text(home / "stdout.txt"), "");  // with a window, the session address is never printed
  return outcome;
}

TEST(WindowProcess, StartsTheBrowserWithThePipeAndHandsItTheKeyOnlyAsACookie) {
  TempFolder home;
  const auto record_file = home / "record.json";
  const auto outcome = run_with_browser(home, kPoliteBrowser, record_file.native());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.error_output;
  const auto record = nlohmann::json::parse(read_text(record_file), nullptr, false);
  ASSERT_TRUE(record.is_object()) << outcome.error_output;

  // Only the standard descriptors and the pipe reach the browser.
  EXPECT_EQ(record["fds"], nlohmann::json({0, 1, 2, 3, 4}));
  const auto arguments = record["argv"].get<std::vector<std::string>>();
  const auto profile = home / "local" / kAppIdentifier / "webview";
  std::string all;
  for (const auto& argument : arguments) all += argument + "\n";
  EXPECT_NE(all.find("--remote-debugging-pipe\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("--remote-debugging-port"), std::string::npos) << all;
  EXPECT_NE(all.find("--user-data-dir=" + profile.native() + "\n"), std::string::npos) << all;
  EXPECT_NE(all.find("--window-size=1440,900\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("--start-maximized"), std::string::npos) << all;
  EXPECT_EQ(all.find("__k"), std::string::npos) << all;
  struct stat info {};
  ASSERT_EQ(::stat(profile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The scripts are in place, the document requests held and the gate's session cookie set before the page is
  // asked to navigate, and it navigates to the start page: the key is never an address.
  std::vector<std::string> methods;
  std::string address;
  nlohmann::json cookie;
  std::vector<std::string> scripts;
  for (const auto& message : record["sent"]) {
    methods.push_back(message["method"]);
    if (message["method"] == "Page.navigate") address = message["params"]["url"];
    if (message["method"] == "Network.setCookie") cookie = message["params"];
    if (message["method"] == "Page.addScriptToEvaluateOnNewDocument") scripts.push_back(message["params"]["source"]);
  }
  std::smatch port;
  ASSERT_TRUE(std::regex_match(address, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/album"))) << address;
  ASSERT_TRUE(cookie.is_object());
  const std::string key = cookie.value("value", "");
  EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{48}"))) << key;
  EXPECT_EQ(cookie, nlohmann::json({{"name", "qlx_" + port[1].str()},
                                    {"value", key},
                                    {"url", "http://127.0.0.1:" + port[1].str() + "/"},
                                    {"path", "/"},
                                    {"httpOnly", true},
                                    {"secure", false},
                                    {"sameSite", "Strict"}}));
  const auto position = [&](std::string_view method) {
    return std::find(methods.begin(), methods.end(), method) - methods.begin();
  };
  EXPECT_LT(position("Fetch.enable"), position("Page.navigate"));
  EXPECT_LT(position("Page.addScriptToEvaluateOnNewDocument"), position("Page.navigate"));
  EXPECT_LT(position("Network.setCookie"), position("Page.navigate"));
  // Nothing is navigated before the start scripts are known to be in place.
  EXPECT_GE(position("Page.navigate"), record.value("scripts_answered_after", 1000)) << record.dump();
  for (const auto& message : record["sent"]) {
    if (message["method"] == "Browser.setDownloadBehavior") {
      EXPECT_EQ(message["params"]["downloadPath"], (home / "home/Downloads").native());
      EXPECT_EQ(message["params"]["behavior"], "allow");
    }
  }
  EXPECT_LT(position("Browser.setDownloadBehavior"), static_cast<long>(methods.size()));
  // A first start: the window gets the page's 1440 x 900 and its title bar on top, and only then is maximized, so
  // that this is the size it gets back; all before the page loads.
  std::vector<nlohmann::json> placed;
  for (const auto& message : record["sent"]) {
    if (message["method"] == "Browser.setWindowBounds") placed.push_back(message["params"]);
  }
  EXPECT_EQ(placed, (std::vector<nlohmann::json>{{{"windowId", 7}, {"bounds", {{"width", 1440}, {"height", 956}}}},
                                                 {{"windowId", 7}, {"bounds", {{"windowState", "maximized"}}}}}));
  EXPECT_LT(position("Browser.setWindowBounds"), position("Page.navigate"));
  ASSERT_FALSE(scripts.empty());
  EXPECT_TRUE(std::regex_match(
      scripts[0], std::regex("if\\(window\\.top===window\\)\\{window\\.__QUILMORA_DESKTOP__=\\{\"arch\":\"x86_64\","
                             "\"platform\":\"linux\",\"version\":\"1\\.3\\.0\"\\};window\\.quilmoraMachine=\\{"
                             "\"cores\":[0-9]+(,\"memoryGb\":[0-9.]+)?\\};\\}")))
      << scripts[0];

  // A bad message once the page is there is skipped and logged; the run goes on.
  EXPECT_NE(outcome.log.find("thông điệp DevTools không phải đối tượng JSON"), std::string::npos) << outcome.log;
  // The browser ended on its own: said in the log, without the key.
  EXPECT_NE(outcome.log.find("Chromium đã dừng"), std::string::npos) << outcome.log;
  EXPECT_EQ(outcome.log.find(key), std::string::npos);
}

// The stand-in browser's record of a scenario, once the program has ended with `exit_code`.
nlohmann::json held_reload_record(std::string_view scenario, int exit_code = 0) {
  TempFolder home;
  const auto record_file = home / "record.json";
  const auto outcome =
      run_with_browser(home, std::string(kStandInPrelude) + std::string(scenario), record_file.native());
  EXPECT_EQ(outcome.exit_code, exit_code) << outcome.error_output;
  const auto record = nlohmann::json::parse(read_text(record_file), nullptr, false);
  EXPECT_TRUE(record.is_array()) << outcome.error_output;
  return record;
}

const nlohmann::json kHeld = {{"Page.handleJavaScriptDialog", {{"accept", false}}}};
const nlohmann::json kLetGo = {{"Page.handleJavaScriptDialog", {{"accept", true}}}};
const nlohmann::json kAsked = {{"asked", true}};
const nlohmann::json kForward = {{"Page.bringToFront", nlohmann::json::object()}};

TEST(WindowProcess, AReloadHeldForUnsavedWorkWaitsForThePageAndThenReloadsAsTheUserAsked) {
  EXPECT_EQ(held_reload_record(kReloadsAnswered), nlohmann::json::array({
                                                      // Kept, and the page asked.
                                                      kHeld,
                                                      kAsked,
                                                      // A second key while the page answers waits for that answer.
                                                      kHeld,
                                                      // The page saved and let the reload go, which bypasses the
                                                      // cache as the user's second key did.
                                                      {{"Page.reload", {{"ignoreCache", true}}}},
                                                      // The shell's own reload is not held again.
                                                      kLetGo,
                                                      // The next reload is held again; the page keeps it.
                                                      kHeld,
                                                      kAsked,
                                                  }));
}

TEST(WindowProcess, AReloadThePageNeverAnswersGoesAheadAtAKeyPressedAfterTheGracePeriod) {
  EXPECT_EQ(held_reload_record(kReloadNeverAnswered), nlohmann::json::array({kHeld, kAsked, kHeld, kLetGo}));
}

TEST(WindowProcess, AReloadThePageAsksTheUserAboutWaitsForTheAnswerPastTheGracePeriod) {
  EXPECT_EQ(held_reload_record(kReloadAskedAbout), nlohmann::json::array({
                                                       kHeld,
                                                       kAsked,
                                                       // The page is asking: the shell waits for the user's answer.
                                                       kAsked,
                                                       // A key long after: held, and the question comes forward.
                                                       kHeld,
                                                       kForward,
                                                       // The user's answer, with the second key's cache bypass.
                                                       {{"Page.reload", {{"ignoreCache", true}}}},
                                                   }));
}

TEST(WindowProcess, ACloseAskedWhileAReloadIsHeldEndsTheRunAfterTheSaveAndNeverReloads) {
  EXPECT_EQ(held_reload_record(kCloseDuringHeldReload),
            nlohmann::json::array({kHeld, kAsked, kHeld, {{"told", "save"}}, kForward}));
}

TEST(WindowProcess, AGarbledPipeIsLoggedAndTheProgramEndsWithoutACrash) {
  TempFolder home;
  const auto outcome = run_with_browser(home, kGarblingBrowser, "unused");
  // It never showed a page: the start failed, said so and cleaned up.
  EXPECT_EQ(outcome.exit_code, 101) << outcome.error_output;
  EXPECT_NE(outcome.error_output.find("Failed to setup app: error encountered during setup hook: không mở được cửa sổ"),
            std::string::npos)
      << outcome.error_output;
  EXPECT_EQ(outcome.error_output.find("ERROR"), std::string::npos) << outcome.error_output;  // no sanitizer report
  EXPECT_NE(outcome.log.find("thông điệp DevTools không phải đối tượng JSON"), std::string::npos) << outcome.log;
  EXPECT_NE(outcome.log.find("bị cắt cụt"), std::string::npos) << outcome.log;
  EXPECT_NE(outcome.log.find("Chromium đã dừng"), std::string::npos) << outcome.log;
}

}  // namespace
}  // namespace quilmora

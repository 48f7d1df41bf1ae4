/*
 * Runs the desktop routes in process: most tests fill a DesktopApiState, send it a method, path
 * and body, and compare the status and the JSON reply. Effects on the outside world, such as
 * opening an address, starting an installer or asking for exit, are mostly lambdas that record or
 * count. The update tests share UpdateFixture and the folder and mode tests share InstallFixture,
 * each with its own temporary folder, so a test first prepares state and files and then asks the
 * route. One test starts a real child process through PATH, and one goes through the server's
 * router to check the text that is sent.
 */
#include "desktop_api/shell_routes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/server_state.hpp"
#include "common/digest.hpp"
#include "context/product.hpp"
#include "desktop_api/install_routes.hpp"
#include "desktop_api/update_routes.hpp"
#include "platform/record_store.hpp"
#include "server/router.hpp"
#include "support/api_request.hpp"
#include "temp_folder.hpp"
#include "window/external_link.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::api_request;
using testing_support::call;
using testing_support::TempFolder;
using testing_support::write_text;

// Only the port changes between the two requests: 47861 gives mainPort true and 47862 gives false,
// so the flag follows state.port at each request. The first body is compared whole, so a new
// field, another architecture or a new version number needs this expectation changed as well.
TEST(ShellInfo, NamesThisShellAndWhetherItHoldsTheMainPort) {
  DesktopApiState state;
  state.port = 47861;
  EXPECT_EQ(
      call(state, "GET", "info").body,
      json({{"arch", "x86_64"}, {"mainPort", true}, {"platform", "linux"}, {"port", 47861}, {"version", "1.3.0"}}));
  state.port = 47862;
  EXPECT_EQ(call(state, "GET", "info").body["mainPort"], false);
}

TEST(OpenRoute, OnlyLowerCaseWebAddressesReachTheOpener) {
  // One request body and the outcome it must have. opener_works is what the fake opener returns,
  // so a row can also cover an address that passes the check but fails to open.
  struct Case {
    std::string body;
    bool opener_works;
    int status;
    std::string code;  // empty: {"ok":true}
  };
  for (const auto& c : std::vector<Case>{
           {R"({"url":"https://quilmora.com/huong-dan?x=1#y"})", true, 200, ""},
           {R"({"url":"http://example.com/"})", true, 200, ""},
           {R"({"url":"HTTP://x"})", true, 400, "bad_url"},
           {R"({"url":"Https://x"})", true, 400, "bad_url"},
           {R"({"url":"mailto:a@b.c"})", true, 400, "bad_url"},
           {R"({"url":"file:///etc/passwd"})", true, 400, "bad_url"},
           {R"({"url":"ftp://x"})", true, 400, "bad_url"},
           {R"({"url":"https://x"})", false, 400, "bad_url"},
           {R"({"url":5})", true, 400, "bad_request"},
           {R"({"link":"https://x"})", true, 400, "bad_request"},
           {R"(["https://x"])", true, 400, "bad_request"},
           {"https://x", true, 400, "bad_request"},
       }) {
    // Fresh for each row, so an address recorded by an earlier row cannot satisfy or spoil the
    // checks below.
    std::vector<std::string> opened;
    auto request = api_request("POST", "open", c.body);
    const auto reply = open_route(request, [&](std::string_view url) {
      opened.emplace_back(url);
      return c.opener_works;
    });
    EXPECT_EQ(reply.status, c.status) << c.body;
    EXPECT_EQ(reply.body, c.code.empty() ? json({{"ok", true}}) : json({{"error", c.code}})) << c.body;
    // The opener must get the address exactly as it stood in the body, query and fragment
    // included, and exactly once.
    if (c.status == 200) {
      EXPECT_EQ(opened, std::vector<std::string>{json::parse(c.body)["url"].get<std::string>()}) << c.body;
    }
    // A failing opener gives the same bad_url as a refused scheme, so the reply cannot tell the
    // two apart; the opened list can. The row with opener_works false is left out here because its
    // address does reach the opener.
    if (c.code == "bad_request" || (c.code == "bad_url" && c.opener_works)) {
      EXPECT_TRUE(opened.empty()) << c.body;
    }
  }
}

// Calls open_external_url directly with a recording starter, so what would be run is checked
// without running it.
TEST(OpenRoute, TheLinkOpenerHandsXdgOpenTheAddressAsOneArgument) {
  struct Started {
    std::filesystem::path program;
    std::vector<std::string> arguments;
  };
  std::vector<Started> started;
  // The span only borrows the arguments, so they are copied into Started to be compared after the
  // call has returned.
  const auto record = [&](const std::filesystem::path& program, std::span<const std::string> arguments) {
    started.push_back({program, {arguments.begin(), arguments.end()}});
    return true;
  };
  // Already in normalized form, so it must arrive byte for byte; shell syntax inside it stays inert.
  const std::string address = "https://quilmora.com/a;b$(c)&d?e=`f`|g;h&i";
  ASSERT_TRUE(open_external_url(address, record));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program.filename(), "xdg-open");
  EXPECT_EQ(started[0].arguments, std::vector<std::string>{address});
  // An address with a line break is refused before the starter is called, which is why the count
  // below is still 1.
  EXPECT_FALSE(open_external_url("https://x/\nrm", record));
  EXPECT_EQ(started.size(), 1u);
}

// Goes the whole way with a real process: a script named xdg-open is put first in PATH, the route
// is called without a fake opener, and the script writes down the arguments it was given.
TEST(OpenRoute, DispatchedOpenStartsXdgOpenWithExactlyTheUrl) {
  TempFolder tools;
  // Each argument is written with a NUL after it, so one argument containing odd characters cannot
  // be mistaken for several. The output goes to a .part name and is then renamed, so once
  // xdg-open.args exists it is complete and the loop below cannot read half of it.
  write_text(tools / "xdg-open",
             "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args.part\" && mv \"$0.args.part\" \"$0.args\"\n");
  std::filesystem::permissions(tools / "xdg-open", std::filesystem::perms::owner_all);
  // Copied into a string at once, because setenv may invalidate the pointer getenv returned.
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  ::setenv("PATH", (tools.path().native() + ":" + saved).c_str(), 1);

  DesktopApiState state;
  // $HOME and & would be changed or would split the command if a shell ever saw the address; here
  // they must arrive as written.
  const std::string url = "https://quilmora.com/tai-xuong/?a=1&b=$HOME";
  const auto reply = call(state, "POST", "open", json({{"url", url}}).dump());
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(reply.body, json({{"ok", true}}));
  // The script runs on its own and may finish after the reply, so the test looks for its file
  // every 10 ms, up to 500 times, about 5 seconds, before the comparison fails.
  for (int i = 0; i < 500 && !std::filesystem::exists(tools / "xdg-open.args"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The address followed by a single NUL means the script had exactly one argument.
  EXPECT_EQ(testing_support::read_text(tools / "xdg-open.args"), url + std::string(1, '\0'));
}

// Follows the close guard through a rejected report, both valid reports and quit. request_exit
// only counts, so quitting does not end the test process.
TEST(BusyAndQuit, BusyReportsRestartTheCloseGuardAndQuitPassesIt) {
  DesktopApiState state;
  int exits = 0;
  state.request_exit = [&] { ++exits; };
  // Set to any time at all, so that the checks below can see whether a report cleared it.
  state.close_guard.first_refusal = std::chrono::steady_clock::now();

  // A value that is not a boolean, or a body that is not JSON, is refused without touching the
  // guard: first_refusal must still be set afterwards.
  EXPECT_EQ(call(state, "POST", "busy", R"({"exporting":"yes"})").status, 400);
  EXPECT_EQ(call(state, "POST", "busy", "").body, json({{"error", "bad_request"}}));
  EXPECT_TRUE(state.close_guard.first_refusal.has_value());

  EXPECT_EQ(call(state, "POST", "busy", R"({"exporting":true})").body, json({{"ok", true}}));
  EXPECT_TRUE(state.close_guard.exporting.load());
  EXPECT_FALSE(state.close_guard.first_refusal.has_value());
  // The report above cleared it, so it is set again to show that a report of false clears it too,
  // and not only one of true.
  state.close_guard.first_refusal = std::chrono::steady_clock::now();
  EXPECT_EQ(call(state, "POST", "busy", R"({"exporting":false})").status, 200);
  EXPECT_FALSE(state.close_guard.exporting.load());
  EXPECT_FALSE(state.close_guard.first_refusal.has_value());

  // No busy report may ask for exit. Quit does so once, and also sets close_allowed, so the close
  // that follows is not held back by the guard.
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(call(state, "POST", "quit", "").body, json({{"ok", true}}));
  EXPECT_TRUE(state.close_guard.close_allowed.load());
  EXPECT_EQ(exits, 1);
}

// Without a hold_listener the route answers straight away; with one, the report is handed over
// first and the listener has to call passed to release the reply.
TEST(BusyAndQuit, ABusyReportReachesTheWindowBeforeItIsAnswered) {
  DesktopApiState state;
  EXPECT_EQ(call(state, "POST", "busy", R"({"exporting":true})").status, 200);  // no window: answered at once

  std::vector<bool> seen;
  state.close_guard.hold_listener = [&](std::function<void()> passed) {
    // Records the flag as it is when the listener runs. Seeing false proves that the new value was
    // stored before the hand-over, since the first report had left it true.
    seen.push_back(state.close_guard.exporting.load());
    passed();
  };
  EXPECT_EQ(call(state, "POST", "busy", R"({"exporting":false})").status, 200);
  EXPECT_EQ(seen, std::vector<bool>{false});
  // A refused body stops before the hand-over, so the listener is not called a second time.
  EXPECT_EQ(call(state, "POST", "busy", R"({"exporting":"no"})").status, 400);
  EXPECT_EQ(seen.size(), 1U);
}

// Tests both ways out of pass_hold_to_window: the callback being called, and the limit running
// out.
TEST(BusyAndQuit, TheHoldIsWaitedForUntilTheWindowPassedItOnOrTheLimit) {
  CloseGuard guard;
  // Carries the callback from the waiting thread to this one. It can be set only once, so the
  // listener is replaced before the second call below.
  std::promise<std::function<void()>> handed;
  guard.hold_listener = [&](std::function<void()> passed) { handed.set_value(std::move(passed)); };
  // The wait needs its own thread because it blocks. With a limit of one hour, only the call to
  // passed can end it while the test runs.
  auto waiting = std::async(std::launch::async, [&] { pass_hold_to_window(guard, std::chrono::hours(1)); });
  const auto passed = handed.get_future().get();
  // The listener has already run at this point, so a timeout shows that being handed the callback
  // is not enough: the function still waits for it to be called.
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  passed();
  waiting.get();

  // A window that never answers costs the report its limit; its late answer finds nobody waiting.
  std::function<void()> late;
  guard.hold_listener = [&](std::function<void()> passed) { late = std::move(passed); };
  // With a limit of zero the function returns although nobody called the callback. late is then
  // called after that return, so whatever the callback refers to has to outlive the call that
  // created it.
  pass_hold_to_window(guard, std::chrono::milliseconds(0));
  ASSERT_TRUE(late);
  late();
}

// A desktop state with an updater, and effects that record instead of act. open_works and
// start_works choose whether the recorded effects report success, and may be changed between
// calls. The lambdas hold this, so a fixture must not be copied or moved while its state or
// effects are in use. As built it has no installed_exe, which the routes treat as manual mode.
struct UpdateFixture {
  TempFolder folder;
  DesktopApiState state;
  std::vector<std::string> opened;
  std::vector<std::filesystem::path> started;
  int exits = 0;
  bool open_works = true;
  bool start_works = true;

  UpdateFixture() {
    state.updater = std::make_shared<Updater>();
    state.updater->site_origin = "https://quilmora.com";
    state.request_exit = [this] { ++exits; };
  }

  // The recorders read open_works and start_works when they are called, so a change counts even
  // for effects built earlier. The third effect never runs the function it is given and always
  // returns false.
  UpdateEffects effects() {
    return {[this](std::string_view url) {
              opened.emplace_back(url);
              return open_works;
            },
            [this](int, const std::filesystem::path& installer) {
              started.push_back(installer);
              return start_works;
            },
            [](std::function<void()>) { return false; }};
  }

  // An installed copy with a verified installer on disk.
  void make_ready() {
    // The manifest's size and digest are worked out from the same bytes that are written to disk,
    // so the file passes the check until a test overwrites it. installed_exe is what takes the
    // copy out of manual mode.
    auto& updater = *state.updater;
    updater.installed_exe = folder / "quilmora";
    const std::string installer = "installer bytes";
    write_text(folder / "quilmora-1.4.0", installer);
    updater.latest = UpdateManifestEntry{.version = "1.4.0",
                                         .url = "https://quilmora.com/x",
                                         .size = installer.size(),
                                         .sha256 = to_hex(sha256(installer)),
                                         .notes_vi = {"Sửa lỗi"},
                                         .notes_en = {}};
    updater.downloaded = folder / "quilmora-1.4.0";
    updater.phase = UpdatePhase::Ready;
  }
};

// First the untouched state, then one with every field filled in by hand, which update_status must
// turn into the JSON the page reads.
TEST(UpdateRoutes, StatusOfAFreshCopy) {
  UpdateFixture f;
  const json fresh = {{"current", "1.3.0"}, {"error", nullptr},    {"latest", nullptr},
                      {"manual", true},     {"progress", nullptr}, {"state", "idle"}};
  EXPECT_EQ(call(f.state, "GET", "update").body, fresh);
  // In this state a check leaves everything as it was: same idle state, no error.
  EXPECT_EQ(call(f.state, "POST", "update/check").body, fresh);

  auto& updater = *f.state.updater;
  updater.installed_exe = f.folder / "quilmora";
  // Notes that were not given come out as empty arrays, not null. The progress total is taken from
  // this size: 512 bytes done of 2048.
  updater.latest = UpdateManifestEntry{.version = "1.4.0", .size = 2048};
  updater.phase = UpdatePhase::Downloading;
  updater.progress_done = 512;
  updater.error = "offline";
  EXPECT_EQ(
      update_status(updater),
      json({{"current", "1.3.0"},
            {"error", "offline"},
            {"latest", {{"notesEn", json::array()}, {"notesVi", json::array()}, {"size", 2048}, {"version", "1.4.0"}}},
            {"manual", false},
            {"progress", {{"done", 512}, {"total", 2048}}},
            {"state", "downloading"}}));
}

// No installed_exe is set, so start downloads nothing: it opens the download page under
// site_origin and the phase stays Available.
TEST(UpdateRoutes, StartInManualModeOnlyOpensTheDownloadPage) {
  UpdateFixture f;
  // Without a known newer version the route stops before the opener, so no page is opened for
  // nothing.
  EXPECT_EQ(update_start_route(f.state, f.effects()).body, json({{"ok", false}, {"reason", "no_update"}}));
  EXPECT_TRUE(f.opened.empty());

  f.state.updater->latest = UpdateManifestEntry{.version = "1.4.0"};
  f.state.updater->phase = UpdatePhase::Available;
  auto reply = update_start_route(f.state, f.effects());
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["state"], "available");
  EXPECT_EQ(f.opened, std::vector<std::string>{"https://quilmora.com/tai-xuong/"});

  // A page that does not open gives 409 here, while the apply route answers the same failure with
  // 500.
  f.open_works = false;
  reply = update_start_route(f.state, f.effects());
  EXPECT_EQ(reply.status, 409);
  EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "open"}}));
}

// Each block meets the conditions of the checks before the one it is about, so its reason can come
// only from that check. This fixes the order in which the reasons win.
TEST(UpdateRoutes, ApplyChecksBusyThenModeThenPhaseThenTheFile) {
  {
    // The installer is ready and valid, so the running export is the only thing in the way, and
    // nothing may be started.
    UpdateFixture f;
    f.make_ready();
    f.state.close_guard.exporting = true;
    const auto reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "busy"}}));
    EXPECT_TRUE(f.started.empty());
  }
  {
    // This copy is idle and has no installer, yet the answer is manual and not not_ready: the mode
    // is looked at before the phase. The program keeps running, so exits stays 0.
    UpdateFixture f;
    auto reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.body, json({{"manual", true}, {"ok", true}}));
    EXPECT_EQ(f.opened, std::vector<std::string>{"https://quilmora.com/tai-xuong/"});
    EXPECT_EQ(f.exits, 0);
    f.open_works = false;
    reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "open"}}));
  }
  {
    // The valid installer is on disk, but only the phase Ready allows it to be used.
    UpdateFixture f;
    f.make_ready();
    f.state.updater->phase = UpdatePhase::Available;
    const auto reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "not_ready"}}));
  }
  {
    // When the installer cannot be started the phase stays Ready and closing stays guarded, so the
    // program goes on and the user can try again.
    UpdateFixture f;
    f.make_ready();
    f.start_works = false;
    auto reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "spawn"}}));
    EXPECT_EQ(f.state.updater->phase, UpdatePhase::Ready);
    EXPECT_FALSE(f.state.close_guard.close_allowed.load());

    // The same state works on the second try. Only now that the installer has started is the close
    // guard lifted and exit asked for.
    f.start_works = true;
    reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.body, json({{"manual", false}, {"ok", true}}));
    EXPECT_EQ(f.started.back(), f.folder / "quilmora-1.4.0");
    EXPECT_TRUE(f.state.close_guard.close_allowed.load());
    EXPECT_EQ(f.exits, 1);
  }
  // "installer bytez" has the same 15 bytes in length as the original, so only the digest can tell
  // it apart; "installer bytes!" has 16. Every mismatch is reported as sha, moves the updater to
  // the error state and starts nothing.
  for (const std::string changed : {"installer bytez", "installer bytes!", ""}) {
    UpdateFixture f;
    f.make_ready();
    write_text(f.folder / "quilmora-1.4.0", changed);
    const auto reply = update_apply_route(f.state, f.effects());
    EXPECT_EQ(reply.status, 500) << changed;
    EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "sha"}})) << changed;
    EXPECT_EQ(update_status(*f.state.updater)["state"], "error");
    EXPECT_EQ(update_status(*f.state.updater)["error"], "sha");
    EXPECT_TRUE(f.started.empty());
  }
}

// Lays out install, data and roaming folders under one temporary folder, with LOCALAPPDATA
// pointing at its local part. The install and data folders are created; the roaming path is only
// named. Tests may change install between calls, because mode() works out its answer afresh each
// time.
struct InstallFixture {
  TempFolder folder;
  InstallInfo install;
  std::optional<std::string> local_app_data;

  explicit InstallFixture(LaunchMode mode) {
    install.mode = mode;
    install.install_dir = folder / "local/Programs/Quilmora";
    install.data_dir = folder / "local/com.quilmora.desktop";
    install.roaming_dir = folder / "roaming/com.quilmora.desktop";
    std::filesystem::create_directories(install.install_dir);
    std::filesystem::create_directories(install.data_dir);
    local_app_data = (folder / "local").native();
  }

  // The value is copied into the lambda, so the lookup does not depend on the fixture staying
  // alive. Every name other than LOCALAPPDATA counts as not set.
  platform::EnvironmentLookup environment() const {
    return [value = local_app_data](std::string_view name) -> std::optional<std::string> {
      if (name == "LOCALAPPDATA") return value;
      return std::nullopt;
    };
  }

  // Each call makes a new store on the same registry.json, so what a test sets reaches the code
  // under test through the file and not through a shared object.
  platform::RecordStore store() const { return platform::RecordStore(install.roaming_dir / "registry.json"); }
  json mode() const { return get_install_mode(install, environment()); }
};

// The two registry values would give version 1.2.0 in the uninstaller, but in Run mode
// installedVersion stays null.
TEST(InstallMode, MainWindowAnswersTheFoldersAndLanguageOnly) {
  InstallFixture f(LaunchMode::Run);
  write_text(f.install.data_dir / "settings.json", R"({"general.language":"en"})");
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "UninstallString", std::string("/x/quilmora --uninstall")));
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "DisplayVersion", std::string("1.2.0")));
  EXPECT_EQ(f.mode(), json({{"dataDir", f.install.data_dir.native()},
                            {"installDir", f.install.install_dir.native()},
                            {"installedVersion", nullptr},
                            {"language", "en"},
                            {"libraryOutside", nullptr},
                            {"mode", "app"},
                            {"oldNsis", false},
                            {"version", "1.3.0"}}));
  // The nested spelling of the key with a number in it: a language that is not a text is answered
  // as null.
  write_text(f.install.data_dir / "settings.json", R"({"general":{"language":7}})");
  EXPECT_EQ(f.mode()["language"], nullptr);
}

// DisplayVersion alone does not count, since another installer may have written it under the same
// key. It is believed only when UninstallString runs quilmora with --uninstall; the command of an
// uninstall.exe leaves it null.
TEST(InstallMode, InstalledVersionNeedsThisInstallersUninstallCommand) {
  InstallFixture f(LaunchMode::Uninstall);
  EXPECT_EQ(f.mode()["installedVersion"], nullptr);
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "DisplayVersion", std::string("1.2.0")));
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "UninstallString", std::string("\"/old/uninstall.exe\"")));
  EXPECT_EQ(f.mode()["installedVersion"], nullptr);
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "UninstallString", std::string("\"/x/quilmora\" --uninstall")));
  EXPECT_EQ(f.mode()["installedVersion"], "1.2.0");
  EXPECT_EQ(f.mode()["mode"], "uninstall");
}

// The setting holds a folder id, and folders.json maps that id to a path. The path is named only
// if it lies outside the data folder; an id with no entry gives null.
TEST(InstallMode, LibraryOutsideTheDataFolderIsNamedInTheUninstaller) {
  InstallFixture f(LaunchMode::Uninstall);
  const auto data = f.install.data_dir.native();
  struct Case {
    std::string settings;
    std::string folders;
    json expected;
  };
  // The "-other/x" row begins with the same characters as the data folder but is a different
  // folder, so comparing the paths as plain text prefixes would wrongly take it as inside. A
  // trailing slash in the stored path is passed on unchanged.
  for (const auto& c : std::vector<Case>{
           {R"({"storage.libraryFolder":"abc"})", R"({"abc":"/media/photos/"})", "/media/photos/"},
           {R"({"storage":{"libraryFolder":"abc"}})", R"({"abc":"/media/photos"})", "/media/photos"},
           {R"({"storage.libraryFolder":"abc"})", json({{"abc", data + "/anh-goc"}}).dump(), nullptr},
           {R"({"storage.libraryFolder":"abc"})", json({{"abc", data + "-other/x"}}).dump(), data + "-other/x"},
           {R"({"storage.libraryFolder":"missing"})", R"({"abc":"/media/photos"})", nullptr},
           {R"({"storage.libraryFolder":""})", R"({"":"/media/photos"})", nullptr},
           {"{}", R"({"abc":"/media/photos"})", nullptr},
       }) {
    write_text(f.install.data_dir / "settings.json", c.settings);
    write_text(f.install.data_dir / "folders.json", c.folders);
    EXPECT_EQ(f.mode()["libraryOutside"], c.expected) << c.settings << " " << c.folders;
  }
  // The same outside library is not mentioned in Install mode; the field is meant for the
  // uninstaller only.
  f.install.mode = LaunchMode::Install;
  write_text(f.install.data_dir / "settings.json", R"({"storage.libraryFolder":"abc"})");
  write_text(f.install.data_dir / "folders.json", R"({"abc":"/media/photos"})");
  EXPECT_EQ(f.mode()["libraryOutside"], nullptr);
}

// Looks first at the InstallLocation in the registry and then at Quilmora under LOCALAPPDATA, and
// accepts a folder only if both quilmora.exe and uninstall.exe are in it.
TEST(InstallMode, OlderInstallationIsFoundOnlyWhereBothItsFilesAre) {
  InstallFixture f(LaunchMode::Install);
  EXPECT_EQ(f.mode()["oldNsis"], false);
  const auto old = f.folder / "old install";
  write_text(old / "quilmora.exe", "x");
  // Blanks and quotes around the stored location must be stripped; the blank inside "old install"
  // must survive.
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "InstallLocation", "  \"" + old.native() + "\" "));
  EXPECT_EQ(find_existing_install(f.install, f.environment()), std::nullopt);
  write_text(old / "uninstall.exe", "x");
  EXPECT_EQ(find_existing_install(f.install, f.environment()), old);
  EXPECT_EQ(f.mode()["oldNsis"], true);

  // The current install folder is never the older installation; the Local AppData candidate is next.
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "InstallLocation", f.install.install_dir.native()));
  // With both files present the folder would pass the file check, so the nullopt below can come
  // only from its being the current install folder.
  write_text(f.install.install_dir / "quilmora.exe", "x");
  write_text(f.install.install_dir / "uninstall.exe", "x");
  EXPECT_EQ(find_existing_install(f.install, f.environment()), std::nullopt);
  write_text(f.folder / "local/Quilmora/quilmora.exe", "x");
  write_text(f.folder / "local/Quilmora/uninstall.exe", "x");
  EXPECT_EQ(find_existing_install(f.install, f.environment()), f.folder / "local/Quilmora");

  // The older folder is still there, but the uninstaller does not report it.
  f.install.mode = LaunchMode::Uninstall;
  EXPECT_EQ(f.mode()["oldNsis"], false);
}

// Sent through the router because the bad bytes matter when the JSON is turned into text: by
// default the JSON library throws on text that is not UTF-8.
TEST(InstallMode, PathsThatAreNotUtf8AreSentWithReplacementCharacters) {
  TempFolder folder;
  ServerState state;
  state.desktop.install.mode = LaunchMode::Install;
  state.desktop.install.data_dir = folder / "data-\xFF\xFE";
  server::Request request;
  request.method = "GET";
  request.target = "/__desktop/install/mode";
  const auto reply = server::route_request(request, state);
  EXPECT_EQ(reply.status, 200);
  const auto& text = std::get<std::string>(reply.body);
  // Parsed without exceptions, so a broken reply fails the assertion below with its text shown.
  const auto parsed = json::parse(text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << text;
  // FF and FE can never appear in UTF-8, so each becomes its own U+FFFD, which is EF BF BD in
  // bytes.
  EXPECT_EQ(parsed["dataDir"], (folder / "data-\xEF\xBF\xBD\xEF\xBF\xBD").native());
}

}  // namespace
}  // namespace quilmora::desktop_api

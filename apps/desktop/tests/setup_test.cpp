/*
 * Runs setup() in process against a scratch folder and checks the state it hands back, the files
 * it leaves and the lines it adds to shell.log. SetupFixture builds the inputs, with a map in
 * place of the process environment and a listener on a port the system picks. Each test plants
 * files or changes inputs before the call, since setup acts on them while it runs. Run mode works
 * in the data folder below LOCALAPPDATA, Install and Uninstall in a working folder below TEMP. The
 * last two tests cover starts that must fail with a message for the user.
 */
#include "app/setup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <regex>

#include "context/product.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::mode_of;
using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

struct SetupFixture {
  // Has to stay the first member: the initialisers below build their paths from it, and members
  // are initialised in declaration order.
  TempFolder temp;
  std::map<std::string, std::string> variables = {{"LOCALAPPDATA", (temp / "local").native()},
                                                  {"APPDATA", (temp / "roaming").native()},
                                                  {"TEMP", (temp / "tmp").native()},
                                                  {"HOME", (temp / "home").native()}};
  // Never passed to setup, which has to arrive at the same path from LOCALAPPDATA.
  std::filesystem::path data_dir = temp / "local" / kAppIdentifier;
  std::filesystem::path install = temp / "local/Programs/Quilmora";

  SetupInputs inputs(LaunchMode mode) {
    SetupInputs in;
    in.mode = mode;
    in.install_folder = install;
    // Outside the install folder by default, so a test about an installed copy must set its own
    // path.
    in.executable = temp / "downloads/quilmora";
    // Captures this, so the fixture must outlive every use of the inputs. The map is read at each
    // call, and a name it lacks gives nullopt rather than empty text.
    in.environment = [this](std::string_view name) -> std::optional<std::string> {
      const auto it = variables.find(std::string(name));
      return it == variables.end() ? std::nullopt : std::optional(it->second);
    };
    // Never the fixed ports: tests run side by side.
    in.bind_listener = [](PortPreference, const PortPlan&) { return server::HttpListener::bind_loopback(0); };
    return in;
  }
};

TEST(Setup, RunModeBuildsTheStateInTheRealDataFolder) {
  SetupFixture f;
  write_text(f.data_dir / "settings.json", R"({"performance.mode": "light", "general.language": "en"})");
  write_text(f.data_dir / "folders.json", R"({"f1": "/photos"})");
  // Work left by an earlier export: the start must empty export-tmp but keep the folder itself.
  write_text(f.data_dir / "export-tmp/old-job/band.bin", "stale");
  // Lies outside the data folder, so the list in folder-parts.json is what leads the cleaner to
  // it.
  const auto leftover = f.temp / "album.pdf.quilmora-part";
  write_text(leftover, "partial");
  write_text(f.data_dir / "folder-parts.json", "[\"" + leftover.native() + "\"]");

  auto shell = setup(f.inputs(LaunchMode::Run));
  ASSERT_TRUE(shell.ok()) << shell.error().detail;
  // The first star unwraps the Result, the arrow goes through the pointer inside it. The reference
  // is used to the end of the test, so shell has to stay alive that long.
  const auto& state = *(*shell)->state();
  const auto port = (*shell)->port();

  EXPECT_EQ(state.data_dir, f.data_dir);
  // The folder was there before setup ran, so this covers an existing folder and not just one that
  // setup creates.
  EXPECT_EQ(mode_of(f.data_dir), 0700u);
  EXPECT_EQ(state.client_header, "desktop/" + std::string(kVersion) + "/linux");
  EXPECT_EQ(state.api_base, kSiteOrigin);
  EXPECT_EQ(state.origin, kSiteOrigin);
  EXPECT_FALSE(state.dev_routes);
  EXPECT_EQ(state.desktop.port, port);
  EXPECT_EQ(state.desktop.start_path, "/album");
  EXPECT_TRUE(std::regex_match((*shell)->session_address(),
                               std::regex("http://127\\.0\\.0\\.1:" + std::to_string(port) + "/__k/[0-9a-f]{48}")));

  const auto& install = state.desktop.install;
  EXPECT_EQ(install.install_dir, f.install);
  EXPECT_EQ(install.data_dir, f.data_dir);
  EXPECT_EQ(install.roaming_dir, f.temp / "roaming" / kAppIdentifier);
  EXPECT_EQ(install.identifier, kAppIdentifier);
  EXPECT_EQ(install.mode, LaunchMode::Run);

  const auto& updater = *state.desktop.updater;
  EXPECT_EQ(updater.feed_url, std::string(kSiteOrigin) + "/ban-cai/quilmora-latest.json");
  EXPECT_EQ(updater.updates_dir, f.data_dir / "updates");
  EXPECT_FALSE(updater.installed_exe.has_value());  // started from outside the install folder
  EXPECT_EQ(updater.phase, UpdatePhase::Idle);

  // The lambda's deduced return type drops the reference, so with() hands out a copy and the
  // comparison runs on that.
  EXPECT_EQ(state.desktop.folders.with([](const FolderRegistry& folders) { return folders; }),
            (FolderRegistry{{"f1", "/photos"}}));
  EXPECT_EQ(state.desktop.settings.with([](const nlohmann::json& settings) { return settings; })["general.language"],
            "en");
  EXPECT_EQ(state.desktop.settings_file, f.data_dir / "settings.json");
  EXPECT_EQ(state.desktop.export_state.tmp_dir, f.data_dir / "export-tmp");
  EXPECT_TRUE(std::filesystem::is_empty(f.data_dir / "export-tmp"));
  EXPECT_GE(state.desktop.photos.limits.byte_budget, 64u * 1024 * 1024);
  EXPECT_EQ(state.desktop.photos.limits.read_ahead, 24u);

  // The cleaner has finished by the time the gate runs.
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_FALSE(std::filesystem::exists(f.data_dir / "folder-parts.json"));
  // Not the preferred port: the line that explains why old albums are missing.
  EXPECT_NE(read_text(f.data_dir / "shell.log")
                .find(" cổng 47861 bận, dùng cổng " + std::to_string(port) + " (album cũ sẽ không thấy)\n"),
            std::string::npos);
}

TEST(Setup, ARunOnThePortARestartAskedForSaysSoAndFindsTheAlbumPlaces) {
  SetupFixture f;
  std::uint16_t asked = 0;
  {
    // Binding to port 0 makes the system choose a free port. The inner block then ends the probe's
    // life, so that setup can bind the same number itself.
    auto probe = server::HttpListener::bind_loopback(0);
    ASSERT_TRUE(probe.ok());
    asked = (*probe)->port();
  }
  // Ports are text keys in the JSON and numbers in memory: "47862":3 must come back as the pair
  // {47862, 3}.
  write_text(f.data_dir / "album-places.json", R"({"albums":{"47862":3},"carried":{},"carry":null})");
  auto inputs = f.inputs(LaunchMode::Run);
  inputs.ports = {.usual = 47861, .requested = asked};
  // Replaces the fixture's listener, which ignores the plan: here the requested port has to be the
  // one bound.
  inputs.bind_listener = [](PortPreference, const PortPlan& plan) {
    return server::HttpListener::bind_loopback(plan.requested.value_or(0));
  };
  inputs.restart_on = [](std::uint16_t) { return true; };
  auto shell = setup(inputs);
  ASSERT_TRUE(shell.ok()) << shell.error().detail;
  const auto& desktop = (*shell)->state()->desktop;
  EXPECT_EQ(desktop.port, asked);
  EXPECT_TRUE(desktop.requested_port);
  EXPECT_EQ(desktop.usual_port, 47861);
  EXPECT_EQ(desktop.profile_folder, f.data_dir / "webview");
  EXPECT_EQ(desktop.carry_folder, f.data_dir / "carry-over");
  EXPECT_EQ(desktop.places.with([](const desktop_api::AlbumPlaces& places) { return places.albums; }),
            (std::map<std::uint16_t, std::uint64_t>{{47862, 3}}));
  EXPECT_TRUE(desktop.restart_on);
  const auto log = read_text(f.data_dir / "shell.log");
  EXPECT_NE(log.find(" mở lại ở cổng " + std::to_string(asked) + " theo yêu cầu"), std::string::npos);
  // The port differs from the usual 47861, yet this word of the busy-port line must be absent: the
  // move was asked for, not forced.
  EXPECT_EQ(log.find("bận"), std::string::npos);
}

TEST(Setup, InstalledCopyMayReplaceItself) {
  SetupFixture f;
  ASSERT_TRUE(create_folders(f.install));
  auto inputs = f.inputs(LaunchMode::Run);
  // Being inside the install folder is what fills installed_exe; the download path of the first
  // test leaves it empty.
  inputs.executable = f.install / "quilmora";
  auto shell = setup(inputs);
  ASSERT_TRUE(shell.ok());
  EXPECT_EQ((*shell)->state()->desktop.updater->installed_exe, f.install / "quilmora");
}

TEST(Setup, SetupWindowWorksInAPrivateTemporaryFolder) {
  for (const auto mode : {LaunchMode::Install, LaunchMode::Uninstall}) {
    // A new fixture for each mode, so that folders made by the Install round cannot satisfy or
    // upset the Uninstall checks.
    SetupFixture f;
    auto inputs = f.inputs(mode);
    // An installed executable and a restart function would give Run mode an installed_exe and a
    // restart_on. Supplying both shows that it is the mode that leaves them out.
    inputs.executable = f.install / "quilmora";
    inputs.restart_on = [](std::uint16_t) { return true; };
    ASSERT_TRUE(create_folders(f.install));
    auto shell = setup(inputs);
    ASSERT_TRUE(shell.ok());
    const auto& state = *(*shell)->state();
    const auto working = f.temp / "tmp/Quilmora-setup-data";
    EXPECT_EQ(state.data_dir, working);
    EXPECT_EQ(mode_of(working), 0700u);
    EXPECT_TRUE(std::filesystem::is_directory(working / "export-tmp"));
    EXPECT_EQ(state.desktop.start_path, "/setup.html");
    EXPECT_EQ(state.desktop.install.data_dir, f.data_dir);  // still the real one
    EXPECT_EQ(state.desktop.install.mode, mode);
    EXPECT_FALSE(state.desktop.updater->enabled());
    EXPECT_FALSE(state.desktop.updater->installed_exe.has_value());
    EXPECT_FALSE(std::filesystem::exists(f.data_dir));
    EXPECT_FALSE(std::filesystem::exists(working / "shell.log"));  // the port is never logged here
    EXPECT_FALSE(state.desktop.restart_on);
  }
}

TEST(Setup, SetupDataNameTakenByALinkGetsAFreshFolder) {
  SetupFixture f;
  ASSERT_TRUE(create_folders(f.temp / "elsewhere"));
  ASSERT_TRUE(create_folders(f.temp / "tmp"));
  // The link leads to a real directory, so a check that follows links would accept it. Setup must
  // leave the name alone and make a sibling with a longer one.
  std::filesystem::create_directory_symlink(f.temp / "elsewhere", f.temp / "tmp/Quilmora-setup-data");
  auto shell = setup(f.inputs(LaunchMode::Install));
  ASSERT_TRUE(shell.ok());
  const auto working = (*shell)->state()->data_dir;
  EXPECT_EQ(working.parent_path(), f.temp / "tmp");
  EXPECT_TRUE(working.filename().native().starts_with("Quilmora-setup-data-"));
  EXPECT_EQ(mode_of(working), 0700u);
  // Setup makes export-tmp in its working folder, so following the link would have left an entry
  // here.
  EXPECT_TRUE(std::filesystem::is_empty(f.temp / "elsewhere"));
}

TEST(Setup, InstallerWithoutAPrivateFolderDoesNotStart) {
  SetupFixture f;
  // A temporary folder below a file: nothing can be made there.
  write_text(f.temp / "file", "not a folder");
  // A path below a regular file fails even for root, which a folder without write permission would
  // not.
  f.variables["TEMP"] = (f.temp / "file/tmp").native();
  auto shell = setup(f.inputs(LaunchMode::Install));
  ASSERT_FALSE(shell.ok());
  EXPECT_EQ(shell.error().detail, "Quilmora không tạo được thư mục tạm riêng cho trình cài đặt.");
}

TEST(Setup, NoPortEndsTheStartWithItsMessage) {
  SetupFixture f;
  auto inputs = f.inputs(LaunchMode::Run);
  inputs.bind_listener = [](PortPreference, const PortPlan&) -> Result<std::unique_ptr<server::HttpListener>> {
    // This code must not reach the user as the detail: setup puts its own sentence there.
    return make_error("in_use");
  };
  auto shell = setup(inputs);
  ASSERT_FALSE(shell.ok());
  EXPECT_EQ(shell.error().detail, "Quilmora không mở được cổng mạng nội bộ (127.0.0.1).");
  // The log line is written although the start fails, so the data folder must be ready before the
  // port is tried.
  EXPECT_NE(read_text(f.data_dir / "shell.log").find(" không mở được cổng nào\n"), std::string::npos);
}

}  // namespace
}  // namespace quilmora

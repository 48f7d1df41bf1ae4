/*
 * Runs the installer and uninstaller for real against a throwaway home folder, then compares the
 * folder tree, the desktop entries and the stored records with what should be there. SetupHome
 * supplies the paths, the environment and a SetupSystem whose hooks the tests replace to simulate
 * a running application, a failed process start or a slow removal. The usual path is a listing
 * before, install_app, perhaps uninstall_app, and a listing after, so a stray or missing file
 * shows up as a difference between two sets. parse_exec and entry_value read the written entries
 * back without using the code that wrote them. PendingRemoval splits an uninstallation in two, so
 * that a reinstallation can be placed between its passes.
 */
#include "desktop_api/installation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "common/unique_fd.hpp"
#include "context/product.hpp"
#include "platform/desktop_entry.hpp"
#include "platform/record_store.hpp"
#include "platform/spawn.hpp"
#include "support/api_request.hpp"
#include "temp_folder.hpp"

namespace quilmora::desktop_api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::mode_of;
using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

// Reads an "Exec" value back as a desktop does: the key file's escapes first, then the quoting, then "%%". Any
// other field code, a reserved character outside quotes or a stray backslash inside them fails the parse.
std::optional<std::vector<std::string>> parse_exec(std::string_view value) {
  // The two layers of escaping are undone in separate passes, because the second can only be read
  // once the first is gone. In the file, "/home/\\$HOME" inside quotes becomes \$HOME after this
  // pass and $HOME after the quoting pass.
  std::string line;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      line += value[i];
      continue;
    }
    // A backslash as the last character has nothing to escape, so the value is malformed rather
    // than a literal backslash.
    if (++i == value.size()) return std::nullopt;
    const std::map<char, char> escapes = {{'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
    const auto found = escapes.find(value[i]);
    if (found == escapes.end()) return std::nullopt;
    line += found->second;
  }
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (line[i] == '"') {
      // Starts after the opening quote and ends on the closing one. Running out of text first
      // means the quote was never closed, which fails the parse.
      for (++i;; ++i) {
        if (i == line.size()) return std::nullopt;
        if (line[i] == '"') break;
        if (line[i] == '\\') {
          // Inside quotes a backslash may stand only before a double quote, a backtick, a dollar
          // sign or another backslash. The index now rests on the escaped character, so the append
          // below adds that character and drops the backslash.
          if (++i == line.size() || std::string_view("\"`$\\").find(line[i]) == std::string_view::npos) {
            return std::nullopt;
          }
        }
        argument += line[i];
      }
      ++i;
    } else {
      for (; i < line.size() && line[i] != ' '; ++i) {
        // Tab and newline count as reserved too. A path holding a tab, written as \t in the file,
        // is a real tab by now and passes only if the writer also quoted it.
        if (std::string_view("\t\n\"'\\><~|&;$*?#()`").find(line[i]) != std::string_view::npos) return std::nullopt;
        argument += line[i];
      }
    }
    std::string expanded;
    for (std::size_t j = 0; j < argument.size(); ++j) {
      if (argument[j] == '%') {
        // A percent sign must be followed by a second one. "100%%" gives "100%" and "%%f" gives
        // "%f", while a lone "%f" or a final "%" fails. The skip below makes the pair count once.
        if (j + 1 == argument.size() || argument[j + 1] != '%') return std::nullopt;
        ++j;
      }
      expanded += argument[j];
    }
    // Added even when empty, so a quoted empty string counts as an argument, while spaces between
    // arguments add nothing.
    arguments.push_back(expanded);
  }
  return arguments;
}

// Takes the group with its brackets, as in "[Desktop Entry]", since the same key can occur in
// several groups and only the one under the wanted header counts. The first match wins, and the
// value comes back still escaped, ready for parse_exec. A missing group or key gives nullopt.
std::optional<std::string> entry_value(const std::string& text, std::string_view group, std::string_view key) {
  std::string current;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('[')) current = line;
    // The equals sign is part of the prefix, so looking for "Exec" does not match a longer key
    // that merely begins with it.
    if (current == group && line.starts_with(std::string(key) + "=")) return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

TEST(DesktopEntryExec, EveryPathReadsBackAsItWasWritten) {
  const std::vector<std::string> programs = {
      "/home/mai/.local/share/Programs/Quilmora/quilmora",
      "/home/Mai Nguyen/quilmora",
      "/home/say \"cheese\"/quilmora",
      "/home/O'Brien/quilmora",
      "/home/`date`/quilmora",
      "/home/$HOME/quilmora",
      "/home/100%/quilmora",
      "/home/%f %u/quilmora",
      "/home/back\\slash/quilmora",
      "/home/Nguyễn Thị Ánh/Ảnh cưới/quilmora",
      "/home/a\tb/quilmora",
      "/home/Mai O'Brien 100% $x/`\"\\\"`/quilmora",
  };
  const std::vector<std::string_view> uninstall = {"--uninstall"};
  for (const auto& program : programs) {
    // The whole argument list is compared, so a path split at a space fails just as a changed
    // character does. The second check shows that a quoted program does not swallow the argument
    // after it.
    EXPECT_EQ(parse_exec(platform::desktop_entry_exec(program)), std::vector<std::string>{program}) << program;
    EXPECT_EQ(parse_exec(platform::desktop_entry_exec(program, uninstall)),
              (std::vector<std::string>{program, "--uninstall"}))
        << program;
  }
  // A plain path stays readable as it is.
  EXPECT_EQ(platform::desktop_entry_exec("/opt/q/quilmora", uninstall), "/opt/q/quilmora --uninstall");
}

// A user whose only given folder is HOME (and a runtime folder), with the program to install in a download folder.
struct SetupHome {
  // Must stay declared before `home`, which is initialised from it: members are initialised in
  // declaration order, whatever the constructor's list says.
  TempFolder temp;
  fs::path home;
  fs::path download;
  std::map<std::string, std::string> variables;

  explicit SetupHome(std::string_view home_name = "mai") : home(temp / home_name) {
    fs::create_directories(home);
    download = temp / "download/quilmora-setup";
    // The text is 17 bytes of script and 3000 of padding, 3017 in all. That makes the size in
    // whole KiB 2 rather than 0, so the recorded EstimatedSize has something to prove.
    write_text(download, "#!/bin/sh\nexit 0\n" + std::string(3000, '#'));
    ::chmod(download.c_str(), 0700);
    variables["HOME"] = home.native();
    // The private runtime folder, where an uninstallation's removal holds its lock: one of this test's own.
    fs::create_directories(temp / "run");
    variables["XDG_RUNTIME_DIR"] = (temp / "run").native();
  }

  platform::EnvironmentLookup environment() const {
    // The map is copied into the lookup, so it stays valid after the SetupHome is gone, and later
    // changes to `variables` do not reach it. A name that is not in the map reads as unset and
    // never falls back to the real environment of whoever runs the tests.
    return [values = variables](std::string_view name) -> std::optional<std::string> {
      const auto found = values.find(std::string(name));
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  }

  fs::path local() const { return home / ".local/share"; }
  InstallInfo info(LaunchMode mode) const {
    return {.install_dir = local() / "Programs/Quilmora",
            .data_dir = local() / kAppIdentifier,
            .roaming_dir = home / ".config" / kAppIdentifier,
            .identifier = std::string(kAppIdentifier),
            .mode = mode};
  }
  // The removal runs at once in this process and ignores its schedule, so when uninstall_app
  // returns the files are already gone and can be checked without waiting. Tests that care about
  // the timing or about failure replace `schedule_removal` in the returned value.
  SetupSystem system(bool running = false) const {
    return {.environment = environment(),
            .running_executable = download,
            .icons = platform::embedded_desktop_icons(),
            .application_running = [running] { return running; },
            .schedule_removal = [](const platform::RemovalPlan& plan,
                                   const platform::RemovalSchedule&) { return platform::remove_planned_now(plan); }};
  }
  platform::RecordStore store() const {
    return platform::RecordStore(info(LaunchMode::Install).roaming_dir / "registry.json");
  }
  fs::path menu_entry() const { return local() / "applications" / (std::string(kAppIdentifier) + ".desktop"); }
  fs::path desktop_entry() const { return home / "Desktop" / (std::string(kAppIdentifier) + ".desktop"); }
  fs::path program() const { return local() / "Programs/Quilmora/quilmora"; }
};

// Every path under a folder, relative to it.
std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    paths.insert(fs::relative(item.path(), folder).native());
  }
  return paths;
}

TEST(Install, WritesTheProgramEntriesIconsAndRecordAndListsThemAll) {
  // The home folder's name holds a space, an apostrophe, a percent sign and a dollar sign, so the
  // paths in the entries need both quoting and percent doubling.
  SetupHome f("Mai O'Brien 100% $x");
  const auto before = listing(f.home);
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::Yes, f.system()), std::nullopt);

  EXPECT_EQ(read_text(f.program()), read_text(f.download));
  // The downloaded file has mode 0700, so 0755 shows that the installer sets the mode itself
  // instead of copying it.
  EXPECT_EQ(mode_of(f.program()), 0755);
  for (const auto& entry : {f.menu_entry(), f.desktop_entry()}) {
    const auto text = read_text(entry);
    EXPECT_EQ(parse_exec(*entry_value(text, "[Desktop Entry]", "Exec")),
              std::vector<std::string>{f.program().native()});
    EXPECT_EQ(parse_exec(*entry_value(text, "[Desktop Action uninstall]", "Exec")),
              (std::vector<std::string>{f.program().native(), "--uninstall"}));
    EXPECT_EQ(entry_value(text, "[Desktop Entry]", "Icon"), std::string(kAppIdentifier));
    // Asks the desktop-file-validate tool as well, since parse_exec looks at one key and not at
    // the entry as a whole. A machine without the tool fails here rather than skipping the check.
    const auto validate = platform::system_tool_path("desktop-file-validate");
    ASSERT_TRUE(platform::is_executable_file(validate)) << "scripts/install-deps installs desktop-file-utils";
    const auto checked = platform::spawn_process(validate, std::vector<std::string>{entry.native()});
    ASSERT_TRUE(checked);
    EXPECT_EQ(platform::wait_for_exit(*checked).value(), 0) << text;
  }
  for (const auto& icon : platform::embedded_desktop_icons()) {
    const auto file = f.local() / "icons/hicolor" / icon.size / "apps" /
                      (std::string(kAppIdentifier) + "." + std::string(icon.extension));
    EXPECT_EQ(read_text(file), icon.bytes) << file;
  }

  const auto store = f.store();
  const auto key = kUninstallKey;
  EXPECT_EQ(store.read_string(key, "DisplayVersion"), std::string(kVersion));
  EXPECT_EQ(store.read_string(key, "InstallLocation"), f.info(LaunchMode::Install).install_dir.native());
  // The record holds the path in plain double quotes with no desktop escaping, so the percent and
  // dollar signs of this home stay single and bare.
  EXPECT_EQ(store.read_string(key, "UninstallString"), "\"" + f.program().native() + "\" --uninstall");
  EXPECT_EQ(store.read_string(key, "DisplayIcon"), f.program().native() + ",0");
  const auto records = json::parse(read_text(store.file()));
  // Integer division rounds down: 3017 / 1024 gives 2.
  EXPECT_EQ(records[std::string(key)]["EstimatedSize"], fs::file_size(f.download) / 1024);
  EXPECT_EQ(records[std::string(key)].size(), 10u);

  // The manifest names every new path: nothing else appeared under HOME but the record store's folder.
  const auto manifest = read_install_manifest(f.program().parent_path() / "install-manifest.json");
  ASSERT_TRUE(manifest);
  std::set<std::string> listed;
  for (const auto& path : manifest->files) listed.insert(fs::relative(path, f.home).native());
  for (const auto& path : manifest->folders) listed.insert(fs::relative(path, f.home).native());
  std::set<std::string> appeared;
  for (const auto& path : listing(f.home)) {
    if (!before.contains(path) && !path.starts_with(".config")) appeared.insert(path);
  }
  // Equality works both ways: a path created but not listed would be left behind by an
  // uninstallation, and a path listed but not created would be a false claim.
  EXPECT_EQ(listed, appeared);
}

TEST(Install, RefusesWhileTheApplicationRunsAndOutsideInstallMode) {
  SetupHome f;
  EXPECT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system(true)), "busy");
  EXPECT_EQ(install_app(f.info(LaunchMode::Run), DesktopShortcut::No, f.system()), "mode");
  // An empty install folder is refused with the same reason as the wrong mode, even though the
  // mode here is right.
  auto no_folder = f.info(LaunchMode::Install);
  no_folder.install_dir.clear();
  EXPECT_EQ(install_app(no_folder, DesktopShortcut::No, f.system()), "mode");
  // The share folder itself does not exist yet, so this shows that all three refusals came before
  // anything was created there.
  EXPECT_FALSE(fs::exists(f.local()));
}

TEST(Install, AnUnwritableRecordFailsButKeepsWhatWasInstalled) {
  SetupHome f;
  // A folder where the record store's file should be: no value can be written.
  fs::create_directories(f.info(LaunchMode::Install).roaming_dir / "registry.json");
  // The failure is reported to the caller, but it does not undo the earlier steps: the program and
  // its menu entry stay usable.
  EXPECT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), "registry");
  EXPECT_TRUE(fs::exists(f.program()));
  EXPECT_TRUE(fs::exists(f.menu_entry()));
}

TEST(Install, AgainWithoutTheDesktopEntryRemovesItAndKeepsTheFirstManifest) {
  SetupHome f;
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::Yes, f.system()), std::nullopt);
  // The second run's choice replaces the first one's, so the desktop entry written a moment ago
  // has to go.
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), std::nullopt);
  EXPECT_TRUE(fs::exists(f.menu_entry()));
  EXPECT_FALSE(fs::exists(f.desktop_entry()));
  const auto manifest = read_install_manifest(f.program().parent_path() / "install-manifest.json");
  ASSERT_TRUE(manifest);
  // The folders the first run created are still listed, though the second found them in place.
  EXPECT_THAT(manifest->folders, testing::Contains(f.home / ".local"));
  // Still listed although its entry is gone. If the second run recorded only what it had created
  // itself, an uninstallation would no longer know that these folders came from the installer.
  EXPECT_THAT(manifest->folders, testing::Contains(f.home / "Desktop"));
}

TEST(Install, AnEntryThatCannotBeWrittenIsOnlyLogged) {
  SetupHome f;
  // With a plain file at this path, the folder for the menu entry cannot be created. The
  // installation still succeeds, and the only trace is a line in shell.log naming the entry that
  // failed.
  write_text(f.local() / "applications", "a file where the folder should be");
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), std::nullopt);
  EXPECT_THAT(read_text(f.info(LaunchMode::Install).data_dir / "shell.log"),
              testing::HasSubstr("không tạo được lối tắt " + f.menu_entry().native()));
  EXPECT_TRUE(fs::exists(f.program()));
}

TEST(Install, AnOlderInstallationLosesOnlyItsTwoFiles) {
  SetupHome f;
  const auto old_folder = f.temp / "Old Quilmora";
  write_text(old_folder / "quilmora.exe", "old");
  write_text(old_folder / "uninstall.exe", "old");
  write_text(old_folder / "notes.txt", "the user's");
  // The stored location has spaces and quotes around it, which must be stripped before it names a
  // folder. Taken literally, it would match nothing and the old files would stay.
  ASSERT_TRUE(f.store().set_value(kUninstallKey, "InstallLocation", " \"" + old_folder.native() + "\" "));
  ASSERT_TRUE(f.store().set_value(kMakerRegistryKey, "Path", old_folder.native()));
  // No record points here, so this one can be found only by its place under the share folder. The
  // first install replaces the stored InstallLocation with its own folder, which leaves this one
  // for the second.
  const auto lone_old = f.local() / "Quilmora";
  write_text(lone_old / "quilmora.exe", "old");
  write_text(lone_old / "uninstall.exe", "old");

  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), std::nullopt);
  // The user's note survives, and so does the folder that holds it. The other old folder had
  // nothing but the two files and disappears entirely.
  EXPECT_EQ(listing(old_folder), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(f.store().read_string(kMakerRegistryKey, "Path"), std::nullopt);
  // The first older installation found is the one removed; the next install finds and empties the other.
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), std::nullopt);
  EXPECT_FALSE(fs::exists(lone_old));
}

TEST(Uninstall, RemovesExactlyWhatTheInstallationWrote) {
  for (const bool remove_data : {false, true}) {
    SetupHome f;
    const auto before = listing(f.home);
    ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::Yes, f.system()), std::nullopt);
    const auto info = f.info(LaunchMode::Uninstall);
    // These four files were not written by the installer. The settings and the key may go only
    // with RemoveData::Yes, while the photo and the file inside the install folder must survive
    // both runs.
    write_text(info.data_dir / "settings.json", "{}");
    write_text(info.roaming_dir / "session.key", "k");
    write_text(f.temp / "library/photo.jpg", "photo");
    write_text(info.install_dir / "mine.txt", "the user put it here");

    ASSERT_TRUE(uninstall_app(info, remove_data ? RemoveData::Yes : RemoveData::No, f.system()).ok());
    EXPECT_EQ(f.store().read_string(kUninstallKey, "DisplayName"), std::nullopt);
    EXPECT_EQ(read_text(f.temp / "library/photo.jpg"), "photo");
    std::set<std::string> left = before;
    // mine.txt keeps its folder from being empty, and so every folder above it stays as well. The
    // Desktop folder is missing from the set because the installer created it and nothing else was
    // put there.
    left.insert({".local", ".local/share", ".local/share/Programs", ".local/share/Programs/Quilmora",
                 ".local/share/Programs/Quilmora/mine.txt"});
    if (!remove_data) {
      // Without data removal registry.json remains as a file, though the uninstall key in it is
      // gone.
      left.insert({".config", ".config/" + info.identifier, ".config/" + info.identifier + "/session.key",
                   ".config/" + info.identifier + "/registry.json", ".local/share/" + info.identifier,
                   ".local/share/" + info.identifier + "/settings.json"});
    } else {
      // With data removal the application's own folder goes, but .config stays even when empty,
      // since the manifest does not list it.
      left.insert(".config");
    }
    EXPECT_EQ(listing(f.home), left) << remove_data;
  }
}

TEST(Uninstall, GuardsRefuseAnyOtherInstallFolderAndChangeNothing) {
  SetupHome f;
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::Yes, f.system()), std::nullopt);
  const auto before = listing(f.home);
  struct Case {
    fs::path install_dir;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {f.local() / "Programs/Quilmora/../Quilmora", "path"},
      {f.local() / "Programs/Other/../Quilmora", "path"},
      {f.temp / "download", "path"},
      {f.local() / "Programs/quilmora", "path"},
      {f.local() / "Quilmora", "path"},
  };
  for (const auto& c : cases) {
    auto info = f.info(LaunchMode::Uninstall);
    info.install_dir = c.install_dir;
    const auto result = uninstall_app(info, RemoveData::Yes, f.system());
    ASSERT_FALSE(result.ok()) << c.install_dir;
    EXPECT_EQ(result.error().code, c.reason) << c.install_dir;
  }
  EXPECT_EQ(uninstall_app(f.info(LaunchMode::Install), RemoveData::No, f.system()).error().code, "mode");
  // Checked after all the refusals, most of which asked for data removal, so a guard that acted
  // before it refused would show up here.
  EXPECT_EQ(listing(f.home), before);
  EXPECT_TRUE(f.store().read_string(kUninstallKey, "DisplayName"));
}

TEST(Uninstall, DataFoldersElsewhereStay) {
  SetupHome f;
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), std::nullopt);
  auto info = f.info(LaunchMode::Uninstall);
  // Ends in the right identifier but under the wrong parent, while the roaming folder below has
  // the right parent and the wrong name. Neither is enough for deletion, and the uninstallation
  // still succeeds and removes the program.
  info.data_dir = f.temp / "elsewhere" / info.identifier;
  info.roaming_dir = f.home / ".config/other";
  write_text(info.data_dir / "settings.json", "{}");
  write_text(info.roaming_dir / "keep", "k");
  ASSERT_TRUE(uninstall_app(info, RemoveData::Yes, f.system()).ok());
  EXPECT_TRUE(fs::exists(info.data_dir / "settings.json"));
  EXPECT_TRUE(fs::exists(info.roaming_dir / "keep"));
  EXPECT_FALSE(fs::exists(f.program()));
}

TEST(Uninstall, ARemovalThatCannotStartLeavesTheInstallationWhole) {
  SetupHome f;
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::Yes, f.system()), std::nullopt);
  const auto before = listing(f.home);
  const auto records = read_text(f.store().file());

  // The real scheduler, whose removal process fails to start as it would with no process left to this user.
  auto failing = f.system();
  failing.schedule_removal = [](const platform::RemovalPlan& plan, const platform::RemovalSchedule& schedule) {
    auto unstartable = schedule;
    // Behaves as fork does on failure: it returns -1 and leaves the reason in errno. The scheduler
    // turns that into the error code, which is why the result is compared with the text for
    // EAGAIN.
    unstartable.fork_worker = [] {
      errno = EAGAIN;
      return pid_t{-1};
    };
    return platform::schedule_removal(plan, unstartable);
  };
  const auto result = uninstall_app(f.info(LaunchMode::Uninstall), RemoveData::Yes, failing);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, std::strerror(EAGAIN));

  EXPECT_TRUE(fs::exists(f.menu_entry()));
  EXPECT_TRUE(fs::exists(f.desktop_entry()));
  EXPECT_EQ(f.store().read_string(kUninstallKey, "UninstallString"), "\"" + f.program().native() + "\" --uninstall");
  // The records are compared as text, so deleting a key and writing it back in another form would
  // also fail. A user whose uninstallation did not start can simply run it again.
  EXPECT_EQ(read_text(f.store().file()), records);
  EXPECT_EQ(listing(f.home), before);
}

// The removal an uninstallation schedules, carried out in this process when the test says: it keeps the removal
// lock through a descriptor of its own, as the removal's process does, until its second pass is over.
struct PendingRemoval {
  platform::RemovalPlan plan;
  UniqueFd lock;

  // The returned function keeps a pointer to this object, so the PendingRemoval must stay in place
  // for as long as the SetupSystem holding the function is in use.
  std::function<Status(const platform::RemovalPlan&, const platform::RemovalSchedule&)> scheduler() {
    return [this](const platform::RemovalPlan& scheduled, const platform::RemovalSchedule& schedule) {
      plan = scheduled;
      // The duplicate stays open after uninstall_app closes its own descriptor. The plan is copied
      // for the same reason: both are needed after the call has returned.
      lock = UniqueFd(::dup(schedule.held_lock));
      return ok_status();
    };
  }
  void pass() { (void)platform::remove_planned_now(plan); }
  // Can be called repeatedly: once the lock is released, further calls do nothing. The pass comes
  // before the release, because a waiting installation may start writing as soon as the lock is
  // free, and a later pass would delete its new files.
  void finish() {
    if (!lock) return;
    pass();
    lock.reset();
  }
};

// Installs, then uninstalls, the removal left pending in `removal`.
void install_then_uninstall(const SetupHome& f, PendingRemoval& removal, RemoveData remove_data) {
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, f.system()), std::nullopt);
  auto uninstalling = f.system();
  uninstalling.schedule_removal = removal.scheduler();
  ASSERT_TRUE(uninstall_app(f.info(LaunchMode::Uninstall), remove_data, uninstalling).ok());
  ASSERT_TRUE(removal.lock) << "the removal got no lock to hold";
}

TEST(Uninstall, AReinstallationWaitsForTheRemovalsSecondPassAndSurvivesIt) {
  SetupHome f;
  PendingRemoval removal;
  ASSERT_NO_FATAL_FAILURE(install_then_uninstall(f, removal, RemoveData::No));

  // The installer runs again at once. While it waits, the removal's two passes come, some three seconds apart.
  auto reinstalling = f.system();
  int waits = 0;
  // Each pause the installer asks for moves the removal one step on instead of taking time: the
  // first runs a pass with the lock still held, the second runs the last pass and frees the lock.
  // Two waits are therefore the least that a correct run can need.
  reinstalling.sleep = [&](std::chrono::milliseconds) { ++waits == 1 ? removal.pass() : removal.finish(); };
  ASSERT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::No, reinstalling), std::nullopt);
  // Had the installation not waited, the second pass would come only now.
  removal.finish();
  EXPECT_GE(waits, 2);
  EXPECT_TRUE(fs::exists(f.program()));
  EXPECT_TRUE(fs::exists(install_layout(f.info(LaunchMode::Install), f.environment()).manifest));
}

TEST(Uninstall, AReinstallationDuringARemovalThatDoesNotEndIsBusyAndWritesNothing) {
  SetupHome f;
  PendingRemoval removal;
  ASSERT_NO_FATAL_FAILURE(install_then_uninstall(f, removal, RemoveData::Yes));
  const auto before = listing(f.home);

  auto reinstalling = f.system();
  // Pauses are only added up, so the two-second limit is reached without real waiting. The lock is
  // never released during the call, so the installer has to give up by itself.
  reinstalling.removal_wait = std::chrono::seconds(2);
  std::chrono::milliseconds waited{0};
  reinstalling.sleep = [&](std::chrono::milliseconds pause) { waited += pause; };
  EXPECT_EQ(install_app(f.info(LaunchMode::Install), DesktopShortcut::Yes, reinstalling), "busy");
  EXPECT_GE(waited, std::chrono::seconds(2));
  EXPECT_EQ(listing(f.home), before);
}

TEST(RemovalPlan, ManifestEntriesOutsideTheInstallersPlacesAreIgnored) {
  SetupHome f;
  const auto layout = install_layout(f.info(LaunchMode::Uninstall), f.environment());
  const auto photo = f.home / "Pictures/wedding/photo.jpg";
  // Of the files, only the program is in a place the installer uses. The last one begins inside
  // the install folder but resolves to "x" directly under the share folder, and the relative path
  // has no fixed place at all.
  const InstallManifest manifest{
      .files = {layout.program, photo, f.home / ".bashrc", "relative/quilmora",
                f.local() / "Programs/Quilmora/../../x"},
      .folders = {f.home / "Pictures/wedding", f.home / "Pictures", f.home, fs::path("/"), f.local() / "icons",
                  f.local() / "Programs"},
  };
  const auto plan = removal_plan(layout, manifest, {}, f.home);
  // The manifest file is planned for removal although it does not list itself, and the install
  // folder is likewise added to the folders below.
  EXPECT_EQ(plan.files, (std::vector<fs::path>{layout.program, layout.manifest}));
  EXPECT_EQ(plan.empty_folders,
            (std::vector<fs::path>{f.local() / "icons", f.local() / "Programs", layout.install_dir}));
  EXPECT_TRUE(plan.trees.empty());

  // Carried out, the photo and its folders stay.
  write_text(photo, "photo");
  write_text(layout.program, "program");
  ASSERT_TRUE(platform::remove_planned_now(plan).ok());
  EXPECT_EQ(read_text(photo), "photo");
  EXPECT_FALSE(fs::exists(layout.install_dir));
}

TEST(DesktopIcons, EveryInstalledSizeIsCarriedAtThatSize) {
  SetupHome f;
  const auto layout = install_layout(f.info(LaunchMode::Install), f.environment());
  const auto icons = platform::embedded_desktop_icons();
  // Together with the search in the loop, the equal counts show that no icon is carried without a
  // place to install it.
  ASSERT_EQ(icons.size(), layout.icons.size());
  for (const auto& place : layout.icons) {
    const auto icon = std::find_if(icons.begin(), icons.end(), [&](const auto& i) { return i.size == place.size; });
    ASSERT_NE(icon, icons.end()) << place.size;
    EXPECT_EQ(icon->extension, place.extension);
    if (place.extension == "svg") {
      EXPECT_THAT(std::string(icon->bytes), testing::HasSubstr("<svg"));
      continue;
    }
    // PNG: signature, then the IHDR chunk's width and height, big-endian.
    ASSERT_GT(icon->bytes.size(), 24u);
    // Starts at byte 1 because a PNG signature opens with a non-text byte before these three
    // letters.
    EXPECT_EQ(icon->bytes.substr(1, 3), "PNG");
    const auto number = [&](std::size_t at) {
      std::uint32_t value = 0;
      // The cast to unsigned char matters where plain char is signed: a byte of 0x80 or more would
      // otherwise turn negative and set all the higher bits. The bytes 0, 0, 1, 0 give 256.
      for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(icon->bytes[at + i]);
      return value;
    };
    const auto side = std::to_string(number(16));
    // A width and height of 256 give "256x256", the same form as the name of the icon's size
    // folder.
    EXPECT_EQ(side + "x" + std::to_string(number(20)), place.size);
  }
}

TEST(SetupRoutes, ASecondActionDuringOneIsBusy) {
  SetupHome f;
  DesktopApiState state;
  for (const auto mode : {LaunchMode::Install, LaunchMode::Uninstall}) {
    state.install = f.info(mode);
    // Holds the lock as a running action would, until the end of this turn of the loop. The route
    // must answer at once, because waiting for the lock would hang the test.
    const std::scoped_lock held(*state.setup_action);
    const auto reply = mode == LaunchMode::Install
                           ? testing_support::call(state, "POST", "install/run", R"({"desktopShortcut":true})")
                           : testing_support::call(state, "POST", "install/uninstall", R"({"removeData":true})");
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "busy"}}));
  }
  state.install = f.info(LaunchMode::Install);
  // The lock is free again by now, so this refusal can come only from the running application. It
  // gives the same status and body as the refusal for a second action.
  state.application_running = [] { return true; };
  const auto reply = testing_support::call(state, "POST", "install/run", R"({"desktopShortcut":false})");
  EXPECT_EQ(reply.status, 409);
  EXPECT_EQ(reply.body, json({{"ok", false}, {"reason", "busy"}}));
  EXPECT_FALSE(fs::exists(f.local()));
}

}  // namespace
}  // namespace quilmora::desktop_api

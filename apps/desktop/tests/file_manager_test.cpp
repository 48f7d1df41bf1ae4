/*
 * Checks how a file or folder is shown in the desktop's file manager: first by a D-Bus call made
 * through gdbus, then, if that fails, by opening the folder with xdg-open. A `Recorder` stands in
 * for both kinds of launch and keeps them in one list, so the tests compare the exact commands and
 * their order. The last test covers the lookup of the two tools, which depends on PATH and on
 * there being a session bus.
 */
#include "platform/file_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::TempFolder;
using testing_support::write_text;

struct Call {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const Call&) const = default;
};

// Both callbacks append to the same `calls`, which is what lets a test see that gdbus came before
// xdg-open. They capture `this`, so the recorder must stay alive and in place while they are in
// use.
struct Recorder {
  std::vector<Call> calls;
  // What the gdbus run gives back: 0 is taken as success, while another number or no value leads
  // on to xdg-open.
  std::optional<int> dbus_answer = 0;
  bool started = true;

  ToolRunner runner() {
    return [this](const std::filesystem::path& program, std::span<const std::string> arguments) {
      calls.push_back({program.native(), {arguments.begin(), arguments.end()}});
      return dbus_answer;
    };
  }
  ToolStarter starter() {
    return [this](const std::filesystem::path& program, std::span<const std::string> arguments) {
      calls.push_back({program.native(), {arguments.begin(), arguments.end()}});
      return started;
    };
  }
};

// The arguments expected for one call to the file manager service. The URI sits between single
// quotes inside a list, so it must hold no bare quote; the folder name in the test below has two,
// which `file_uri` turns into %27.
std::vector<std::string> dbus_call(std::string_view method, const std::string& uri) {
  return {"call",
          "--session",
          "--timeout",
          "10",
          "--dest",
          "org.freedesktop.FileManager1",
          "--object-path",
          "/org/freedesktop/FileManager1",
          "--method",
          "org.freedesktop.FileManager1." + std::string(method),
          "['" + uri + "']",
          "''"};
}

TEST(FileManager, AsksTheFileManagerServiceFirstThenOpensTheFolder) {
  TempFolder temp;
  const auto folder = temp / "Ảnh 'cưới'";
  write_text(folder / "a,b.jpg", "x");
  const auto folder_uri = file_uri(folder);
  // Escapes are made per UTF-8 byte: "Ả" is the three bytes E1 BA A2 and so becomes %E1%BA%A2. The
  // slashes between folders stay as they are.
  EXPECT_EQ(folder_uri, "file://" + temp.path().native() + "/%E1%BA%A2nh%20%27c%C6%B0%E1%BB%9Bi%27");
  const FileManagerTools tools{"/usr/bin/gdbus", "/usr/bin/xdg-open"};

  struct Case {
    std::filesystem::path path;
    std::optional<int> dbus_answer;
    std::vector<Call> calls;
  };
  // A folder is shown with ShowFolders, anything else with ShowItems. The missing file also goes
  // to ShowItems, so a path that no longer exists is still passed to the service. In the fallback
  // the plain path is used instead of the URI, and a file is replaced by its parent folder.
  const std::vector<Case> cases = {
      {folder, 0, {{"/usr/bin/gdbus", dbus_call("ShowFolders", folder_uri)}}},
      {folder / "a,b.jpg", 0, {{"/usr/bin/gdbus", dbus_call("ShowItems", folder_uri + "/a%2Cb.jpg")}}},
      {folder / "missing.jpg", 0, {{"/usr/bin/gdbus", dbus_call("ShowItems", folder_uri + "/missing.jpg")}}},
      // No service (or it refused): the folder itself, or the item's folder, through xdg-open.
      {folder, 1, {{"/usr/bin/gdbus", dbus_call("ShowFolders", folder_uri)}, {"/usr/bin/xdg-open", {folder.native()}}}},
      {folder / "a,b.jpg",
       std::nullopt,
       {{"/usr/bin/gdbus", dbus_call("ShowItems", folder_uri + "/a%2Cb.jpg")},
        {"/usr/bin/xdg-open", {folder.native()}}}},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    recorder.dbus_answer = c.dbus_answer;
    EXPECT_TRUE(reveal_in_file_manager(c.path, tools, recorder.runner(), recorder.starter())) << c.path;
    EXPECT_EQ(recorder.calls, c.calls) << c.path;
  }

  // Without a session bus only xdg-open is tried, and its failure is the answer.
  Recorder recorder;
  // With an empty gdbus path the fallback is the only attempt, so a start that fails leaves
  // nothing else to try and the result is false.
  recorder.started = false;
  EXPECT_FALSE(
      reveal_in_file_manager(folder / "a,b.jpg", {{}, "/usr/bin/xdg-open"}, recorder.runner(), recorder.starter()));
  EXPECT_EQ(recorder.calls, (std::vector<Call>{{"/usr/bin/xdg-open", {folder.native()}}}));
}

TEST(FileManager, UsesGdbusOnlyWithASessionBus) {
  TempFolder temp;
  const auto bin = temp / "bin";
  for (const auto* name : {"gdbus", "xdg-open"}) {
    write_text(bin / name, "#!/bin/sh\n");
    // Makes the stubs executable, as the lookup on PATH skips files that are not.
    std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
  }
  // Sets PATH to the scratch `bin` over whatever the caller gave, so the tools installed on the
  // machine cannot change the result. The lookup takes its own copy of the map.
  const auto tools_with = [&](std::map<std::string, std::string> variables) {
    variables["PATH"] = bin.native();
    return FileManagerTools::find([variables](std::string_view name) -> std::optional<std::string> {
      const auto found = variables.find(std::string(name));
      return found == variables.end() ? std::nullopt : std::optional(found->second);
    });
  };
  const auto with_bus = tools_with({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}});
  EXPECT_EQ(with_bus.gdbus, bin / "gdbus");
  EXPECT_EQ(with_bus.xdg_open, bin / "xdg-open");
  // gdbus is present in `bin` in these cases too; it is left out because no bus can be found.
  EXPECT_TRUE(tools_with({}).gdbus.empty());
  EXPECT_TRUE(tools_with({{"XDG_RUNTIME_DIR", temp.path().native()}}).gdbus.empty());  // no "bus" socket there
}

}  // namespace
}  // namespace quilmora::platform

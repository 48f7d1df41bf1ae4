// Opening originals with the desktop's programs and the open-with list, with stand-in programs on a search path.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/digest.hpp"
#include "photos/desktop_entry.hpp"
#include "photos/ledger_files.hpp"
#include "photos/open_with.hpp"
#include "photos/photo_request.hpp"
#include "platform/file_manager.hpp"
#include "support/api_request.hpp"
#include "support/fake_wait_clock.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;
using testing_support::call;
using testing_support::eventually;
using testing_support::FolderFixture;
using testing_support::install_fake_zenity;
using testing_support::read_text;
using testing_support::write_text;

// The shape the routes accept is p_ and 24 characters; the same id with a capital P is answered
// with bad_request further down.
const std::string kOpenedPhoto = "p_aaaaaaaaaaaaaaaaaaaaaaaa";

// Uses the ordered body where the reply has one, else the plain one. Comparing the dumped text
// checks the order of the members as well as their values.
std::string open_with_reply_text(const desktop_api::ApiReply& reply) {
  return reply.ordered_body ? reply.ordered_body->dump() : reply.body.dump();
}

// A program that writes its argument count and arguments, one per line, to `record` once it has them all.
void install_recorder(const std::filesystem::path& program, const std::filesystem::path& record) {
  // The output goes to a .tmp file that is then renamed, so the record appears complete or not at
  // all, and received() may read it as soon as it exists. The leading count shows whether a path
  // with a space arrived as one argument or was split. The paths stand in single quotes in the
  // script, so they must not contain one.
  write_text(program, "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                          record.native() + ".tmp'\nmv '" + record.native() + ".tmp' '" + record.native() + "'\n");
  ::chmod(program.c_str(), 0755);
}

// Sets up the photo routes with one linked photo and a private folder of programs. The dialog,
// xdg-open and the stub are all scripts in bin, so no desktop program of the machine is started.
struct OpenWithFixture : FolderFixture {
  std::filesystem::path bin = temp / "bin";
  std::filesystem::path apps = temp / "apps";
  // The space in the name reveals a command line that is split again or a URI that is not escaped.
  std::filesystem::path photo = photos / "IMG 0001.jpg";

  OpenWithFixture() {
    // This assignment replaces the whole of state.photos, so it has to come before the environment
    // and the photo record are put into it.
    state.photos = load_photo_ledger(data, {}, {});
    create_folders(bin);
    create_folders(apps);
    install_fake_zenity(bin);
    install_recorder(bin / "xdg-open", temp / "xdg-open.args");
    install_recorder(bin / "stub", temp / "stub.args");
    const auto path = bin.native();
    // The lookup holds its own copy of the path, since it lives on in the state after the
    // constructor has returned.
    const platform::EnvironmentLookup environment = [path](std::string_view name) -> std::optional<std::string> {
      // With bin as the whole search path, programs resolve to the scripts installed above. Every
      // other variable but DISPLAY reads as unset.
      if (name == "PATH") return path;
      if (name == "DISPLAY") return ":99";
      return std::nullopt;
    };
    state.photos.environment = environment;
    state.pick_file = make_pick_file(platform::DialogTools::find(environment));
    write_text(photo, "jpeg");
    // The size 4 is the length of "jpeg". EXPECT is used because the ASSERT macros return from the
    // function, which a constructor does not allow.
    EXPECT_TRUE(replace_photo_record(state.photos, kOpenedPhoto,
                                     Record{photo.native(), StorageMode::Link, "IMG 0001.jpg", 4, 0}));
  }

  // Drives the file dialog through the answer file of the fake zenity: its text is the path
  // picked, and no file at all stands for a dialog that the user cancelled. The file stays in
  // place between calls, so it is set or removed each time.
  desktop_api::ApiReply add(const std::filesystem::path& picked) {
    if (picked.empty()) {
      std::filesystem::remove(bin / "answer");
    } else {
      write_text(bin / "answer", picked.native() + "\n");
    }
    return call(state, "POST", "photos/apps/add", R"({"title":"Chọn ứng dụng"})");
  }
  desktop_api::ApiReply post(const std::string& command, const json& body) {
    return call(state, "POST", "photos/" + command, body.dump());
  }
  std::string apps_list() { return open_with_reply_text(call(state, "GET", "photos/apps")); }
  // What a recorder received; empty if it has not run (yet).
  std::string received(const std::string& recorder) {
    const auto record = temp / (recorder + ".args");
    // The route can answer before the started program has run, hence the wait. A program that does
    // not run within ten seconds yields an empty string, which fails the comparison in the test.
    if (!eventually([&] { return std::filesystem::exists(record); }, std::chrono::seconds(10))) return {};
    auto arguments = read_text(record);
    // Without this, the next call for the same recorder would find the old record and return it
    // before the new run had finished.
    std::filesystem::remove(record);
    return arguments;
  }
};

TEST(OpenWith, ProgramsAndDesktopEntriesAreAddedListedStartedAndRemoved) {
  OpenWithFixture f;
  const auto stub = f.bin / "stub";
  const auto stub_id = app_id(stub.native());
  EXPECT_EQ(open_with_reply_text(f.add(stub)), R"({"app":{"id":")" + stub_id + R"(","name":"Stub"}})");
  // The dialog opens among the desktop's launchers, where the system has them.
  EXPECT_EQ(
      read_text(f.bin / "arguments"),
      "--file-selection\n--modal\n--title=Chọn ứng dụng\n--file-filter=Ứng dụng | *\n" +
          std::string(std::filesystem::is_directory("/usr/share/applications") ? "--filename=/usr/share/applications/\n"
                                                                               : ""));
  // The stored entry has the path as well, which the reply to the page leaves out.
  EXPECT_EQ(read_text(f.data / "photo-apps.json"),
            R"([{"id":")" + stub_id + R"(","name":"Stub","path":")" + stub.native() + "\"}]");
  // The same program again: the stored entry, nothing written.
  std::filesystem::remove(f.data / "photo-apps.json");
  EXPECT_EQ(open_with_reply_text(f.add(stub)), R"({"app":{"id":")" + stub_id + R"(","name":"Stub"}})");
  // The file was deleted just before, so its absence proves that the repeated add did not save the
  // list again.
  EXPECT_FALSE(std::filesystem::exists(f.data / "photo-apps.json"));

  EXPECT_EQ(open_with_reply_text(f.post("open-with", {{"id", kOpenedPhoto}, {"appId", stub_id}})), R"({"ok":true})");
  EXPECT_EQ(f.received("stub"), "1\n" + f.photo.native() + "\n") << "exactly the original's path, one argument";

  const auto entry = f.apps / "viewer.desktop";
  // Two traps for the parser: a translated Name[vi] ahead of the plain Name, and a second group
  // with its own Name and Exec. The name and command must come from the plain keys of the first
  // group.
  write_text(entry,
             "# a viewer\n[Desktop Entry]\nType=Application\nName[vi]=Xem\nName=Trình xem ảnh\n"
             "Exec=stub --new-window %U\nIcon=viewer\n\n[Desktop Action Other]\nName=Other\nExec=other %f\n");
  const auto entry_id = app_id(entry.native());
  EXPECT_EQ(open_with_reply_text(f.add(entry)), R"({"app":{"id":")" + entry_id + R"(","name":"Trình xem ảnh"}})");
  EXPECT_EQ(open_with_reply_text(f.post("open-with", {{"id", kOpenedPhoto}, {"appId", entry_id}})), R"({"ok":true})");
  // %U turns into a file URI, so the stub receives two arguments: the option from the Exec line
  // and the escaped address.
  EXPECT_EQ(f.received("stub"), "2\n--new-window\n" + platform::file_uri(f.photo) + "\n");
  EXPECT_NE(platform::file_uri(f.photo).find("IMG%200001.jpg"), std::string::npos);

  EXPECT_EQ(f.apps_list(), R"({"apps":[{"id":")" + stub_id + R"(","name":"Stub"},{"id":")" + entry_id +
                               R"(","name":"Trình xem ảnh"}]})");
  // A program that lost its execute bit is hidden and refused, not removed.
  ::chmod(stub.c_str(), 0644);
  EXPECT_EQ(f.apps_list(), R"({"apps":[]})") << "the entry's command is the same program";
  // The id is well formed and still stored, so the refusal comes from checking the program at the
  // time of opening.
  EXPECT_EQ(open_with_reply_text(f.post("open-with", {{"id", kOpenedPhoto}, {"appId", stub_id}})),
            R"({"error":"app_gone"})");
  ::chmod(stub.c_str(), 0755);
  EXPECT_EQ(open_with_reply_text(f.post("apps/remove", {{"appId", stub_id}})), R"({"ok":true})");
  EXPECT_EQ(f.apps_list(), R"({"apps":[{"id":")" + entry_id + R"(","name":"Trình xem ảnh"}]})");
  EXPECT_EQ(open_with_reply_text(f.post("apps/remove", {{"appId", stub_id}})), R"({"ok":true})")
      << "not listed: still ok";
  // A malformed id is a bad request, unlike a valid id that is merely not in the list.
  EXPECT_EQ(f.post("apps/remove", {{"appId", "a_123"}}).status, 400);
  EXPECT_EQ(parse_photo_apps(read_text(f.data / "photo-apps.json"))->size(), 1u);
}

TEST(OpenWith, ProgramsThatCannotServeAreRefused) {
  OpenWithFixture f;
  write_text(f.bin / "no-exec", "#!/bin/sh\n");
  write_text(f.apps / "link.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n");
  // The Exec line has no field code, so the program would have no way to receive the photo.
  write_text(f.apps / "no-file.desktop", "[Desktop Entry]\nType=Application\nName=Term\nExec=stub\n");
  write_text(f.apps / "missing.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=not-there %f\n");
  write_text(f.bin / "tab\tname", "#!/bin/sh\n");
  ::chmod((f.bin / "tab\tname").c_str(), 0755);
  // Each pick fails for a different reason. f.bin is a folder, whose execute bits must not let it
  // pass for a program, and the file with a tab in its name is refused although it is executable.
  for (const auto& picked : {f.bin / "no-exec", f.bin, f.apps / "link.desktop", f.apps / "no-file.desktop",
                             f.apps / "missing.desktop", f.bin / "absent", f.bin / "tab\tname"}) {
    EXPECT_EQ(open_with_reply_text(f.add(picked)), R"({"error":"bad_request"})") << picked;
  }
  // An empty pick cancels the dialog, which is an answer of its own and not an error.
  EXPECT_EQ(open_with_reply_text(f.add({})), R"({"cancelled":true})");
  EXPECT_FALSE(std::filesystem::exists(f.data / "photo-apps.json"));
}

TEST(OpenWith, AThirteenthProgramDropsTheFirstAndAFailedWriteKeepsTheChange) {
  OpenWithFixture f;
  std::vector<std::string> ids;
  // The list holds twelve programs, so the thirteenth add still succeeds and pushes out tool0. The
  // others move up: ids[1] is then at index 0 and ids[12] at index 11.
  for (int i = 0; i < 13; ++i) {
    const auto program = f.bin / ("tool" + std::to_string(i));
    install_recorder(program, f.temp / "tool.args");
    ASSERT_EQ(f.add(program).status, 200);
    ids.push_back(app_id(program.native()));
  }
  const auto listed = json::parse(f.apps_list())["apps"];
  ASSERT_EQ(listed.size(), 12u);
  EXPECT_EQ(listed[0]["id"], ids[1]);
  EXPECT_EQ(listed[11]["id"], ids[12]);
  EXPECT_EQ(parse_photo_apps(read_text(f.data / "photo-apps.json"))->size(), 12u);

  // From here on each save of the list fails, while the earlier twelve entries are already on
  // disk.
  f.state.photos.write_file = [](const std::filesystem::path&, std::string_view) -> Status {
    return make_error("disk_full");
  };
  EXPECT_EQ(open_with_reply_text(f.add(f.bin / "stub")), R"({"error":"disk_full"})");
  // The list was full, so Stub at index 11 also shows that the oldest entry made room for it
  // despite the failed save.
  EXPECT_EQ(json::parse(f.apps_list())["apps"][11]["name"], "Stub") << "kept in memory";
  // That add has already pushed ids[1] out, yet its removal does not answer ok as for an unlisted
  // id above: the failed save shows as 507, insufficient storage.
  EXPECT_EQ(f.post("apps/remove", {{"appId", ids[1]}}).status, 507);
}

TEST(OpenWith, OpenRevealAndTheirRefusals) {
  OpenWithFixture f;
  EXPECT_EQ(open_with_reply_text(f.post("open", {{"id", kOpenedPhoto}})), R"({"ok":true})");
  EXPECT_EQ(f.received("xdg-open"), "1\n" + f.photo.native() + "\n");
  // Without a file manager on the session bus, the folder opens.
  EXPECT_EQ(open_with_reply_text(f.post("reveal", {{"id", kOpenedPhoto}})), R"({"ok":true})");
  EXPECT_EQ(f.received("xdg-open"), "1\n" + f.photos.native() + "\n");

  // Well formed but not in the ledger, so it gets past the id check and is answered with missing.
  const auto unknown = "p_" + std::string(24, '0');
  struct Case {
    std::string command;
    json body;
    std::string reply;
  };
  // Any app id that leads to no stored program gives app_gone, whether it is absent, one digit too
  // long or merely unknown. The last case has both ids wrong and answers missing, so the photo is
  // looked up before the program.
  const std::vector<Case> cases{
      {"open", {{"id", "P_aaaaaaaaaaaaaaaaaaaaaaaa"}}, R"({"error":"bad_request"})"},
      {"open", json::object(), R"({"error":"bad_request"})"},
      {"reveal", {{"id", unknown}}, R"({"error":"missing"})"},
      {"open-with", {{"id", kOpenedPhoto}, {"appId", "a_0123456789abcdef0"}}, R"({"error":"app_gone"})"},
      {"open-with", {{"id", kOpenedPhoto}, {"appId", "a_0123456789abcdef"}}, R"({"error":"app_gone"})"},
      {"open-with", {{"id", kOpenedPhoto}}, R"({"error":"app_gone"})"},
      {"open-with", {{"id", unknown}, {"appId", "bad"}}, R"({"error":"missing"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(open_with_reply_text(f.post(c.command, c.body)), c.reply) << c.command << c.body.dump();
  // The ledger still has the record; a file gone from disk gives the same answer as an unknown id.
  std::filesystem::remove(f.photo);
  EXPECT_EQ(open_with_reply_text(f.post("open", {{"id", kOpenedPhoto}})), R"({"error":"missing"})");
}

TEST(OpenWith, NamesAndIdsOfPrograms) {
  // The name is the file name without its last extension, trimmed, with a first ASCII letter made
  // a capital. So gimp-2.10 loses .10, ảnh stays in lower case, and the leading dot of .hidden
  // does not start an extension. In " my tool .sh" the extension goes first and the spaces after
  // it.
  const std::vector<std::pair<std::string, std::string>> names{
      {"/usr/bin/editor", "Editor"},
      {"/opt/x/gimp-2.10", "Gimp-2"},
      {"/opt/x/ảnh.bin", "ảnh"},
      {"/opt/x/1tool", "1tool"},
      {"/opt/x/.hidden", ".hidden"},
      {"/opt/x/ my tool .sh", "My tool"},
      {"/opt/x/Editor.AppImage", "Editor"},
  };
  for (const auto& [path, name] : names) EXPECT_EQ(app_display_name(path), name) << path;
  const auto digest = sha256("/usr/bin/editor");
  // The id is a_ and the first 8 bytes of the path's SHA-256, which makes 16 hex digits. It
  // depends on the path alone, so the same program gets the same id again.
  EXPECT_EQ(app_id("/usr/bin/editor"), "a_" + to_hex(std::span<const std::uint8_t>(digest.data(), 8)));
  EXPECT_NE(app_id("/usr/bin/Editor"), app_id("/usr/bin/editor")) << "Linux names differ by case";
  EXPECT_TRUE(is_app_id(app_id("/x")));
}

TEST(DesktopEntry, CommandLinesAreSplitAndExpandedByTheDesktopRules) {
  struct Case {
    std::string exec;
    std::vector<std::string> expanded;  // empty: refused
  };
  const std::string head = "[Desktop Entry]\nType=Application\nName=Xem ảnh\nIcon=xem\nExec=";
  // Backslashes are resolved twice: first as in any string of the file, then inside quotes. So
  // xem\s--flag gains a space before the line is split and gives two arguments, and \\$HOME
  // becomes \$HOME and then a plain $HOME. %i gives two arguments, the codes from %d to %m in the
  // sixth case vanish, and an unknown code, an open quote or a lone % refuses the entry. The
  // program must be the first word and not come from a code.
  const std::vector<Case> cases{
      {"xem %f", {"xem", "/p/a b.jpg"}},
      {"xem %F", {"xem", "/p/a b.jpg"}},
      {"xem %u", {"xem", "file:///p/a%20b.jpg"}},
      {"  xem   --open=%f  ", {"xem", "--open=/p/a b.jpg"}},
      {"xem %i %c %k %f", {"xem", "--icon", "xem", "Xem ảnh", "/apps/xem.desktop", "/p/a b.jpg"}},
      {"xem %d %D %n %N %v %m %f", {"xem", "/p/a b.jpg"}},
      {"xem 100%% %f", {"xem", "100%", "/p/a b.jpg"}},
      {"\"/opt/my app/xem\" \"--title=a \\\"b\\\"\" %f", {"/opt/my app/xem", "--title=a \"b\"", "/p/a b.jpg"}},
      {"xem\\s--flag %f", {"xem", "--flag", "/p/a b.jpg"}},
      {"sh -c \"echo \\\\$HOME\" %f", {"sh", "-c", "echo $HOME", "/p/a b.jpg"}},
      {"xem", {}},
      {"xem %z %f", {}},
      {"xem \"%f", {}},
      {"xem %", {}},
      {"%f", {}},
      {"%i xem %f", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto entry = parse_desktop_entry(head + c.exec + "\n");
    // Such a command is refused when the entry is parsed, so there is nothing to expand.
    if (c.expanded.empty()) {
      EXPECT_FALSE(entry) << c.exec;
      continue;
    }
    ASSERT_TRUE(entry) << c.exec;
    EXPECT_EQ(expand_desktop_exec(*entry, "/apps/xem.desktop", "/p/a b.jpg"), c.expanded) << c.exec;
  }
  // Windows line ends must not stick to the values, and %i without an Icon key leaves no argument
  // behind, not even an empty one.
  const auto no_icon = parse_desktop_entry("[Desktop Entry]\r\nType=Application\r\nName=X\r\nExec=x %i %f\r\n");
  ASSERT_TRUE(no_icon);
  EXPECT_EQ(expand_desktop_exec(*no_icon, "/e", "/f"), (std::vector<std::string>{"x", "/f"}));
  EXPECT_FALSE(parse_desktop_entry("[Desktop Entry]\nType=Application\nExec=x %f\n")) << "no Name";
  EXPECT_FALSE(parse_desktop_entry("[Other]\nType=Application\nName=X\nExec=x %f\n")) << "not the entry's group";
  EXPECT_FALSE(parse_desktop_entry("Type=Application\nName=X\nExec=x %f\n")) << "no group";
  // Spaces around the equals sign are ignored, and the first of two equal keys counts.
  EXPECT_EQ(parse_desktop_entry("[Desktop Entry]\nType = Application\nName=A\nName=B\nExec=x %f\n")->name, "A");
}

}  // namespace
}  // namespace quilmora::photos

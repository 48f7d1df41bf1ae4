/*
 * Checks how picked folders get an id, are saved and are found again after a restart. The pick
 * tests send API requests while a fake dialog program reads its answer from a file and writes down
 * its arguments, so both the reply and the dialog's command line can be checked. Most tests then
 * compare the registry in memory with the JSON file on disk, which have to agree. The last ones
 * run the whole set-up against a scratch environment.
 */
#include "desktop_api/folder_registry.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/setup.hpp"
#include "context/product.hpp"
#include "desktop_api/folder_registry_file.hpp"
#include "server/http_listener.hpp"
#include "support/api_request.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::call;
using testing_support::FolderFixture;
using testing_support::read_text;
using testing_support::write_text;

struct PickFixture : FolderFixture {
  std::filesystem::path bin = temp / "bin";

  PickFixture() {
    // Starts from an empty registry, so the counts in the pick tests cover only folders picked
    // there.
    state.folders.with([](FolderRegistry& folders) { folders.clear(); });
    state.pick_folder = testing_support::fake_pick_folder(bin);
  }
  // The next dialog answers with this text; none makes it a cancel.
  void answer(const std::optional<std::string>& text) {
    if (text) {
      write_text(bin / "answer", *text + "\n");
    } else {
      // With no answer file the fake dialog acts as if the user had closed it.
      std::filesystem::remove(bin / "answer");
    }
  }
  ApiReply pick(const std::string& body = "{}") { return call(state, "POST", "folders/pick", body); }
  std::string dialog_arguments() { return read_text(bin / "arguments"); }
};

TEST(FolderPick, TheSameFolderTwiceGivesOneId) {
  PickFixture f;
  f.answer(f.photos.native());
  const auto first = f.pick(R"({"title": "Chọn thư mục sao lưu"})");
  ASSERT_EQ(first.status, 200);
  const auto id = first.body["id"].get<std::string>();
  // Twenty-four hex digits are the text of 12 random bytes.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{24}")));
  EXPECT_EQ(first.body, json({{"id", id}, {"name", "Ảnh cưới"}, {"path", f.photos.native()}}));
  EXPECT_NE(f.dialog_arguments().find("--title=Chọn thư mục sao lưu\n"), std::string::npos);

  // Again with a trailing "/": the same id, the new spelling; the dialog opens where the last pick was.
  f.answer(f.photos.native() + "/");
  // A title of blanks counts as none, so the default title is expected in its place.
  const auto second = f.pick(R"({"title": "   "})");
  EXPECT_EQ(second.body, json({{"id", id}, {"name", "Ảnh cưới"}, {"path", f.photos.native() + "/"}}));
  EXPECT_NE(f.dialog_arguments().find("--title=Chọn thư mục\n"), std::string::npos);
  // The starting folder comes from the first pick and is given with a trailing "/", though that
  // pick had none.
  EXPECT_NE(f.dialog_arguments().find("--filename=" + f.photos.native() + "/\n"), std::string::npos);
  // The file holds one entry with the new spelling, so the second pick updated the first one in
  // place.
  EXPECT_EQ(read_text(f.state.folders_file), json({{id, f.photos.native() + "/"}}).dump());
  EXPECT_EQ(read_text(f.data / "folders.last"), f.photos.native() + "/");

  // Letter case names another folder.
  const auto other = f.temp / "ảnh cưới";
  // Differs from `photos` only in the case of its first letter. On a file system that tells case
  // apart this is a second folder, so it gets an id of its own.
  create_folders(other);
  f.answer(other.native());
  const auto third = f.pick();
  EXPECT_NE(third.body["id"], id);
  EXPECT_EQ(f.folders().size(), 2u);
}

TEST(FolderPick, ACancelChangesNothing) {
  PickFixture f;
  f.answer(std::nullopt);
  EXPECT_EQ(f.pick().body, json({{"cancelled", true}}));
  EXPECT_TRUE(f.folders().empty());
  // Neither the registry nor the remembered last folder may be written after a cancel.
  EXPECT_FALSE(std::filesystem::exists(f.state.folders_file));
  EXPECT_FALSE(std::filesystem::exists(f.data / "folders.last"));
}

// A path that JSON cannot hold would make every later save of the registry fail; it is refused at the pick.
TEST(FolderPick, APathThatIsNotUtf8IsRefused) {
  PickFixture f;
  // The bytes 0xff and 0xfe cannot occur in valid UTF-8, though a Linux file name may hold them.
  const auto odd = f.temp / "\xff\xfe photos";
  create_folders(odd);
  f.answer(odd.native());
  EXPECT_EQ(f.pick().status, 400);
  EXPECT_EQ(f.pick().body, json({{"error", "bad_path"}}));
  EXPECT_TRUE(f.folders().empty());
  EXPECT_FALSE(std::filesystem::exists(f.state.folders_file));

  // A good pick afterwards has to save and load back, which shows that the refused path left
  // nothing behind in the registry.
  f.answer(f.photos.native());
  const auto picked = f.pick();
  ASSERT_EQ(picked.status, 200);
  EXPECT_EQ(load_folder_registry(f.state.folders_file).folders, f.folders());
  EXPECT_EQ(f.folders().size(), 1u);
}

TEST(FolderPick, AFailedSaveIsAnErrorAndChangesNothing) {
  PickFixture f;
  // The parent folder does not exist, so writing the registry file fails.
  f.state.folders_file = f.temp / "no-such-folder/folders.json";
  f.answer(f.photos.native());
  const auto reply = f.pick();
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, json({{"error", "io"}}));
  // The new entry must not stay in memory when it could not be saved, or its id would be lost at
  // the next start.
  EXPECT_TRUE(f.folders().empty());
}

TEST(FolderRegistry, IdsComeOnlyFromTheRandomSourceAndATakenOneIsDrawnAgain) {
  FolderFixture f;
  // The first draw repeats the id already registered.
  std::vector<std::uint8_t> next = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb};
  int draws = 0;
  // Hands out `next` and then changes its last byte for the following draw. The first draw ends in
  // bb and is taken; the second ends in c1 and is free, which gives the id ending in "aac1" after
  // two draws.
  const RandomSource repeating = [&](std::span<std::uint8_t> out) {
    std::copy(next.begin(), next.end(), out.begin());
    next.back() = static_cast<std::uint8_t>(0xc0 + ++draws);
    return true;
  };
  const auto other = f.temp / "other";
  create_folders(other);
  auto picked = register_picked_folder(f.state, other.native(), repeating);
  ASSERT_TRUE(picked.ok());
  EXPECT_EQ(picked->id, "00112233445566778899aac1");
  EXPECT_EQ(draws, 2);

  // A random source that fails must end the registration with an error; no id may be made up some
  // other way.
  const RandomSource broken = [](std::span<std::uint8_t>) { return false; };
  const auto third = f.temp / "third";
  create_folders(third);
  auto failed = register_picked_folder(f.state, third.native(), broken);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, "io");
  // The two are the fixture's own folder and `other`; the failed third one is in neither memory
  // nor the file.
  EXPECT_EQ(f.folders().size(), 2u);
  EXPECT_EQ(load_folder_registry(f.state.folders_file).folders, f.folders());
}

// Starts of the whole set-up in one scratch home, whose fake folder dialog picks `photos`.
struct StartFixture {
  // Declared first because the paths and variables below are built from it, and members are
  // initialised in the order they are declared.
  testing_support::TempFolder temp;
  std::filesystem::path photos = temp / "Ảnh";
  std::filesystem::path folders_file = temp / "local" / kAppIdentifier / "folders.json";
  std::map<std::string, std::string> variables = {
      {"LOCALAPPDATA", (temp / "local").native()}, {"APPDATA", (temp / "roaming").native()},
      {"TEMP", (temp / "tmp").native()},           {"HOME", (temp / "home").native()},
      {"PATH", (temp / "bin").native()},           {"DISPLAY", ":99"}};

  StartFixture() {
    create_folders(photos);
    testing_support::install_fake_zenity(temp / "bin");
    write_text(temp / "bin/answer", photos.native() + "\n");
  }
  SetupInputs inputs() {
    SetupInputs inputs;
    // Reads the fixture's `variables` through `this`, so the fixture has to outlive every use of
    // the lookup.
    inputs.environment = [this](std::string_view name) -> std::optional<std::string> {
      const auto found = variables.find(std::string(name));
      return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    // Port 0 lets the system choose a free port, so the planned ports are ignored and test runs do
    // not collide.
    inputs.bind_listener = [](PortPreference, const PortPlan&) { return server::HttpListener::bind_loopback(0); };
    return inputs;
  }
};

TEST(FolderRegistry, TheRegistrySurvivesARestart) {
  StartFixture f;
  std::string id;
  {
    // The inner block destroys this shell before the second set-up, so the id can only come back
    // from disk.
    auto shell = setup(f.inputs());
    ASSERT_TRUE(shell.ok()) << shell.error().detail;
    const auto picked = call((*shell)->state()->desktop, "POST", "folders/pick");
    ASSERT_EQ(picked.status, 200);
    id = picked.body["id"];
  }
  // Added between the two runs: the list below has to come from the folder as it is now, since the
  // registry holds only its path.
  write_text(f.photos / "a.jpg", "x");
  {
    auto shell = setup(f.inputs());
    ASSERT_TRUE(shell.ok()) << shell.error().detail;
    auto& desktop = (*shell)->state()->desktop;
    EXPECT_EQ(call(desktop, "GET", "folders/status?id=" + id).body["path"], f.photos.native());
    EXPECT_EQ(call(desktop, "GET", "folders/list?id=" + id).body, json({{"files", {"a.jpg"}}}));
  }
}

// A registry file that could not be read at start may be whole: the run's picks work from memory and never
// replace it, and it is not set aside either.
TEST(FolderRegistry, AFileUnreadableAtStartIsNeverWrittenOver) {
  StartFixture f;
  // Stands where the registry file should be and is checked again at the end, so a save that
  // replaced it or a move to ".bad" would show.
  std::filesystem::create_directories(f.folders_file);  // reading fails with EISDIR, whoever runs the test
  auto shell = setup(f.inputs());
  ASSERT_TRUE(shell.ok()) << shell.error().detail;
  auto& desktop = (*shell)->state()->desktop;
  const auto picked = call(desktop, "POST", "folders/pick");
  ASSERT_EQ(picked.status, 200);
  const std::string id = picked.body["id"];
  // The pick succeeded though nothing could be saved, and its id works for the rest of this run.
  EXPECT_EQ(call(desktop, "GET", "folders/status?id=" + id).body["exists"], true);
  // Forgetting would normally save as well; here it reports success from memory alone.
  EXPECT_EQ(call(desktop, "POST", "folders/forget?id=" + id).body, json({{"ok", true}}));
  EXPECT_TRUE(std::filesystem::is_directory(f.folders_file));
  EXPECT_TRUE(std::filesystem::is_empty(f.folders_file));
  EXPECT_FALSE(std::filesystem::exists(f.folders_file.native() + ".bad"));
}

}  // namespace
}  // namespace quilmora::desktop_api

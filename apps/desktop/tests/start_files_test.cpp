// The data files the set-up reads at start: settings.json, folders.json and folder-parts.json. Damage in any of
// them must never stop the start.

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/settings_file.hpp"
#include "desktop_api/folder_registry_file.hpp"
#include "desktop_api/part_files.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using nlohmann::json;
using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

// Damaged contents that the tests of all three files run through; the first part names the row in
// failure messages. "null" is valid JSON and is here because it is neither an object nor an array,
// so checking that the text parses is not enough. "{} {}" starts with a valid object, so the
// parser must not stop there.
const std::vector<std::pair<const char*, const char*>> kDamagedJson = {
    {"empty", ""},
    {"broken", "{\"performance.mode\": "},
    {"trailing text", "{} {}"},
    {"not UTF-8", "{\"a\": \"\xff\"}"},
    {"null", "null"},
};

// The caller always gets an object, so it can look up settings without first asking whether the
// file was there or whole.
TEST(SettingsFile, DamagedOrMissingGivesAnEmptyObject) {
  TempFolder temp;
  EXPECT_EQ(read_settings_file(temp.path()), json::object());
  for (const auto& [name, text] : kDamagedJson) {
    write_text(temp / "settings.json", text);
    EXPECT_EQ(read_settings_file(temp.path()), json::object()) << name;
  }
  // Valid JSON of the wrong kind counts as damage too.
  write_text(temp / "settings.json", "[1, 2]");
  EXPECT_EQ(read_settings_file(temp.path()), json::object());
  write_text(temp / "settings.json", R"({"performance.mode": "light"})");
  EXPECT_EQ(read_settings_file(temp.path()), json({{"performance.mode", "light"}}));
}

// A dotted key is first looked up as one member name and then as a path through nested objects.
TEST(SettingsFile, DottedKeyPrefersTheFlatMember) {
  const auto settings = json::parse(R"({"performance.mode": "light", "performance": {"mode": "balanced"},
                                        "general": {"language": "vi", "n": 3}, "a~b": 1})");
  // Both spellings are present here, and "light" from the flat member wins over "balanced" from
  // the nested one.
  EXPECT_EQ(settings_text(settings, "performance.mode"), "light");
  EXPECT_EQ(settings_text(settings, "general.language"), "vi");
  EXPECT_FALSE(settings_text(settings, "general.n").has_value());  // a number is not a text
  EXPECT_EQ(settings_value(settings, "general.n"), json(3));
  EXPECT_FALSE(settings_value(settings, "general.missing").has_value());
  // "a~b" holds a number, so there is nothing below it to find. The tilde is in the name because
  // it starts an escape in a JSON pointer and ~b is not a valid one; a lookup by pointer would
  // have to escape it.
  EXPECT_FALSE(settings_value(settings, "a~b.c").has_value());
  EXPECT_EQ(settings_value(settings, "a~b"), json(1));
  // Settings that are not an object give no value.
  EXPECT_FALSE(settings_value(json::array(), "general.language").has_value());
}

TEST(FolderRegistryFile, OnlyAnObjectOfTextsCounts) {
  TempFolder temp;
  const auto file = temp / "folders.json";
  // A missing file has nothing to lose, so the registry is empty and may be written.
  const auto missing = load_folder_registry(file);
  EXPECT_TRUE(missing.folders.empty());
  EXPECT_EQ(missing.use, FolderFileUse::Rewrite);
  write_text(file, R"({"a": "/photos/a", "b": "/photos/b"})");
  const auto good = load_folder_registry(file);
  EXPECT_EQ(good.folders, (FolderRegistry{{"a", "/photos/a"}, {"b", "/photos/b"}}));
  EXPECT_EQ(good.use, FolderFileUse::Rewrite);
}

// Content that does not parse is moved aside, so the next save does not replace the user's folder ids for good,
// and no earlier damaged copy is ever replaced by a later one.
TEST(FolderRegistryFile, DamagedContentIsSetAsideBesideEarlierCopies) {
  TempFolder temp;
  const auto file = temp / "folders.json";
  // One bad value spoils the whole file: the good entry "a" is not kept on its own, so the
  // set-aside copy is the only place it survives.
  std::vector<std::pair<const char*, const char*>> damaged = {{"one value not text", R"({"a": "/photos/a", "b": 7})"}};
  damaged.insert(damaged.end(), kDamagedJson.begin(), kDamagedJson.end());
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    const auto& [name, text] = damaged[i];
    write_text(file, text);
    const auto loaded = load_folder_registry(file);
    EXPECT_TRUE(loaded.folders.empty()) << name;
    EXPECT_EQ(loaded.use, FolderFileUse::Rewrite) << name;
    EXPECT_FALSE(std::filesystem::exists(file)) << name;
    // The first copy is folders.json.bad and later ones add a number: with six damaged texts the
    // names run from .bad through .bad.1 to .bad.5.
    const auto aside = i == 0 ? temp / "folders.json.bad" : temp / ("folders.json.bad." + std::to_string(i));
    EXPECT_TRUE(std::filesystem::exists(aside)) << name;
    EXPECT_EQ(read_text(aside), text) << name;
  }
  // The first copy still has its own content after five more were set aside.
  EXPECT_EQ(read_text(temp / "folders.json.bad"), R"({"a": "/photos/a", "b": 7})");

  // With every name for a copy taken, the damaged file stays where it is and is not written over.
  for (std::size_t i = damaged.size(); i <= 99; ++i) write_text(temp / ("folders.json.bad." + std::to_string(i)), "x");
  // All the names up to .bad.99 exist now, so there is nowhere to move this file, and LeaveAlone
  // tells the caller not to save over it.
  write_text(file, "{");
  EXPECT_EQ(load_folder_registry(file).use, FolderFileUse::LeaveAlone);
  EXPECT_EQ(read_text(file), "{");
}

// A file that cannot be read may be whole: it stays, and this run must not write over it.
TEST(FolderRegistryFile, AnUnreadableFileIsLeftAlone) {
  TempFolder temp;
  const auto file = temp / "folders.json";
  std::filesystem::create_directory(file);  // reading fails with EISDIR, whoever runs the test
  const auto loaded = load_folder_registry(file);
  EXPECT_TRUE(loaded.folders.empty());
  EXPECT_EQ(loaded.use, FolderFileUse::LeaveAlone);
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_FALSE(std::filesystem::exists(temp / "folders.json.bad"));

  if (::geteuid() == 0) return;  // the superuser reads a file without read permission
  // Makes room for a real file under the same name, as a directory stands there until now.
  std::filesystem::remove(file);
  write_text(file, R"({"a": "/photos/a"})");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  EXPECT_EQ(load_folder_registry(file).use, FolderFileUse::LeaveAlone);
  // Reading is allowed again only so that the test can compare the content.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(read_text(file), R"({"a": "/photos/a"})");
}

// No value means the list cannot be trusted, while an empty list is a valid answer; the last check
// keeps the two apart. A single entry that is not a text rejects the whole list.
TEST(PartFiles, ListMustBeAnArrayOfTexts) {
  TempFolder temp;
  const auto file = temp / "folder-parts.json";
  EXPECT_FALSE(load_part_file_list(file).has_value());
  for (const auto& [name, text] : kDamagedJson) {
    write_text(file, text);
    EXPECT_FALSE(load_part_file_list(file).has_value()) << name;
  }
  write_text(file, R"({"a": "/x.quilmora-part"})");
  EXPECT_FALSE(load_part_file_list(file).has_value());
  write_text(file, R"(["/x.quilmora-part", 3])");
  EXPECT_FALSE(load_part_file_list(file).has_value());
  write_text(file, "[]");
  EXPECT_EQ(load_part_file_list(file), std::vector<std::string>{});
}

// The list comes from a file on disk, so each entry is checked before anything is deleted: the
// path must be absolute and end in exactly .quilmora-part.
TEST(PartFiles, CleanerDeletesOnlyExactPartFilesThenTheList) {
  TempFolder temp;
  const auto list = temp / "folder-parts.json";
  const auto part = temp / "album.pdf.quilmora-part";
  const auto other_case = temp / "album.pdf.Quilmora-Part";
  const auto no_suffix = temp / "album.pdf";
  const auto later_part = temp / "b.jpg.quilmora-part";
  const auto relative = temp / "relative.quilmora-part";
  // Every file exists beforehand, so one that is left at the end was refused and not merely
  // absent.
  for (const auto& file : {part, other_case, no_suffix, later_part, relative}) write_text(file, "bytes");
  write_text(list, "[]");

  // The relative entry would name a real file from this folder, so its survival shows that
  // relative paths are refused. The working directory belongs to the whole process and is put back
  // right after the call.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  remove_part_files({part.native(), (temp / "gone.quilmora-part").native(), other_case.native(), no_suffix.native(),
                     "relative.quilmora-part", later_part.native()},
                    list);
  std::filesystem::current_path(previous);
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_FALSE(std::filesystem::exists(later_part));  // a missing file before it does not stop the list
  EXPECT_TRUE(std::filesystem::exists(other_case));
  EXPECT_TRUE(std::filesystem::exists(no_suffix));
  EXPECT_TRUE(std::filesystem::exists(relative));
  EXPECT_FALSE(std::filesystem::exists(list));
}

// The same part is in the list on disk and in live_parts; the clean-up must delete the file and
// leave neither record behind.
TEST(PartFiles, ExitCleanUpDeletesThisRunsPartsAndTheList) {
  TempFolder temp;
  DesktopApiState desktop;
  desktop.parts_file = temp / "folder-parts.json";
  const auto part = temp / "a.tif.quilmora-part";
  write_text(part, "bytes");
  write_text(desktop.parts_file, "[\"" + part.native() + "\"]");
  // The set is reached only through with, which hands it to the function for the length of the
  // call.
  desktop.live_parts.with([&](std::set<std::string>& parts) { parts.insert(part.native()); });

  remove_live_part_files(desktop);
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_FALSE(std::filesystem::exists(desktop.parts_file));
  EXPECT_TRUE(desktop.live_parts.with([](std::set<std::string>& parts) { return parts.empty(); }));
}

}  // namespace
}  // namespace quilmora

/*
 * Tests a store that keeps registry-like keys, each with named text or number values, in one JSON
 * file. The tests change it through the store's own calls and also write the file directly, to see
 * how it treats content it did not produce. Reads report a missing or unusable value as empty, and
 * changes report whether they succeeded.
 */
#include "platform/record_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "temp_folder.hpp"

namespace quilmora::platform {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

constexpr std::string_view kKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quilmora";

TEST(RecordStore, ValuesRoundTripAndOnlyTextsReadAsText) {
  TempFolder temp;
  RecordStore store(temp / "roaming/registry.json");
  EXPECT_FALSE(store.read_string(kKey, "DisplayVersion").has_value());
  // Deleting from a store that does not exist succeeds, and it must not create the folder as a
  // side effect.
  EXPECT_TRUE(store.delete_key(kKey));
  EXPECT_FALSE(std::filesystem::exists(temp / "roaming"));

  ASSERT_TRUE(store.set_value(kKey, "DisplayVersion", std::string("1.3.0")));
  ASSERT_TRUE(store.set_value(kKey, "EstimatedSize", std::uint32_t{4096}));
  ASSERT_TRUE(store.set_value("HKCU\\Software\\Delmaris\\Quilmora", "Path", std::string("/x")));
  EXPECT_EQ(store.read_string(kKey, "DisplayVersion"), "1.3.0");
  EXPECT_FALSE(store.read_string(kKey, "EstimatedSize").has_value());  // a number is not a text value
  EXPECT_FALSE(store.read_string(kKey, "Missing").has_value());

  struct stat info {};
  ASSERT_EQ(::stat(store.file().c_str(), &info), 0);
  // Only the owner may read or write the file; the mask leaves out the file type bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  ASSERT_TRUE(store.delete_key(kKey));
  EXPECT_FALSE(store.read_string(kKey, "DisplayVersion").has_value());
  EXPECT_EQ(store.read_string("HKCU\\Software\\Delmaris\\Quilmora", "Path"), "/x");
  EXPECT_TRUE(store.delete_key(kKey));  // already gone
}

TEST(RecordStore, KeysOutsideTheUserRootAreRefused) {
  TempFolder temp;
  RecordStore store(temp / "registry.json");
  EXPECT_FALSE(store.set_value("HKLM\\Software\\Quilmora", "v", std::string("x")));
  // Written by hand because set_value() refuses the key. The value is really in the file, so an
  // empty read proves that reading checks the root as well.
  write_text(store.file(), R"({"HKLM\\Software\\Quilmora": {"v": "x"}})");
  EXPECT_FALSE(store.read_string("HKLM\\Software\\Quilmora", "v").has_value());
}

TEST(RecordStore, TrailingNulsAreDropped) {
  TempFolder temp;
  RecordStore store(temp / "registry.json");
  // The text is 23 characters, and the length 25 takes in two of the NULs after it. Without a
  // length the string would end at the first NUL and the test would prove nothing.
  ASSERT_TRUE(store.set_value(kKey, "UninstallString", std::string("/p/quilmora --uninstall\0\0", 25)));
  EXPECT_EQ(store.read_string(kKey, "UninstallString"), "/p/quilmora --uninstall");
}

TEST(RecordStore, DamagedStoreIsSetAsideNotOverwritten) {
  TempFolder temp;
  RecordStore store(temp / "registry.json");
  write_text(store.file(), "{not json");
  // Reading a damaged store finds nothing; the next change sets the old file aside and starts a
  // new one.
  EXPECT_FALSE(store.read_string(kKey, "DisplayVersion").has_value());
  ASSERT_TRUE(store.set_value(kKey, "DisplayVersion", std::string("1.3.0")));
  EXPECT_EQ(read_text(temp / "registry.json.bad"), "{not json");
  EXPECT_EQ(store.read_string(kKey, "DisplayVersion"), "1.3.0");

  // A second damage keeps the first damaged copy.
  write_text(store.file(), "[]");
  ASSERT_TRUE(store.set_value(kKey, "DisplayVersion", std::string("1.3.1")));
  EXPECT_EQ(read_text(temp / "registry.json.bad"), "{not json");
  EXPECT_EQ(read_text(temp / "registry.json.bad.1"), "[]");
  EXPECT_EQ(store.read_string(kKey, "DisplayVersion"), "1.3.1");
}

// A store that cannot be read may be whole: changes fail and leave it where it is.
TEST(RecordStore, UnreadableStoreIsLeftAlone) {
  TempFolder temp;
  RecordStore store(temp / "registry.json");
  std::filesystem::create_directories(store.file());  // reading fails with EISDIR, whoever runs the test
  EXPECT_FALSE(store.set_value(kKey, "DisplayVersion", std::string("1.3.0")));
  EXPECT_FALSE(store.delete_key(kKey));
  EXPECT_TRUE(std::filesystem::is_directory(store.file()));
  EXPECT_FALSE(std::filesystem::exists(temp / "registry.json.bad"));
}

TEST(RecordStore, StoreWithoutAFolderRefusesChanges) {
  // An empty path leaves nowhere to save, so the change has to report failure.
  RecordStore store({});
  EXPECT_FALSE(store.set_value(kKey, "v", std::string("x")));
  EXPECT_FALSE(store.read_string(kKey, "v").has_value());
}

}  // namespace
}  // namespace quilmora::platform

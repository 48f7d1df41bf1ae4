/*
 * Covers where originals are kept and how they get there: the storage mode and library folder are
 * read from settings, and copies go through a part file that is renamed onto the target. While a
 * copy or upload is under way, its part file is listed in live_parts, and copies also record it in
 * parts_file. The tests check that success, failure and abort each leave these lists, the disk and
 * unrelated files in the expected state.
 */
#include "photos/library_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "desktop_api/part_files.hpp"
#include "photos/photo_ledger.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;
using testing_support::FolderFixture;
using testing_support::kFolderId;
using testing_support::read_text;
using testing_support::write_text;

// Adds a photo ledger loaded from the fixture's data folder, which library_folder takes as its
// first argument.
struct LibraryFixture : FolderFixture {
  LibraryFixture() { state.photos = load_photo_ledger(data, {}, {}); }
  // Replaces the whole settings object, so no key from an earlier case carries over.
  void set_settings(json settings) {
    state.settings.with([&](json& mirror) { mirror = std::move(settings); });
  }
};

TEST(LibraryFolder, StorageModeIsCopyOnlyForTheExactWord) {
  LibraryFixture f;
  // The key may be written flat with a dot or as nested objects. Anything but the exact string
  // copy, including other letter case, a trailing space or a boolean, means Link.
  const std::vector<std::pair<json, StorageMode>> cases{
      {json::object(), StorageMode::Link},
      {{{"storage.originals", "copy"}}, StorageMode::Copy},
      {{{"storage", {{"originals", "copy"}}}}, StorageMode::Copy},
      {{{"storage.originals", "Copy"}}, StorageMode::Link},
      {{{"storage.originals", "copy "}}, StorageMode::Link},
      {{{"storage.originals", true}}, StorageMode::Link},
  };
  for (const auto& [settings, mode] : cases) {
    f.set_settings(settings);
    EXPECT_EQ(storage_mode(f.state), mode) << settings.dump();
  }
}

TEST(LibraryFolder, ChosenFolderWhileItResolvesElseTheDefault) {
  LibraryFixture f;
  const auto fallback = f.data / "anh-goc";
  EXPECT_EQ(library_folder(f.state.photos, f.state), fallback);
  f.set_settings({{"storage", {{"libraryFolder", kFolderId}}}});
  EXPECT_EQ(library_folder(f.state.photos, f.state), f.photos);
  // An empty id and an id that is not registered both fall back without an error.
  for (const auto& id : {std::string(), std::string("ffffffffffffffffffffffff")}) {
    f.set_settings({{"storage.libraryFolder", id}});
    EXPECT_EQ(library_folder(f.state.photos, f.state), fallback) << id;
  }
  // A registered folder that was deleted: the default, silently.
  f.set_settings({{"storage.libraryFolder", kFolderId}});
  std::filesystem::remove_all(f.photos);
  EXPECT_EQ(library_folder(f.state.photos, f.state), fallback);

  // The subfolder is the first two characters after p_, here 3f, which spreads the copies over
  // many folders. The extension is kept as given, so jpeg does not become jpg.
  EXPECT_EQ(copy_target_path("/lib", "p_3f0123456789abcdef012345", "jpeg"), "/lib/3f/p_3f0123456789abcdef012345.jpeg");
}

TEST(LibraryFolder, CopyKeepsTheSourceTimeAndReplacesTheTargetThroughAPartFile) {
  LibraryFixture f;
  const auto source = f.temp / "DSC_0001.JPG";
  write_text(source, "original bytes");
  // The first entry is the access time and the second the modification time. They differ so that
  // mixing them up would show, and the nanoseconds catch a copy that keeps whole seconds only.
  const timespec old_times[2] = {{1'600'000'000, 123'000'000}, {1'500'000'000, 456'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), old_times, 0), 0);
  const auto target = copy_target_path(f.data / "anh-goc", "p_3f0123456789abcdef012345", "jpg");
  write_text(target, "an older copy");

  ASSERT_TRUE(copy_into_library(f.state, source, target));
  EXPECT_EQ(read_text(target), "original bytes");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(info.st_mtim.tv_nsec, 456'000'000);
  EXPECT_FALSE(std::filesystem::exists(part_file_path(target.native())));
  EXPECT_TRUE(f.live_parts().empty());
  // An empty list rather than a missing file shows that the part file was recorded and then taken
  // off again.
  EXPECT_EQ(read_text(f.state.parts_file), "[]");
}

TEST(LibraryFolder, FailedCopyLeavesNeitherPartFileNorItsEntry) {
  LibraryFixture f;
  const auto source = f.temp / "a.jpg";
  write_text(source, "bytes");
  // A folder where the copy should go: the rename fails after the part file was written.
  const auto target = f.data / "anh-goc/3f/p_3f0123456789abcdef012345.jpg";
  ASSERT_TRUE(create_folders(target / "inside"));
  auto failed = copy_into_library(f.state, source, target);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "io");
  EXPECT_FALSE(std::filesystem::exists(part_file_path(target.native())));
  EXPECT_TRUE(f.live_parts().empty());
  EXPECT_EQ(read_text(f.state.parts_file), "[]");

  // A missing source is noticed before anything is created, so not even the subfolder 00 appears.
  auto missing = copy_into_library(f.state, f.temp / "gone.jpg", f.data / "anh-goc/00/x.jpg");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "not_found");
  EXPECT_FALSE(std::filesystem::exists(f.data / "anh-goc/00"));
}

TEST(LibraryFolder, CopyNeverWritesThroughALinkPlantedAtItsNames) {
  enum class Plant { HardLinkAtPart, SymlinkAtPart, HardLinkAtTarget, PlainLeftoverPart };
  struct Case {
    Plant plant;
    const char* error;  // none: the copy goes through
  };
  for (const auto& c : {Case{Plant::HardLinkAtPart, "io"}, Case{Plant::SymlinkAtPart, "link"},
                        Case{Plant::HardLinkAtTarget, "io"}, Case{Plant::PlainLeftoverPart, nullptr}}) {
    // A new fixture for each case, because the last check needs a data folder in which no parts
    // file has been written yet.
    LibraryFixture f;
    const auto source = f.temp / "DSC_0002.JPG";
    write_text(source, "new original");
    // A file of the user's elsewhere on the same disk, which a write through the planted name would overwrite.
    const auto victim = f.temp / "notes.txt";
    write_text(victim, "the user's own words");
    const auto target = copy_target_path(f.data / "anh-goc", "p_3f0123456789abcdef012345", "jpg");
    const auto part = part_file_path(target.native());
    ASSERT_TRUE(create_folders(target.parent_path()));
    switch (c.plant) {
      case Plant::HardLinkAtPart:
        std::filesystem::create_hard_link(victim, part);
        break;
      case Plant::SymlinkAtPart:
        std::filesystem::create_symlink(victim, part);
        break;
      case Plant::HardLinkAtTarget:
        std::filesystem::create_hard_link(victim, target);
        break;
      case Plant::PlainLeftoverPart:
        // Longer than the new content on purpose: if the leftover were reused without being
        // emptied, its tail would show up in the target.
        write_text(part, "half of an earlier copy, and longer than the new one");
        break;
    }

    const auto copied = copy_into_library(f.state, source, target);
    // Checked before the cases split, since the victim must stay unchanged whether the copy is
    // refused or goes through.
    EXPECT_EQ(read_text(victim), "the user's own words") << static_cast<int>(c.plant);
    EXPECT_TRUE(f.live_parts().empty());
    if (!c.error) {
      ASSERT_TRUE(copied);
      EXPECT_EQ(read_text(target), "new original");
      EXPECT_FALSE(std::filesystem::exists(part));
      continue;
    }
    ASSERT_FALSE(copied) << static_cast<int>(c.plant);
    EXPECT_EQ(copied.error().code, c.error);
    // Refused names are left as they were and never listed for the cleaner, which would delete them.
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(part)), c.plant != Plant::HardLinkAtTarget);
    EXPECT_FALSE(std::filesystem::exists(f.state.parts_file));
  }
}

TEST(LibraryFolder, AbortedUploadDeletesAndUnregistersItsPartFile) {
  LibraryFixture f;
  const auto part = (f.data / "anh-goc/3f/x.jpg.quilmora-part").native();
  write_text(part, "half");
  // Builds by hand the state of an upload in progress: half a file, its entry in the list and an
  // open descriptor.
  f.state.live_parts.with([&](auto& parts) { parts.insert(part); });
  UniqueFd file(::open(part.c_str(), O_WRONLY | O_CLOEXEC));
  // The descriptor is moved in, so the call owns it from here on. The status passed in comes back
  // in the reply, which lets a caller clean up and answer in one step.
  const auto reply = abort_photo_put(std::move(file), part, f.state, {500, {{"error", "io"}}});
  EXPECT_EQ(reply.status, 500);
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_TRUE(f.live_parts().empty());
}

}  // namespace
}  // namespace quilmora::photos

#include "photos/library_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lib/part_files.hpp"
#include "photos/photo_ledger.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;
using testing_support::FolderFixture;
using testing_support::kFolderId;
using testing_support::read_text;
using testing_support::write_text;

struct LibraryFixture : FolderFixture {
  LibraryFixture() { state.photos = load_photo_ledger(data, {}, {}); }
  void set_settings(json settings) {
    state.settings.with([&](json& mirror) { mirror = std::move(settings); });
  }
};

TEST(LibraryFolder, StorageModeIsCopyOnlyForTheExactWord) {
  LibraryFixture f;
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
  for (const auto& id : {std::string(), std::string("ffffffffffffffffffffffff")}) {
    f.set_settings({{"storage.libraryFolder", id}});
    EXPECT_EQ(library_folder(f.state.photos, f.state), fallback) << id;
  }
  // A registered folder that was deleted: the default, silently.
  f.set_settings({{"storage.libraryFolder", kFolderId}});
  std::filesystem::remove_all(f.photos);
  EXPECT_EQ(library_folder(f.state.photos, f.state), fallback);

  EXPECT_EQ(copy_target_path("/lib", "p_3f0123456789abcdef012345", "jpeg"), "/lib/3f/p_3f0123456789abcdef012345.jpeg");
}

TEST(LibraryFolder, CopyKeepsTheSourceTimeAndReplacesTheTargetThroughAPartFile) {
  LibraryFixture f;
  const auto source = f.temp / "DSC_0001.JPG";
  write_text(source, "original bytes");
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

  auto missing = copy_into_library(f.state, f.temp / "gone.jpg", f.data / "anh-goc/00/x.jpg");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "not_found");
  EXPECT_FALSE(std::filesystem::exists(f.data / "anh-goc/00"));
}

TEST(LibraryFolder, AbortedUploadDeletesAndUnregistersItsPartFile) {
  LibraryFixture f;
  const auto part = (f.data / "anh-goc/3f/x.jpg.quilmora-part").native();
  write_text(part, "half");
  f.state.live_parts.with([&](auto& parts) { parts.insert(part); });
  UniqueFd file(::open(part.c_str(), O_WRONLY | O_CLOEXEC));
  const auto reply = abort_photo_put(std::move(file), part, f.state, {500, {{"error", "io"}}});
  EXPECT_EQ(reply.status, 500);
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_TRUE(f.live_parts().empty());
}

}  // namespace
}  // namespace quilmora::photos

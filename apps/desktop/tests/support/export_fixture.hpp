#pragma once

// An export writer in a scratch folder: a desktop state with one registered folder, its "export-tmp" folder, a
// clock the test moves by hand and a disk that can be made to fill up.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "export/export_state.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::testing_support {

struct ExportFixture : FolderFixture {
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(std::chrono::hours(1000));
  // Writes to job files fail with ENOSPC once this many more bytes are written; none: never.
  std::optional<std::uint64_t> disk_room;

  ExportFixture() {
    auto& exports = state.export_state;
    exports.tmp_dir = temp / "export-tmp";
    create_folders(exports.tmp_dir);
    exports.started = now;
    exports.clock = [this] { return now; };
    exports.write = [this](int file, const void* data, std::size_t size, off_t offset) -> ssize_t {
      if (disk_room) {
        if (*disk_room == 0) {
          errno = ENOSPC;
          return -1;
        }
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *disk_room));
        *disk_room -= size;
      }
      return ::pwrite(file, data, size, offset);
    };
  }

  ExportState& exports() { return state.export_state; }
  void advance(std::int64_t seconds) { now += std::chrono::seconds(seconds); }

  // The files in export-tmp, by name.
  std::set<std::string> temporary_files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(state.export_state.tmp_dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

}  // namespace quilmora::testing_support

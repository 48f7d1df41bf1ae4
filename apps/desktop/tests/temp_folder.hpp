#pragma once

// A private scratch folder for one test, removed with everything in it at the end.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_io.hpp"
#include "platform/folder_removal.hpp"

namespace quilmora::testing_support {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilmora-test-XXXXXX").native();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    if (!path_.empty()) (void)platform::remove_folder_tree(path_);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path& file, std::string_view text) {
  create_folders(file.parent_path());
  (void)write_file_atomically(file, text);
}

inline std::string read_text(const std::filesystem::path& file) {
  auto bytes = read_file_bytes(file);
  return bytes ? *bytes : std::string();
}

// The permission bits of a path itself (links not followed); 0 when it is not there.
inline mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace quilmora::testing_support

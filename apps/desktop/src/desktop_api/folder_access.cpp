/*
 * Opens, lists and deletes relative to open folder handles, so each step starts from the folder
 * already held and not from a path that may have changed meanwhile. open_folder_beneath walks to a
 * folder, and its handle can then be given to list_plain_files or remove_file_beneath. Failed
 * system calls become error codes here, which folder_error_kind later reduces to the kinds a route
 * can reply with. errno has to be read before any other call can overwrite it.
 */
#include "desktop_api/folder_access.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace quilmora::desktop_api {
namespace {

// Why a segment could not be opened as a folder: a link, something else in the way, or the call's own error.
Error segment_error(int folder, const std::string& name, int error_number) {
  // Opened with O_DIRECTORY and O_NOFOLLOW, a link can fail with the same ENOTDIR as a plain file,
  // so the entry itself is examined to tell them apart.
  if (error_number != ENOTDIR && error_number != ELOOP) return file_system_error(error_number);
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
    return make_error(std::string(kLink), name);
  }
  return make_error(std::string(kNotFolder), name);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

Error file_system_error(int error_number) {
  if (error_number == ENOSPC || error_number == EDQUOT) return make_error("disk_full", std::strerror(error_number));
  if (error_number == ENOENT) return make_error(std::string(kMissing), std::strerror(error_number));
  return make_error("io", std::strerror(error_number));
}

// "missing" and "not_folder" have no kind of their own and come out as Io; a caller that wants to
// tell them apart must look at the code first.
FolderErrorKind folder_error_kind(const Error& error) {
  const std::string_view code = error.code;
  if (code == kLink || code == "bad_path") return FolderErrorKind::BadPath;
  if (code == "not_found") return FolderErrorKind::NotFound;
  if (code == "gone") return FolderErrorKind::Gone;
  if (code == "offset") return FolderErrorKind::Offset;
  if (code == "too_large") return FolderErrorKind::TooLarge;
  if (code == "disk_full") return FolderErrorKind::DiskFull;
  return FolderErrorKind::Io;
}

Result<UniqueFd> open_folder_beneath(int folder, std::span<const std::string> segments, CreateFolders create) {
  // Opening "." gives a handle separate from the caller's, which is also the result when there are
  // no segments.
  UniqueFd current(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current) return file_system_error(errno);
  for (const auto& segment : segments) {
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // O_NOFOLLOW guards only the last component, so each segment must be a single name without "/"
    // and not "..", as split_relative_path delivers them.
    UniqueFd next(::openat(current.get(), segment.c_str(), kFlags));
    if (!next && errno == ENOENT && create == CreateFolders::Yes) {
      // Another request may make the same folder meanwhile; EEXIST is fine as long as a folder is there.
      if (::mkdirat(current.get(), segment.c_str(), 0777) != 0 && errno != EEXIST) return file_system_error(errno);
      // The same flags apply again: if a link or a file took the name meanwhile, it is refused
      // like any other.
      next.reset(::openat(current.get(), segment.c_str(), kFlags));
    }
    if (!next) return segment_error(current.get(), segment, errno);
    current = std::move(next);
  }
  return current;
}

Result<std::vector<std::string>> list_plain_files(int folder) {
  // The given handle may be O_PATH, which cannot be read from, so the folder is opened again for
  // reading.
  const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return file_system_error(errno);
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(readable));
  if (!dir) {
    // fdopendir takes over the descriptor only on success. After a failure it is closed here, and
    // errno is kept first because close may change it.
    const int failure = errno;
    ::close(readable);
    return file_system_error(failure);
  }
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // the two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return file_system_error(errno);
      return names;
    }
    bool plain = entry->d_type == DT_REG;
    // Some file systems do not report the type with the entry, so it is looked up without
    // following a link.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      plain = ::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    }
    if (plain) names.emplace_back(entry->d_name);
  }
}

Status remove_file_beneath(int folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return ok_status();
    return file_system_error(errno);
  }
  if (S_ISLNK(info.st_mode)) return make_error(std::string(kLink), name);
  if (S_ISDIR(info.st_mode)) return make_error("io", "a folder is not removed as a file");
  // The name may vanish between the look above and this call, which still counts as deleted.
  if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) return file_system_error(errno);
  return ok_status();
}

}  // namespace quilmora::desktop_api

#include "platform/folder_removal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/path_guards.hpp"

namespace quilmora::platform {
namespace {

// The removal runs both in this process and in a forked child of a threaded process, where only system calls are
// safe: no allocation, no stdio, no directory streams. Entries are read with getdents64 into a stack buffer;
// each record holds an 8-byte inode, an 8-byte offset, its 2-byte length, a type byte, then the name.
constexpr std::size_t kRecordLengthOffset = 16;
constexpr std::size_t kNameOffset = 19;

constexpr int kMaxDepth = 128;

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Empties the open folder `folder_fd`. Returns false when something could not be removed.
bool empty_folder(int folder_fd, int depth) {
  if (depth > kMaxDepth) return false;
  bool complete = true;
  // Removing entries while reading shifts the listing, so the folder is read again from the start until a pass
  // finds nothing it can remove.
  for (;;) {
    bool removed_any = false;
    bool left_any = false;
    if (::lseek(folder_fd, 0, SEEK_SET) != 0) return false;
    alignas(8) char buffer[4096];
    for (;;) {
      const long got = ::syscall(SYS_getdents64, folder_fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) complete = false;
        break;
      }
      for (long offset = 0; offset < got;) {
        unsigned short record_length = 0;
        std::memcpy(&record_length, buffer + offset + kRecordLengthOffset, sizeof record_length);
        const char* name = buffer + offset + kNameOffset;
        offset += record_length;
        if (is_dot_or_dot_dot(name)) continue;
        if (::unlinkat(folder_fd, name, 0) == 0) {
          removed_any = true;
          continue;
        }
        if (errno == EISDIR || errno == EPERM) {
          const int child = ::openat(folder_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (child >= 0) {
            empty_folder(child, depth + 1);
            ::close(child);
            if (::unlinkat(folder_fd, name, AT_REMOVEDIR) == 0) {
              removed_any = true;
              continue;
            }
          }
        }
        if (errno != ENOENT) left_any = true;
      }
    }
    if (!left_any) return complete;
    if (!removed_any) return false;
  }
}

bool remove_tree(const char* folder) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    // A link or a file in the folder's place goes itself; what a link points to is never touched.
    if (errno == ELOOP || errno == ENOTDIR) return ::unlink(folder) == 0 || errno == ENOENT;
    return false;
  }
  empty_folder(fd, 0);
  ::close(fd);
  return ::rmdir(folder) == 0 || errno == ENOENT;
}

void pause_seconds(long seconds) {
  timespec left{seconds, 0};
  while (::syscall(SYS_nanosleep, &left, &left) != 0 && errno == EINTR) {
  }
}

struct RemovalTexts {
  std::vector<const char*> files;
  std::vector<const char*> trees;
  std::vector<const char*> empty_folders;
};

void remove_planned_once(const RemovalTexts& removal) {
  for (const char* file : removal.files) ::unlink(file);
  for (const char* tree : removal.trees) remove_tree(tree);
  for (const char* folder : removal.empty_folders) ::rmdir(folder);
}

// Closes descriptors first to last, both included.
void close_between(unsigned first, unsigned last) {
  if (::syscall(SYS_close_range, first, last, 0u) != 0) {
    for (unsigned fd = first; fd < 1024 && fd <= last; ++fd) ::close(static_cast<int>(fd));
  }
}

[[noreturn]] void run_removal_child(const RemovalTexts& removal, const RemovalSchedule& schedule) {
  // A grandchild, so the caller reaps the child at once and the work is adopted by init. The child's exit status
  // tells the caller whether the grandchild started: 0, or the fork's error number.
  const pid_t worker = schedule.fork_worker();
  if (worker < 0) ::_exit(errno > 0 && errno < 256 ? errno : EAGAIN);
  if (worker > 0) ::_exit(0);
  ::setsid();
  // Every descriptor goes but the held lock, kept open until the last pass is over.
  if (schedule.held_lock < 0) {
    close_between(0, ~0u);
  } else {
    const auto keep = static_cast<unsigned>(schedule.held_lock);
    if (keep > 0) close_between(0, keep - 1);
    close_between(keep + 1, ~0u);
  }
  for (int pass = 0; pass < 2; ++pass) {
    pause_seconds(schedule.pause.count());
    remove_planned_once(removal);
  }
  ::_exit(0);
}

// The plan as the texts the removal works on, its folders deepest first; none when a path is not plain absolute.
std::optional<std::vector<std::string>> removal_path_texts(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> texts;
  for (const auto& path : paths) {
    if (path.empty() || !is_plain_absolute(path)) return std::nullopt;
    texts.push_back(normalize_path_text(path));
  }
  return texts;
}

struct PreparedRemoval {
  std::vector<std::string> files;
  std::vector<std::string> trees;
  std::vector<std::string> empty_folders;

  RemovalTexts texts() const {
    RemovalTexts removal;
    for (const auto& text : files) removal.files.push_back(text.c_str());
    for (const auto& text : trees) removal.trees.push_back(text.c_str());
    for (const auto& text : empty_folders) removal.empty_folders.push_back(text.c_str());
    return removal;
  }
};

Result<PreparedRemoval> prepare_removal(const RemovalPlan& plan) {
  if (plan.files.empty() && plan.trees.empty() && plan.empty_folders.empty()) return make_error("path");
  auto files = removal_path_texts(plan.files);
  auto trees = removal_path_texts(plan.trees);
  auto folders = removal_path_texts(plan.empty_folders);
  if (!files || !trees || !folders) return make_error("path");
  // Deepest first, so a folder's emptied subfolders are gone before it is tried.
  std::stable_sort(folders->begin(), folders->end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  return PreparedRemoval{std::move(*files), std::move(*trees), std::move(*folders)};
}

}  // namespace

Status remove_folder_tree(const std::filesystem::path& folder) {
  if (remove_tree(folder.c_str())) return ok_status();
  return make_error("io", folder.native());
}

Status schedule_folder_removal(std::span<const std::filesystem::path> folders) {
  return schedule_removal({.trees = {folders.begin(), folders.end()}}, {});
}

Status remove_planned_now(const RemovalPlan& plan) {
  const auto prepared = prepare_removal(plan);
  if (!prepared) return prepared.error();
  remove_planned_once(prepared->texts());
  return ok_status();
}

Status schedule_removal(const RemovalPlan& plan, const RemovalSchedule& schedule) {
  const auto prepared = prepare_removal(plan);
  if (!prepared) return prepared.error();
  // Everything the child touches is built before the fork.
  const auto removal = prepared->texts();
  const pid_t child = ::fork();
  if (child < 0) return make_error(std::strerror(errno));
  if (child == 0) run_removal_child(removal, schedule);
  int status = 0;
  for (;;) {
    if (::waitpid(child, &status, 0) == child) break;
    // Not awaitable (children reaped elsewhere): the child's word is lost, as is the chance to report it.
    if (errno != EINTR) return ok_status();
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ok_status();
  if (WIFEXITED(status)) return make_error(std::strerror(WEXITSTATUS(status)));
  return make_error(std::string("the removal's process ended by signal ") + std::to_string(WTERMSIG(status)));
}

}  // namespace quilmora::platform

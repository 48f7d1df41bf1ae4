/*
 * Copies the source beside the target, then renames the copy into place, so the slow part is over
 * before the target is touched. copy_synced hands back an errno, which the public function turns
 * into a short word for the caller. Only the rename is retried; a failed copy ends the call at
 * once.
 */
#include "platform/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/file_io.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::platform {
namespace {

constexpr std::chrono::milliseconds kRetryPause{250};

bool is_disk_full(int error_number) { return error_number == ENOSPC || error_number == EDQUOT; }

// Copies the bytes and fsyncs; 0 on success, else the errno of the failure.
int copy_synced(const std::filesystem::path& source, const std::filesystem::path& copy) {
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return errno;
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return errno;
  // O_NOFOLLOW makes a link lying at the copy's name fail the open instead of being written
  // through. A newly made copy starts at 0600, closed to other users while it is incomplete.
  UniqueFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!out) return errno;
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const auto got = ::read(in.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const auto written = ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += written;
    }
  }
  // fchmod ignores the umask, which the mode given to open does not, and it comes before the fsync
  // so that the sync covers it too.
  if (::fchmod(out.get(), info.st_mode & 07777) != 0) return errno;
  if (::fsync(out.get()) != 0) return errno;
  return 0;
}

}  // namespace

std::optional<std::string> replace_file_with_retry(const std::filesystem::path& source,
                                                   const std::filesystem::path& target,
                                                   std::chrono::milliseconds wait_limit,
                                                   const std::function<void(std::chrono::milliseconds)>& sleep) {
  auto side_copy = target;
  side_copy += ".new";
  if (const int failure = copy_synced(source, side_copy); failure != 0) {
    ::unlink(side_copy.c_str());
    return is_disk_full(failure) ? "disk" : "busy";
  }
  std::chrono::milliseconds waited{0};
  for (;;) {
    if (::rename(side_copy.c_str(), target.c_str()) == 0) {
      sync_folder(target.parent_path());
      return std::nullopt;
    }
    // The time counted is the pauses asked for, not a clock. A limit of 1000 ms allows five
    // renames, at 0, 250, 500, 750 and 1000; a limit of zero still allows one.
    if (waited >= wait_limit) {
      ::unlink(side_copy.c_str());
      return "busy";
    }
    sleep(kRetryPause);
    waited += kRetryPause;
  }
}

}  // namespace quilmora::platform

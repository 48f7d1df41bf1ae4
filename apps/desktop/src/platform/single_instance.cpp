#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/thread_name.hpp"

namespace quilmora::platform {
namespace {

// The folder is usable only when it is a real folder (not a link), ours and closed to everybody else.
bool is_private_folder(const std::filesystem::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

std::optional<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
  return address;
}

// Tells the running copy; it may still be starting, so a refused connection is tried again for a while.
void notify_first(const std::filesystem::path& socket_path) {
  const auto address = socket_address(socket_path);
  if (!address) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      const char message[] = "show\n";
      [[maybe_unused]] const auto sent = ::send(fd.get(), message, sizeof message - 1, MSG_NOSIGNAL);
      // Waits for the first copy to hang up, so this start ends only after it was heard.
      pollfd watched{fd.get(), POLLIN, 0};
      ::poll(&watched, 1, 2000);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

std::optional<std::filesystem::path> SingleInstance::runtime_folder(const EnvironmentLookup& environment) {
  std::filesystem::path folder;
  const auto runtime = non_empty(environment, "XDG_RUNTIME_DIR");
  if (runtime && runtime->front() == '/') {
    folder = std::filesystem::path(*runtime) / "quilmora";
  } else {
    const auto temporary = non_empty(environment, "TMPDIR");
    const std::filesystem::path base(temporary && temporary->front() == '/' ? *temporary : "/tmp");
    folder = base / ("quilmora-" + std::to_string(::geteuid()));
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!is_private_folder(folder)) return std::nullopt;
  return folder;
}

SingleInstance::SingleInstance(std::string_view key, std::function<void()> on_second_start,
                               const EnvironmentLookup& environment) {
  const auto folder = runtime_folder(environment);
  if (!folder) return;
  const auto lock_path = *folder / (std::string(key) + ".lock");
  lock_ = UniqueFd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock_) return;
  socket_path_ = *folder / (std::string(key) + ".sock");
  if (::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    lock_.reset();
    if (errno != EWOULDBLOCK) return;
    notify_first(socket_path_);
    socket_path_.clear();
    role_ = Role::Second;
    return;
  }
  // The lock is ours: a socket file still there is a crashed copy's.
  ::unlink(socket_path_.c_str());
  const auto address = socket_address(socket_path_);
  listener_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!address || !listener_ ||
      ::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listener_.get(), 8) != 0) {
    // Still the first copy: later starts find the lock held and end, they only cannot bring this one forward.
    listener_.reset();
    role_ = Role::First;
    return;
  }
  role_ = Role::First;
  try {
    thread_ = std::thread([this, on_second_start = std::move(on_second_start)]() mutable {
      set_current_thread_name("qmr-instance");
      listen_for_starts(std::move(on_second_start));
    });
  } catch (const std::system_error&) {
    // Without the thread later starts are refused all the same; they just do not bring this copy forward.
  }
}

bool SingleInstance::wait_until_free(std::string_view key, std::chrono::milliseconds limit,
                                     const EnvironmentLookup& environment,
                                     const std::function<void(std::chrono::milliseconds)>& sleep) {
  const auto folder = runtime_folder(environment);
  if (!folder) return true;
  const auto lock_path = *folder / (std::string(key) + ".lock");
  constexpr std::chrono::milliseconds kPoll{250};
  for (std::chrono::milliseconds waited{0};; waited += kPoll) {
    UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!lock) return errno == ENOENT;
    // Taken and let go at once (with the descriptor): only the running copy's hold matters.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (waited >= limit) return false;
    lock.reset();
    sleep(kPoll);
  }
}

SingleInstance::~SingleInstance() {
  if (listener_) ::shutdown(listener_.get(), SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  if (!socket_path_.empty() && role_ == Role::First) ::unlink(socket_path_.c_str());
}

void SingleInstance::listen_for_starts(std::function<void()> on_second_start) {
  for (;;) {
    UniqueFd peer(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // shut down
    }
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.uid != ::geteuid()) {
      continue;
    }
    // The message's content does not matter (the second start's arguments are not used); it is read so the
    // second start sees its words arrive before the hang-up.
    pollfd watched{peer.get(), POLLIN, 0};
    if (::poll(&watched, 1, 1000) > 0) {
      char ignored[64];
      [[maybe_unused]] const auto got = ::recv(peer.get(), ignored, sizeof ignored, 0);
    }
    if (on_second_start) on_second_start();
  }
}

}  // namespace quilmora::platform

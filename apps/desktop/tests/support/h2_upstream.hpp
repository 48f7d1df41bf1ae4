#pragma once

// nghttpd on a free loopback port standing in for the web service over HTTP/2 and TLS. It speaks nothing but
// HTTP/2, echoes the body of every POST and PUT, and presents a self-signed certificate made for the test, which
// a client trusts only when it is handed `cert_file()`.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quilmora::testing_support {

// Starts a program from an argument vector with its standard streams on /dev/null; -1 when it cannot start.
inline pid_t spawn_quietly(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// The exit code of a program run to its end; -1 when it could not start or was killed.
inline int run_quietly(const std::vector<std::string>& argv) {
  const pid_t pid = spawn_quietly(argv);
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The loopback TCP port a process listens on, read from its sockets in /proc; 0 while there is none. Lets a
// server bind port 0, so no test depends on a fixed port being free.
inline std::uint16_t listening_port(pid_t pid) {
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  std::set<std::string> inodes;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(proc / "fd", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code link_ec;
    const auto target = std::filesystem::read_symlink(it->path(), link_ec).native();
    if (!link_ec && target.starts_with("socket:[") && target.ends_with(']')) {
      inodes.insert(target.substr(8, target.size() - 9));
    }
  }
  std::ifstream table(proc / "net" / "tcp");
  std::string line;
  std::getline(table, line);  // column titles
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    if (state == "0A" && inodes.contains(inode) && local.find(':') != std::string::npos) {
      return static_cast<std::uint16_t>(std::stoul(local.substr(local.find(':') + 1), nullptr, 16));
    }
  }
  return 0;
}

class Http2Upstream {
 public:
  // The key, the certificate and an empty served folder "htdocs" are made in `folder`.
  explicit Http2Upstream(const std::filesystem::path& folder)
      : cert_(folder / "h2-cert.pem"), docs_(folder / "htdocs") {
    const auto key = folder / "h2-key.pem";
    std::filesystem::create_directories(docs_);
    if (run_quietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                     key.string(), "-out", cert_.string()}) != 0) {
      return;
    }
    pid_ = spawn_quietly({"/usr/sbin/nghttpd", "--echo-upload", "-a", "127.0.0.1", "-d", docs_.string(), "0",
                          key.string(), cert_.string()});
    // nghttpd listens within milliseconds; the limit is only for a badly loaded machine.
    for (int i = 0; i < 3000 && pid_ > 0 && port_ == 0; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      if (pid_ > 0) port_ = listening_port(pid_);
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  Http2Upstream(const Http2Upstream&) = delete;
  Http2Upstream& operator=(const Http2Upstream&) = delete;
  ~Http2Upstream() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool running() const { return port_ != 0; }
  std::string base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& cert_file() const { return cert_; }

 private:
  std::filesystem::path cert_;
  std::filesystem::path docs_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace quilmora::testing_support

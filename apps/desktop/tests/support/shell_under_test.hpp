#pragma once

// The built program as a user starts it: its per-user folders under a scratch folder, no display, reached over
// HTTP on the port it prints.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/ascii.hpp"
#include "common/unique_fd.hpp"
#include "temp_folder.hpp"

namespace quilmora::testing_support {

// Generous: the sanitizer build on a loaded machine.
inline constexpr int kShellWaitMs = 60'000;

// Started with HOME, LOCALAPPDATA, APPDATA and TEMP under `home` plus `extra` ("NAME=value"), standard error into
// home/stderr.txt; killed at the end if still running. By default the test build with "--portable".
class ShellUnderTest {
 public:
  explicit ShellUnderTest(const TempFolder& home, std::vector<std::string> extra = {},
                          std::string program = QUILMORA_BINARY, std::vector<std::string> arguments = {"--portable"}) {
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (home / "home").native(),
        "LOCALAPPDATA=" + (home / "local").native(),
        "APPDATA=" + (home / "roaming").native(),
        "TEMP=" + (home / "tmp").native(),
    };
    for (auto& entry : extra) environment.push_back(std::move(entry));
    for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(passed)) environment.push_back(std::string(passed) + "=" + value);
    }
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    UniqueFd read_end(pipe_fds[0]);
    UniqueFd write_end(pipe_fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
    const auto errors = (home / "stderr.txt").native();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    output_ = std::move(read_end);
  }
  ShellUnderTest(const ShellUnderTest&) = delete;
  ShellUnderTest& operator=(const ShellUnderTest&) = delete;
  ~ShellUnderTest() { kill(); }

  // The port and session key from the address the shell prints once it serves.
  std::optional<std::pair<std::uint16_t, std::string>> session() {
    std::string line;
    pollfd watched{output_.get(), POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&watched, 1, kShellWaitMs) > 0) {
      char buffer[256];
      const auto got = ::read(output_.get(), buffer, sizeof buffer);
      if (got <= 0) break;
      line.append(buffer, static_cast<std::size_t>(got));
    }
    static const std::regex pattern("http://127\\.0\\.0\\.1:([0-9]+)/__k/([0-9a-f]{48})\n.*");
    std::smatch match;
    if (!std::regex_match(line, match, pattern)) return std::nullopt;
    return std::pair{static_cast<std::uint16_t>(std::stoi(match[1])), std::string(match[2])};
  }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // Ends the shell as the system does at log-out; its exit code, or none when a signal ended it.
  std::optional<int> terminate() {
    if (pid_ <= 0) return std::nullopt;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
  UniqueFd output_;
};

struct HttpAnswer {
  int status = 0;
  std::string head;  // lower-cased
  std::string body;
};

// One request on a connection of its own, read until the shell closes it; status 0 when that fails.
inline HttpAnswer http_exchange(std::uint16_t port, const std::string& key, std::string_view method,
                                std::string_view target, std::string_view body = {}) {
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  const auto request =
      std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
      "\r\nCookie: qlx_" + std::to_string(port) + "=" + key +
      "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  for (std::string_view left = request; !left.empty();) {
    const auto sent = ::send(socket.get(), left.data(), left.size(), MSG_NOSIGNAL);
    if (sent <= 0) return {};
    left.remove_prefix(static_cast<std::size_t>(sent));
  }
  std::string received;
  for (;;) {
    pollfd watched{socket.get(), POLLIN, 0};
    if (::poll(&watched, 1, kShellWaitMs) <= 0) return {};
    char chunk[65536];
    const auto got = ::recv(socket.get(), chunk, sizeof chunk, 0);
    if (got < 0) return {};
    if (got == 0) break;
    received.append(chunk, static_cast<std::size_t>(got));
  }
  const auto head_end = received.find("\r\n\r\n");
  if (head_end == std::string::npos || head_end < 12) return {};
  HttpAnswer answer;
  answer.status = std::stoi(received.substr(9, 3));
  answer.head = ascii_lowercase(received.substr(0, head_end));
  answer.body = received.substr(head_end + 4);
  return answer;
}

}  // namespace quilmora::testing_support

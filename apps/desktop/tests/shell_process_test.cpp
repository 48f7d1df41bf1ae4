// The built program end to end: started with its own folders under a scratch folder, reached with curl, ended with
// a signal.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_fd.hpp"
#include "context/product.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::mode_of;
using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

constexpr auto kStartLimit = std::chrono::seconds(30);

struct Spawned {
  pid_t pid = -1;
  UniqueFd output;
};

// Starts `program` with exactly `environment`, standard output on a pipe and standard error into `error_file`.
Spawned spawn_with_pipe(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, const std::filesystem::path& error_file) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  UniqueFd read_end(pipe_fds[0]);
  UniqueFd write_end(pipe_fds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  Spawned spawned;
  if (::posix_spawn(&spawned.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) spawned.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  spawned.output = std::move(read_end);
  return spawned;
}

// Reads until end of file (or a line feed when `first_line`) or the time limit.
std::string read_output(int fd, bool first_line, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return text;
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const auto got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    if (first_line && text.find('\n') != std::string::npos) return text.substr(0, text.find('\n'));
  }
}

std::optional<int> wait_exit_code(pid_t pid, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::optional(-WTERMSIG(status));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// curl's output for the arguments (status line and headers with -i).
std::string curl(std::vector<std::string> arguments) {
  TempFolder scratch;
  arguments.insert(arguments.begin(), {"-s", "--max-time", "20", "--noproxy", "*"});
  auto spawned = spawn_with_pipe("/usr/bin/curl", arguments, {"PATH=/usr/bin:/bin"}, scratch / "curl-errors");
  if (spawned.pid < 0) return {};
  auto text = read_output(spawned.output.get(), false, std::chrono::seconds(30));
  wait_exit_code(spawned.pid, std::chrono::seconds(10));
  return text;
}

// One start of the program with its per-user folders under a scratch folder and no display.
class Shell {
 public:
  explicit Shell(const TempFolder& home, std::vector<std::string> arguments,
                 std::vector<std::string> extra_environment = {})
      : home_(home) {
    std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + (home / "home").native(),
        "LOCALAPPDATA=" + (home / "local").native(),
        "APPDATA=" + (home / "roaming").native(),
        "TEMP=" + (home / "tmp").native(),
    };
    for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "QUILMORA_CHROMIUM"}) {
      if (const char* value = std::getenv(passed)) environment.push_back(std::string(passed) + "=" + value);
    }
    for (auto& entry : extra_environment) {
      // An extra entry replaces the one of the same name.
      const auto name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(environment, [&](const std::string& existing) { return existing.starts_with(name); });
      environment.push_back(std::move(entry));
    }
    spawned_ = spawn_with_pipe(QUILMORA_BINARY, arguments, environment, home / "stderr.txt");
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell() {
    if (spawned_.pid > 0 && !ended_) {
      ::kill(spawned_.pid, SIGKILL);
      wait_exit_code(spawned_.pid, std::chrono::seconds(10));
    }
  }

  // The session address the program prints once it serves.
  std::string address() { return read_output(spawned_.output.get(), true, kStartLimit); }

  std::optional<int> end_with(int signal_number) {
    ::kill(spawned_.pid, signal_number);
    return wait_for_exit();
  }
  std::optional<int> wait_for_exit() {
    auto code = wait_exit_code(spawned_.pid, kStartLimit);
    ended_ = code.has_value();
    return code;
  }
  std::string error_output() const { return read_text(home_ / "stderr.txt"); }
  std::string remaining_output() { return read_output(spawned_.output.get(), false, std::chrono::seconds(5)); }

 private:
  const TempFolder& home_;
  Spawned spawned_;
  bool ended_ = false;
};

struct SessionAddress {
  std::uint16_t port = 0;
  std::string key;
};

std::optional<SessionAddress> parse_address(const std::string& address) {
  static const std::regex pattern("http://127\\.0\\.0\\.1:([0-9]+)/__k/([0-9a-f]{48})");
  std::smatch match;
  if (!std::regex_match(address, match, pattern)) return std::nullopt;
  return SessionAddress{static_cast<std::uint16_t>(std::stoi(match[1])), match[2]};
}

// The session entry redirects to the start path with the cookie; the cookie then opens the pages, its absence not.
void expect_session_works(const std::string& address, const SessionAddress& session, std::string_view start_path) {
  const auto entry = curl({"-i", address});
  EXPECT_EQ(entry.rfind("HTTP/1.1 302", 0), 0u) << entry;
  EXPECT_NE(entry.find("Location: " + std::string(start_path) + "\r\n"), std::string::npos) << entry;
  const auto cookie = "qlx_" + std::to_string(session.port) + "=" + session.key;
  EXPECT_NE(entry.find("Set-Cookie: " + cookie + "; Path=/; HttpOnly; SameSite=Strict\r\n"), std::string::npos)
      << entry;

  // The album route exists in every build of the page; the cookie is what the gate looks at.
  const auto page = "http://127.0.0.1:" + std::to_string(session.port) + "/album";
  EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", "-b", cookie, page}), "200");
  EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", page}), "403");
}

TEST(ShellProcess, PortableStartServesAndEndsCleanlyOnSigterm) {
  TempFolder home;
  const auto data = home / "local" / kAppIdentifier;
  // Damaged data files never stop the start.
  write_text(data / "settings.json", "{\"performance.mode\": ");
  write_text(data / "folders.json", R"({"f1": 42})");
  write_text(data / "folder-parts.json", "[\"/x.quilmora-part\"");
  write_text(data / "export-tmp/stale/band.bin", "old run");

  Shell shell(home, {"--portable"});
  const auto address = shell.address();
  const auto session = parse_address(address);
  ASSERT_TRUE(session.has_value()) << address << "\n" << shell.error_output();

  EXPECT_EQ(mode_of(data), 0700u);
  EXPECT_TRUE(std::filesystem::is_directory(data / "export-tmp"));
  EXPECT_TRUE(std::filesystem::is_empty(data / "export-tmp"));
  // A damaged folder registry is kept aside for the user rather than overwritten by the next pick.
  EXPECT_FALSE(std::filesystem::exists(data / "folders.json"));
  EXPECT_EQ(read_text(data / "folders.json.bad"), R"({"f1": 42})");
  EXPECT_EQ(read_text(data / "folder-parts.json"), "[\"/x.quilmora-part\"");
  EXPECT_FALSE(std::filesystem::exists(home / "tmp"));
  const auto log = read_text(data / "shell.log");
  if (session->port == 47861) {
    EXPECT_EQ(log, "");
  } else {
    EXPECT_NE(log.find(" cổng 47861 bận, dùng cổng " + std::to_string(session->port)), std::string::npos) << log;
  }
  expect_session_works(address, *session, "/album");

  EXPECT_EQ(shell.end_with(SIGTERM), 0);
  EXPECT_EQ(shell.remaining_output(), "");  // the address is printed once
  EXPECT_EQ(shell.error_output(), "");
}

TEST(ShellProcess, InstallerStartUsesAPrivateFolderAndAnyPort) {
  TempFolder home;
  const auto working = home / "tmp/Quilmora-setup-data";
  const auto part = home / "photos/a.jpg.quilmora-part";
  const auto lookalike = home / "photos/a.jpg.Quilmora-Part";
  write_text(part, "partial");
  write_text(lookalike, "not ours");
  write_text(working / "folder-parts.json", "[\"" + part.native() + "\", \"" + lookalike.native() + "\"]");

  Shell shell(home, {});  // outside the install folder and without a switch: installer mode
  const auto address = shell.address();
  const auto session = parse_address(address);
  ASSERT_TRUE(session.has_value()) << address << "\n" << shell.error_output();

  // The leftover cleaner is done before the first request is admitted.
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_TRUE(std::filesystem::exists(lookalike));
  EXPECT_FALSE(std::filesystem::exists(working / "folder-parts.json"));
  EXPECT_EQ(mode_of(working), 0700u);
  EXPECT_TRUE(std::filesystem::is_directory(working / "export-tmp"));
  EXPECT_FALSE(std::filesystem::exists(home / "local" / kAppIdentifier));
  EXPECT_FALSE(std::filesystem::exists(working / "shell.log"));
  expect_session_works(address, *session, "/setup.html");

  EXPECT_EQ(shell.end_with(SIGINT), 0);
}

TEST(ShellProcess, InstallerStartWithoutTempUsesAPrivateFolderAndRemovesIt) {
  TempFolder home;
  const auto system_temporary = home / "system-tmp";
  ASSERT_TRUE(create_folders(system_temporary));
  Shell shell(home, {}, {"TEMP=", "TMPDIR=" + system_temporary.native()});
  ASSERT_TRUE(parse_address(shell.address()).has_value()) << shell.error_output();

  std::vector<std::filesystem::path> made;
  for (const auto& entry : std::filesystem::directory_iterator(system_temporary)) made.push_back(entry.path());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0].filename().native().starts_with("quilmora-"));
  EXPECT_EQ(mode_of(made[0]), 0700u);
  EXPECT_TRUE(std::filesystem::is_directory(made[0] / "Quilmora-setup-data/export-tmp"));

  EXPECT_EQ(shell.end_with(SIGTERM), 0);
  EXPECT_TRUE(std::filesystem::is_empty(system_temporary));
}

TEST(ShellProcess, MissingBrowserIsReportedAndTheProgramEnds) {
  TempFolder home;
  Shell shell(home, {"--portable"}, {"QUILMORA_CHROMIUM=" + (home / "no-chromium").native()});
  EXPECT_EQ(shell.wait_for_exit(), 0);
  EXPECT_EQ(shell.remaining_output(), "");
  EXPECT_NE(shell.error_output().find("Máy của bạn chưa có thành phần Chromium"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home / "local"));
}

// Holds a loopback port for the length of a test, as another program would.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Earlier tests leave connections to this port in TIME_WAIT; without SO_REUSEADDR the bind
    // fails on them while the shell (which sets it) still binds, and the port is not held at all.
    const int on = 1;
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    held_ = ::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_.get(), 1) == 0;
  }
  // False when another program holds the port already, which serves the test just as well.
  bool held() const { return held_; }

 private:
  UniqueFd fd_;
  bool held_ = false;
};

bool port_is_free(std::uint16_t port) { return PortHolder(port).held(); }

// A usual port for one test whose three fall-backs are free as well, below the system's range of ports for
// outgoing connections, so the test never meets another program's.
std::uint16_t free_port_block() {
  for (std::uint16_t base = 21000 + static_cast<std::uint16_t>(::getpid() % 2000) * 4; base < 30000; base += 4) {
    if (port_is_free(base) && port_is_free(base + 1) && port_is_free(base + 2) && port_is_free(base + 3)) return base;
  }
  return 0;
}

TEST(ShellProcess, ARestartStartsTheProgramAgainOnTheAskedPortWithItsArguments) {
  TempFolder home;
  const auto usual = free_port_block();
  ASSERT_NE(usual, 0);
  const std::uint16_t stored = usual + 2;
  const auto data = home / "local" / kAppIdentifier;
  ASSERT_TRUE(create_folders(data / "webview/Default/IndexedDB" /
                             ("http_127.0.0.1_" + std::to_string(stored) + ".indexeddb.leveldb")));

  Shell shell(home, {"--portable"}, {"QUILMORA_USUAL_PORT=" + std::to_string(usual)});
  const auto first = parse_address(shell.address());
  ASSERT_TRUE(first.has_value()) << shell.error_output();
  EXPECT_EQ(first->port, usual);
  const auto cookie = "qlx_" + std::to_string(first->port) + "=" + first->key;
  const auto base = "http://127.0.0.1:" + std::to_string(first->port) + "/__desktop/";
  // Only ports that hold stored albums, or the usual one: never a path or a command.
  EXPECT_EQ(curl({"-b", cookie, "-H", "Content-Type: application/json", "-d", R"({"port":"/usr/bin/xterm"})",
                  base + "ports/restart"}),
            R"({"error":"bad_port"})");
  EXPECT_EQ(curl({"-b", cookie, "-H", "Content-Type: application/json", "-d",
                  R"({"port":)" + std::to_string(stored) + "}", base + "ports/restart"}),
            R"({"ok":true,"restart":true})");
  EXPECT_EQ(shell.wait_for_exit(), 0);

  // The next run prints its address where this one did, on the asked port, in the same mode.
  const auto address = shell.address();
  const auto second = parse_address(address);
  ASSERT_TRUE(second.has_value()) << address << shell.error_output();
  EXPECT_EQ(second->port, stored);
  expect_session_works(address, *second, "/album");
  const auto next_cookie = "qlx_" + std::to_string(stored) + "=" + second->key;
  const auto next_base = "http://127.0.0.1:" + std::to_string(stored) + "/__desktop/";
  const auto status = curl({"-b", next_cookie, next_base + "ports"});
  EXPECT_NE(status.find(R"("requested":true)"), std::string::npos) << status;
  EXPECT_NE(status.find(R"("usualPort":)" + std::to_string(usual)), std::string::npos) << status;
  EXPECT_NE(read_text(data / "shell.log").find(" mở lại ở cổng " + std::to_string(stored) + " theo yêu cầu"),
            std::string::npos);

  // That run is no child of this test: it is asked to quit, and it lets the port go.
  EXPECT_EQ(curl({"-b", next_cookie, "-X", "POST", next_base + "quit"}), R"({"ok":true})");
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!port_is_free(stored) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(port_is_free(stored));
}

std::string port_line(std::uint16_t usual, std::uint16_t port) {
  return " cổng " + std::to_string(usual) + " bận, dùng cổng " + std::to_string(port) + " (album cũ sẽ không thấy)\n";
}

// The usual port is the test's own (QUILMORA_USUAL_PORT), so other programs on the machine, and the fixed ports
// they may hold, change nothing.
TEST(ShellPorts, BusyUsualPortMovesToTheNextAndSaysSo) {
  TempFolder home;
  const auto usual = free_port_block();
  ASSERT_NE(usual, 0);
  PortHolder usual_port(usual);
  ASSERT_TRUE(usual_port.held());
  Shell shell(home, {"--portable"}, {"QUILMORA_USUAL_PORT=" + std::to_string(usual)});
  const auto session = parse_address(shell.address());
  ASSERT_TRUE(session.has_value()) << shell.error_output();
  EXPECT_EQ(session->port, usual + 1);
  const auto log = read_text(home / "local" / kAppIdentifier / "shell.log");
  const auto space = log.find(' ');
  ASSERT_NE(space, std::string::npos) << log;
  EXPECT_TRUE(std::regex_match(log.substr(0, space), std::regex("[0-9]+"))) << log;
  EXPECT_EQ(log.substr(space), port_line(usual, session->port));
  EXPECT_EQ(shell.end_with(SIGTERM), 0);
}

TEST(ShellPorts, AllFourBusyTakesAnyFreePort) {
  TempFolder home;
  const auto usual = free_port_block();
  ASSERT_NE(usual, 0);
  const PortHolder held[] = {PortHolder(usual), PortHolder(usual + 1), PortHolder(usual + 2), PortHolder(usual + 3)};
  for (const auto& holder : held) ASSERT_TRUE(holder.held());
  Shell shell(home, {"--portable"}, {"QUILMORA_USUAL_PORT=" + std::to_string(usual)});
  const auto session = parse_address(shell.address());
  ASSERT_TRUE(session.has_value()) << shell.error_output();
  EXPECT_TRUE(session->port < usual || session->port > usual + 3) << session->port;
  const auto log = read_text(home / "local" / kAppIdentifier / "shell.log");
  EXPECT_NE(log.find(port_line(usual, session->port)), std::string::npos) << log;
  EXPECT_EQ(shell.end_with(SIGTERM), 0);
}

}  // namespace
}  // namespace quilmora

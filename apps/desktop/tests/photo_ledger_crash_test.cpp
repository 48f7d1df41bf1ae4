// The built program killed while it forgets photos: after every restart the ledger file reads, nothing was set
// aside, and every forget it answered before the kill holds. The moments of the kills are chosen by a seeded count
// of answered requests, never by the clock.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/ascii.hpp"
#include "common/unique_fd.hpp"
#include "context/product.hpp"
#include "photos/ledger_files.hpp"
#include "support/shell_under_test.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

using testing_support::kShellWaitMs;
using testing_support::ShellUnderTest;
constexpr int kWaitMs = kShellWaitMs;

// One keep-alive connection that sends a request and later reads its reply.
class Connection {
 public:
  Connection(std::uint16_t port, std::string cookie) : port_(port), cookie_(std::move(cookie)) {
    fd_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) fd_.reset();
  }

  bool post(std::string_view target, std::string_view body) {
    const auto request = "POST " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                         "\r\nCookie: " + cookie_ +
                         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\n\r\n" + std::string(body);
    std::string_view left = request;
    while (!left.empty()) {
      const auto sent = ::send(fd_.get(), left.data(), left.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      left.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // The status of the next reply, its body read and dropped; none when the connection ends first.
  std::optional<int> reply_status() {
    std::size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return std::nullopt;
    }
    const auto head = ascii_lowercase(buffer_.substr(0, head_end));
    const auto length_at = head.find("\r\ncontent-length:");
    if (head.size() < 12 || length_at == std::string::npos) return std::nullopt;
    const auto length = std::stoul(head.substr(length_at + 17));
    while (buffer_.size() < head_end + 4 + length) {
      if (!fill()) return std::nullopt;
    }
    const int status = std::stoi(head.substr(9, 3));
    buffer_.erase(0, head_end + 4 + length);
    return status;
  }

 private:
  bool fill() {
    pollfd watched{fd_.get(), POLLIN, 0};
    if (::poll(&watched, 1, kWaitMs) <= 0) return false;
    char chunk[4096];
    const auto got = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  std::uint16_t port_;
  std::string cookie_;
  UniqueFd fd_;
  std::string buffer_;
};

// Returns after `count` changes of files in the watched folder, or when none comes for a long while.
void wait_for_changes(int watch, int count) {
  alignas(inotify_event) char buffer[4096];
  while (count > 0) {
    pollfd watched{watch, POLLIN, 0};
    if (::poll(&watched, 1, kWaitMs) <= 0) return;
    const auto got = ::read(watch, buffer, sizeof buffer);
    if (got <= 0) return;
    for (auto at = buffer; at < buffer + got && count > 0; --count) {
      at += sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(at)->len;
    }
  }
}

std::string photo_id(int number) {
  char digits[25];
  std::snprintf(digits, sizeof digits, "%024x", number * 2654435761u);
  return "p_" + std::string(digits);
}

std::set<std::string> ids_in(const photos::PhotoRegistry& registry) {
  std::set<std::string> ids;
  for (const auto& [id, record] : registry) ids.insert(id);
  return ids;
}

TEST(PhotoLedgerCrash, ForgetsAnsweredBeforeAKillSurviveIt) {
  constexpr int kRecords = 2000;
  constexpr int kRounds = 10;
  constexpr int kConnections = 4;
  TempFolder home;
  const auto data = home / "local" / kAppIdentifier;
  photos::PhotoRegistry seeded;
  for (int i = 0; i < kRecords; ++i) {
    seeded[photo_id(i)] = photos::Record{"/home/an/Ảnh/IMG_" + std::to_string(i) + ".jpg", photos::StorageMode::Link,
                                         "IMG_" + std::to_string(i) + ".jpg", 1000u + i, 1'700'000'000'000 + i};
  }
  write_text(data / "photos.json", photos::serialize_photo_registry(seeded));

  std::mt19937 random(0x51ed);
  std::set<std::string> present = ids_in(seeded);
  std::set<std::string> forgotten;  // answered 200: must stay gone
  std::set<std::string> in_flight;  // sent, unanswered at the kill: either way
  for (int round = 0; round <= kRounds; ++round) {
    ShellUnderTest shell(home);
    const auto session = shell.session();
    ASSERT_TRUE(session.has_value()) << read_text(home / "stderr.txt");

    // The shell has loaded the ledger: what the last run left must read, whole and unchanged but for the forgets.
    const auto saved = photos::parse_photo_registry(read_text(data / "photos.json"));
    ASSERT_TRUE(saved.has_value()) << "round " << round;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
      EXPECT_FALSE(entry.path().filename().native().starts_with("photos.json.bad")) << entry.path();
    }
    const auto now = ids_in(*saved);
    for (const auto& id : present) {
      if (forgotten.contains(id)) {
        EXPECT_FALSE(now.contains(id)) << id << " back in round " << round;
      } else if (!in_flight.contains(id)) {
        EXPECT_TRUE(now.contains(id)) << id << " lost in round " << round;
      }
    }
    for (const auto& [id, record] : *saved) {
      EXPECT_EQ(record, seeded.at(id)) << id;
    }
    present = now;
    in_flight.clear();
    if (round == kRounds) break;

    const auto cookie = "qlx_" + std::to_string(session->first) + "=" + session->second;
    std::vector<Connection> connections;
    connections.reserve(kConnections);
    for (int i = 0; i < kConnections; ++i) connections.emplace_back(session->first, cookie);
    std::vector<std::string> order(present.begin(), present.end());
    std::shuffle(order.begin(), order.end(), random);
    const auto kill_after = std::uniform_int_distribution<std::size_t>(1, 40)(random);
    std::vector<std::optional<std::string>> asked(kConnections);
    std::size_t next = 0;
    std::size_t answered = 0;
    for (std::size_t turn = 0; answered < kill_after; ++turn) {
      for (int i = 0; i < kConnections; ++i) {
        if (asked[i] || next == order.size()) continue;
        asked[i] = order[next++];
        ASSERT_TRUE(connections[i].post("/__desktop/photos/forget", "{\"ids\":[\"" + *asked[i] + "\"]}"));
      }
      auto& waiting = asked[turn % kConnections];
      if (!waiting) continue;
      const auto status = connections[turn % kConnections].reply_status();
      ASSERT_EQ(status, 200) << "round " << round;
      forgotten.insert(*waiting);
      waiting.reset();
      ++answered;
    }
    UniqueFd watch(::inotify_init1(IN_CLOEXEC));
    ASSERT_GE(::inotify_add_watch(watch.get(), data.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    // Every connection has a forget on its way; the kill follows a seeded number of changes in the data folder, so
    // it lands inside the saves, wherever a save may be between opening its file and renaming it.
    for (int i = 0; i < kConnections; ++i) {
      if (asked[i] || next == order.size()) continue;
      asked[i] = order[next++];
      ASSERT_TRUE(connections[i].post("/__desktop/photos/forget", "{\"ids\":[\"" + *asked[i] + "\"]}"));
    }
    wait_for_changes(watch.get(), std::uniform_int_distribution<int>(1, 8)(random));
    shell.kill();
    for (const auto& id : asked) {
      if (id) in_flight.insert(*id);
    }
  }
  EXPECT_GT(forgotten.size(), static_cast<std::size_t>(kRounds));
}

}  // namespace
}  // namespace quilmora

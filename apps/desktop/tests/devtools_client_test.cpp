/*
 * Tests the DevTools client over a Unix socket pair, with the test playing the browser on the far
 * end. Messages in both directions are JSON texts, each ended by a NUL byte. Every test passes one
 * end of the pair to the client through connect, reads or writes on the other, and then runs the
 * event loop until the expected callbacks have filled a Seen record or a list of replies. The
 * client hands its work over through loop.post, so replies and events are checked only after
 * run_until.
 */
#include "platform/devtools_client.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <vector>

#include "platform/event_loop.hpp"

namespace quilmora::platform {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The browser's side of the pipe, driven by the test.
class FakeBrowser {
 public:
  FakeBrowser() {
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    // The client takes pair[0]; pair[1] stays here, so hang_up can close the browser's end alone.
    shell_end = UniqueFd(pair[0]);
    end_ = UniqueFd(pair[1]);
  }
  // MSG_NOSIGNAL turns a write to a closed peer into a failed assertion instead of a SIGPIPE that
  // would kill the test process.
  void write_raw(std::string_view bytes) {
    ASSERT_EQ(::send(end_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // The NUL is built as a one-character string because a "\0" literal would convert to an empty
  // string and leave the message unended.
  void write_message(const json& message) { write_raw(message.dump() + std::string(1, '\0')); }
  // The next message the shell sent.
  json read_message() {
    // Reading one byte at a time stops exactly at the NUL and leaves the next message in the
    // socket. The read blocks until a byte comes; if the peer closes first, the partial text goes
    // to json::parse, which throws.
    std::string frame;
    char c = 0;
    while (::recv(end_.get(), &c, 1, 0) == 1 && c != '\0') frame.push_back(c);
    return json::parse(frame);
  }
  void hang_up() { end_.reset(); }

  // Public because connect moves it into the client, so one FakeBrowser serves one connection.
  UniqueFd shell_end;

 private:
  UniqueFd end_;
};

// The handlers write here by reference, so a Seen must outlive its client. The tests declare it
// first, which makes it the later one to be destroyed.
struct Seen {
  std::vector<DevToolsEvent> events;
  std::vector<std::string> problems;
  int closed = 0;
};

std::unique_ptr<DevToolsClient> connect(FakeBrowser& browser, EventLoop& loop, Seen& seen) {
  DevToolsClient::Handlers handlers;
  handlers.on_event = [&seen](const DevToolsEvent& event) { seen.events.push_back(event); };
  handlers.on_bad_message = [&seen](std::string_view problem) { seen.problems.emplace_back(problem); };
  handlers.on_closed = [&seen] { ++seen.closed; };
  return std::make_unique<DevToolsClient>(
      std::move(browser.shell_end), [&loop](std::function<void()> work) { loop.post(std::move(work)); },
      std::move(handlers));
}

TEST(DevToolsClient, RepliesAndEventsReachTheLoopInOrder) {
  FakeBrowser browser;
  EventLoop loop;
  Seen seen;
  auto client = connect(browser, loop, seen);

  std::vector<Result<json>> replies;
  client->send("Target.getTargets", json::object(), {}, [&](Result<json> reply) { replies.push_back(reply); });
  client->send("Page.navigate", {{"url", "about:blank"}}, "S1", [&](Result<json> reply) { replies.push_back(reply); });
  // The client picks the ids, so both commands are read back before the test can answer them.
  const auto first = browser.read_message();
  const auto second = browser.read_message();
  EXPECT_EQ(first["method"], "Target.getTargets");
  // An empty session argument leaves the key out altogether rather than sending an empty string.
  EXPECT_FALSE(first.contains("sessionId"));
  EXPECT_EQ(second["sessionId"], "S1");
  EXPECT_EQ(second["params"]["url"], "about:blank");
  EXPECT_NE(first["id"], second["id"]);

  // The second command is answered first, so a reply can find its callback only through the id.
  browser.write_message({{"id", second["id"]}, {"error", {{"code", -32000}, {"message", "Cannot navigate"}}}});
  // An event split over two writes is still one message.
  const auto event =
      json({{"method", "Page.frameNavigated"}, {"params", {{"frame", {{"id", "F"}}}}}, {"sessionId", "S1"}}).dump();
  // The first ten bytes carry no NUL, so the client has to keep them until the rest arrives.
  browser.write_raw(event.substr(0, 10));
  browser.write_raw(event.substr(10) + std::string(1, '\0'));
  browser.write_message({{"id", first["id"]}, {"result", {{"targetInfos", json::array()}}}});
  ASSERT_TRUE(loop.run_until([&] { return replies.size() == 2 && seen.events.size() == 1; }, 5s));

  // Replies are stored as they arrive: index 0 is the refused navigation, index 1 the target list.
  EXPECT_FALSE(replies[0].ok());
  EXPECT_EQ(replies[0].error().code, "devtools");
  EXPECT_EQ(replies[0].error().detail, "Cannot navigate");
  ASSERT_TRUE(replies[1].ok());
  EXPECT_TRUE((*replies[1])["targetInfos"].is_array());
  EXPECT_EQ(seen.events[0].method, "Page.frameNavigated");
  EXPECT_EQ(seen.events[0].session_id, "S1");
  EXPECT_EQ(seen.events[0].params["frame"]["id"], "F");
  EXPECT_TRUE(seen.problems.empty());
}

TEST(DevToolsClient, BadMessagesAreReportedAndSkipped) {
  FakeBrowser browser;
  EventLoop loop;
  Seen seen;
  auto client = connect(browser, loop, seen);
  // The session key may travel in messages: a report never quotes them.
  const std::string secret = "0123456789abcdef0123456789abcdef0123456789abcdef";
  for (const std::string& bad : {"{\"method\":\"x\",\"params\":{\"url\":\"" + secret, "not json " + secret,
                                 std::string("[1,2]"), std::string("{}"), std::string("{\"id\":\"7\"}"),
                                 std::string("{\"id\":-1}"), std::string("{\"method\":42}"), std::string("\xFF\xFE")}) {
    browser.write_raw(bad + std::string(1, '\0'));
  }
  browser.write_message({{"id", 999}, {"result", {}}});  // a reply nobody waits for: dropped quietly
  // Written last, so once this event is seen the messages before it have been handled too.
  browser.write_message({{"method", "Target.targetCreated"}, {"params", "not an object"}});
  ASSERT_TRUE(loop.run_until([&] { return seen.events.size() == 1; }, 5s));
  // Only the eight texts of the loop count; the unknown id and the odd params are not problems.
  EXPECT_EQ(seen.problems.size(), 8u);
  for (const auto& problem : seen.problems) EXPECT_EQ(problem.find(secret), std::string::npos) << problem;
  // Params of the wrong type are replaced by an object, so handlers can look up keys without
  // checking first.
  EXPECT_TRUE(seen.events[0].params.is_object());
  EXPECT_EQ(seen.closed, 0);
}

TEST(DevToolsClient, ATruncatedEndFailsWhatIsPendingAndReportsTheEndOnce) {
  FakeBrowser browser;
  EventLoop loop;
  Seen seen;
  auto client = connect(browser, loop, seen);
  std::vector<Result<json>> replies;
  client->send("Browser.getVersion", json::object(), {}, [&](Result<json> reply) { replies.push_back(reply); });
  browser.read_message();
  // No NUL follows, so the hang-up finds half a message waiting.
  browser.write_raw("{\"id\":1,\"result\":{\"prod");
  browser.hang_up();
  ASSERT_TRUE(loop.run_until([&] { return seen.closed == 1 && replies.size() == 1; }, 5s));
  EXPECT_EQ(replies[0].error().code, "closed");
  ASSERT_EQ(seen.problems.size(), 1u);
  EXPECT_NE(seen.problems[0].find("cắt cụt"), std::string::npos);

  // After the end, commands fail at once and nothing is written.
  client->send("Browser.close", json::object(), {}, [&](Result<json> reply) { replies.push_back(reply); });
  ASSERT_TRUE(loop.run_until([&] { return replies.size() == 2; }, 5s));
  EXPECT_EQ(replies[1].error().code, "closed");
  // The late command gets its own error but does not report the end a second time.
  EXPECT_EQ(seen.closed, 1);
}

}  // namespace
}  // namespace quilmora::platform

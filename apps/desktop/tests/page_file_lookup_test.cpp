// Finding the paths of the page's files over the window's DevTools session, with a scripted page.

#include "window/page_file_lookup.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace quilmora {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// One command sent to the page, kept with its reply function so that the test decides when and how
// it is answered.
struct Call {
  std::string method;
  json params;
  std::function<void(const Result<json>&)> reply;
};

// A page whose replies the test gives, in any order.
struct ScriptedPage {
  std::vector<Call> calls;
  // The returned function points at this object, so the page must stay where it is for as long as
  // a lookup may send commands.
  PageCommand command() {
    return [this](std::string_view method, json params, std::function<void(const Result<json>&)> reply) {
      calls.push_back({std::string(method), std::move(params), std::move(reply)});
    };
  }
  // Gives positions and not references, since calls grows as replies lead to new commands, and
  // growth can move its elements.
  std::vector<std::size_t> calls_of(std::string_view method) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].method == method) found.push_back(i);
    }
    return found;
  }
};

// The part of a Runtime.evaluate answer that the lookup needs: a handle to an object that stays in
// the page.
json object_reply(std::string_view id) { return {{"result", {{"type", "object"}, {"objectId", id}}}}; }

// Flattens paths and errors into one list of strings; the exclamation mark keeps an error code
// apart from a path.
std::vector<std::string> codes(const PathAnswers& answers) {
  std::vector<std::string> out;
  for (const auto& answer : answers) out.push_back(answer ? *answer : "!" + answer.error().code);
  return out;
}

TEST(PageFileLookup, AnswersLandInSlotOrderAndTheGroupIsReleasedOnceAfterTheLast) {
  ScriptedPage page;
  std::optional<PathAnswers> answers;
  lookup_dropped_file_paths(page.command(), {7, 1, 3}, "/run/user/1000/doc/",
                            [&](PathAnswers given) { answers = std::move(given); });
  const auto evaluations = page.calls_of("Runtime.evaluate");
  ASSERT_EQ(evaluations.size(), 3u) << "all slots at once";
  // Read from the first command and not written out, because the number at its end depends on how
  // many lookups this process has made before.
  const auto group = page.calls[0].params["objectGroup"].get<std::string>();
  EXPECT_TRUE(group.starts_with("quilmora-paths-"));
  EXPECT_EQ(page.calls[0].params.dump(),
            R"({"expression":"window.__quilmoraFiles[7]","objectGroup":")" + group + "\"}");
  EXPECT_EQ(page.calls[2].params["expression"], "window.__quilmoraFiles[3]");

  // Replies in the order 3, 1, 2.
  page.calls[2].reply(object_reply("o3"));
  page.calls[0].reply(object_reply("o1"));
  page.calls[1].reply(object_reply("o2"));
  const auto infos = page.calls_of("DOM.getFileInfo");
  ASSERT_EQ(infos.size(), 3u);
  // The file queries follow the order of the replies, so infos[0] belongs to slot 3, the third one
  // asked for. Its path must still come third in the answer.
  EXPECT_EQ(page.calls[infos[0]].params, json({{"objectId", "o3"}}));
  page.calls[infos[0]].reply(json{{"path", "/home/an/c.jpg"}});
  page.calls[infos[1]].reply(json{{"path", "/home/an/a.jpg"}});
  // Two of three paths are in. Releasing the group now would take away the object that the last
  // query still refers to.
  EXPECT_TRUE(page.calls_of("Runtime.releaseObjectGroup").empty());
  EXPECT_FALSE(answers);
  page.calls[infos[2]].reply(json{{"path", "/home/an/b.jpg"}});
  ASSERT_TRUE(answers);
  EXPECT_EQ(codes(*answers), (std::vector<std::string>{"/home/an/a.jpg", "/home/an/b.jpg", "/home/an/c.jpg"}));
  const auto releases = page.calls_of("Runtime.releaseObjectGroup");
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(page.calls[releases[0]].params, json({{"objectGroup", group}}));

  // The next lookup has the next group.
  ScriptedPage second;
  lookup_dropped_file_paths(second.command(), {0}, "", [](PathAnswers) {});
  // The prefix quilmora-paths- has 15 characters, so substr(15) is the number. It goes on counting
  // although this is a different page.
  EXPECT_EQ(second.calls[0].params["objectGroup"],
            "quilmora-paths-" + std::to_string(std::stoull(group.substr(15)) + 1));
}

TEST(PageFileLookup, EachFailureOfTheProtocolGetsItsKind) {
  struct Case {
    std::string label;
    Result<json> evaluated;
    Result<json> info;
    std::string expected;
  };
  // The first case carries an object id beside its exceptionDetails, and the exception must win.
  // The portal case starts with the folder passed to the lookup, whereas /run/media, also under
  // /run, is accepted as a real path.
  const std::vector<Case> cases{
      {"unfilled slot", json{{"exceptionDetails", {{"text", "TypeError"}}}, {"result", {{"objectId", "x"}}}}, json(),
       "!page_unavailable"},
      {"undefined value", json{{"result", {{"type", "undefined"}}}}, json(), "!page_unavailable"},
      {"call failed", make_error("devtools"), json(), "!page_unavailable"},
      {"a blob made by the page", object_reply("o"), json{{"path", ""}}, "!no_path"},
      {"no path member", object_reply("o"), json::object(), "!no_path"},
      {"relative path", object_reply("o"), json{{"path", "photos/a.jpg"}}, "!no_path"},
      {"document portal", object_reply("o"), json{{"path", "/run/user/1000/doc/ab12/a.jpg"}}, "!no_path"},
      {"info failed", object_reply("o"), make_error("devtools"), "!no_path"},
      {"a real file", object_reply("o"), json{{"path", "/run/media/an/a.jpg"}}, "/run/media/an/a.jpg"},
  };
  for (const auto& c : cases) {
    ScriptedPage page;
    std::optional<PathAnswers> answers;
    lookup_dropped_file_paths(page.command(), {4}, "/run/user/1000/doc/",
                              [&](PathAnswers given) { answers = std::move(given); });
    page.calls[0].reply(c.evaluated);
    // After a failed evaluation there is no object to ask about, so no file query is sent and the
    // case's info goes unused.
    if (const auto infos = page.calls_of("DOM.getFileInfo"); !infos.empty()) page.calls[infos[0]].reply(c.info);
    ASSERT_TRUE(answers) << c.label;
    EXPECT_EQ(codes(*answers), std::vector<std::string>{c.expected}) << c.label;
    // The group is released after a failure as well, so that no handles stay behind in the page.
    EXPECT_EQ(page.calls_of("Runtime.releaseObjectGroup").size(), 1u) << c.label;
  }
}

TEST(PageFileLookup, TheWaitingSideWithoutWindowWithoutAnswerAndWithAWindow) {
  PageFileLookup lookup("", 50ms);
  const std::vector<std::uint32_t> slots{1, 2};
  // No slots means nothing to ask for, so the answer is an empty list and not an error, even
  // before a window is attached.
  EXPECT_TRUE(lookup.request_file_paths({}).empty());
  EXPECT_EQ(codes(lookup.request_file_paths(slots)),
            (std::vector<std::string>{"!page_unavailable", "!page_unavailable"}));

  // A loop that never runs the work: no answer within the limit. When it runs later, the late answers are dropped.
  std::vector<std::function<void()>> stalled;
  ScriptedPage page;
  lookup.attach([&](std::function<void()> work) { stalled.push_back(std::move(work)); }, page.command());
  EXPECT_EQ(codes(lookup.request_file_paths(slots)), (std::vector<std::string>{"!timed_out", "!timed_out"}));
  // Both slots travel in a single piece of work, so the loop is entered once for each request.
  ASSERT_EQ(stalled.size(), 1u);
  stalled[0]();
  // Runs over a copy because a reply may add to page.calls during the loop. The caller has long
  // returned by now, so these answers must not reach into anything that belonged to it.
  for (auto& call : std::vector<Call>(page.calls)) call.reply(make_error("devtools"));

  // A loop that drops the work without running it is no answer either, and is not waited for.
  PageFileLookup patient("", 1h);
  patient.attach([](std::function<void()>) {}, page.command());
  EXPECT_EQ(codes(patient.request_file_paths(slots)), (std::vector<std::string>{"!timed_out", "!timed_out"}));

  // A loop on a thread of its own, with a page that answers at once.
  PageFileLookup answered("", 1h);
  std::vector<std::thread> loop;
  answered.attach([&](std::function<void()> work) { loop.emplace_back(std::move(work)); },
                  [](std::string_view method, json, std::function<void(const Result<json>&)> reply) {
                    if (method == "Runtime.evaluate") return reply(object_reply("o"));
                    reply(json{{"path", "/tmp/x.jpg"}});
                  });
  EXPECT_EQ(codes(answered.request_file_paths(slots)), (std::vector<std::string>{"/tmp/x.jpg", "/tmp/x.jpg"}));
  // A thread still joinable when the vector is destroyed would end the program.
  for (auto& thread : loop) thread.join();
  // After this the lookup behaves as if no window had ever been attached, and answers at once
  // despite its limit of an hour.
  answered.detach();
  EXPECT_EQ(codes(answered.request_file_paths(slots)),
            (std::vector<std::string>{"!page_unavailable", "!page_unavailable"}));
}

}  // namespace
}  // namespace quilmora

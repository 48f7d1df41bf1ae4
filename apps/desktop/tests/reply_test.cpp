/*
 * Pins down what the reply builders produce: which header pairs survive, how a JSON body is
 * serialised, and what a bare error carries. Replies are built in memory and read back, with no
 * server running. Some headers are checked by index, so the order in which the builders add them
 * matters.
 */
#include "server/reply.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quilmora::server {
namespace {

TEST(Reply, NonAsciiAndBrokenHeadersAreLeftOut) {
  // A tab inside a value passes, but CR LF is refused because it would end the header and start
  // another one on the wire.
  const auto reply = build_response(200,
                                    {{"X-A", "1"},
                                     {"X-Name", "caf\xC3\xA9"},
                                     {"X-Split", "a\r\nSet-Cookie: x=1"},
                                     {"Bad Name", "v"},
                                     {"", "v"},
                                     {"X-Tab", "a\tb"},
                                     {"X-B", "2"}},
                                    "body");
  std::vector<std::string> names;
  for (const auto& pair : reply.headers) names.push_back(pair.name);
  EXPECT_EQ(names, (std::vector<std::string>{"X-A", "X-Tab", "X-B"}));
}

TEST(Reply, JsonIsCompactSortedAndNeverEmptyForBadUtf8) {
  nlohmann::json value = {{"zeta", 1}, {"alpha", {{"b", true}, {"a", nullptr}}}, {"Beta", "\xC3\xA9"}};
  const auto reply = reply_json(201, value);
  EXPECT_EQ(reply.status, 201);
  EXPECT_EQ(std::get<std::string>(reply.body), R"({"Beta":"é","alpha":{"a":null,"b":true},"zeta":1})");
  EXPECT_EQ(reply.headers[0].value, "application/json; charset=utf-8");
  EXPECT_EQ(reply.headers[1].value, "no-store");

  // 0xFF cannot occur in UTF-8, so it becomes U+FFFD (EF BF BD); nlohmann's default dump would
  // throw on it.
  const auto broken = reply_json(200, nlohmann::json{{"path", std::string("/tmp/\xFF.jpg")}});
  EXPECT_EQ(std::get<std::string>(broken.body), "{\"path\":\"/tmp/\xEF\xBF\xBD.jpg\"}");
}

TEST(Reply, PlainErrorShape) {
  const auto reply = reply_plain_error(404);
  EXPECT_EQ(std::get<std::string>(reply.body), "404");
  ASSERT_EQ(reply.headers.size(), 3u);
  EXPECT_EQ(reply.headers[0].value, "text/plain; charset=utf-8");
  EXPECT_EQ(reply.headers[2].name, "X-Content-Type-Options");
}

}  // namespace
}  // namespace quilmora::server

/*
 * Tests the gate's decision on a request and the replies built from it, by calling the functions
 * directly with no sockets. A table of cases supplies a target, headers and an expected verdict;
 * one parameterised test turns each row into a request and checks it against an identity for port
 * 47861 and a fixed key. Separate tests cover the redirect, the refusal and the key comparison.
 * The port in the shared headers must match the port of that identity, or rows expecting admission
 * would fail.
 */
#include "server/gate.hpp"

#include <gtest/gtest.h>

#include "server/session_cookie.hpp"

namespace quilmora::server {
namespace {

// 48 hex digits, in small letters. The letters matter: without them upper_key() would return the
// same string, and the row that expects a capitalised key to be refused would test nothing.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The method is fixed to GET, so verdicts in the table differ by target and headers alone. Headers
// keep the order given, duplicates included, which the rows with two Host or two Cookie headers
// rely on.
Request make_request(std::string target, std::vector<HeaderPair> headers) {
  Request request;
  request.method = "GET";
  request.target = std::move(target);
  request.headers = std::move(headers);
  return request;
}

HeaderPair host() { return {"Host", "127.0.0.1:47861"}; }
HeaderPair cookie(std::string value) { return {"Cookie", std::move(value)}; }
// The cookie name carries the port, so a cookie named for 47862 does not count here even with the
// right key.
HeaderPair good_cookie() { return cookie("qlx_47861=" + kKey); }

struct GateCase {
  // Used both in the failure message and, after replacing punctuation, as the test's own name.
  std::string name;
  std::string target;
  std::vector<HeaderPair> headers;
  GateVerdict expected;
};

class GateChecks : public testing::TestWithParam<GateCase> {};

TEST_P(GateChecks, Verdict) {
  const auto identity = GateIdentity::make(47861, kKey);
  const auto& c = GetParam();
  EXPECT_EQ(check_request(identity, make_request(c.target, c.headers)), c.expected) << c.name;
}

// Keeps the length and alters a single position, so a mismatch can only come from the content.
// Index 10 of the key is 'a', which becomes '0'; the other branch keeps the result different
// should the key ever have '0' there.
std::string changed_digit() {
  auto key = kKey;
  key[10] = key[10] == '0' ? '1' : '0';
  return key;
}

std::string upper_key() {
  std::string key = kKey;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return key;
}

// Refused rows mostly spoil one thing in a request that would otherwise pass. The bad entry paths
// therefore still carry a good cookie, showing that it does not rescue them, while the valid entry
// needs no cookie. With repeated Host or Cookie headers the first one decides, yet within one
// Cookie header a later piece can still admit.
INSTANTIATE_TEST_SUITE_P(
    Table, GateChecks,
    testing::Values(
        // Host
        GateCase{"localhost host", "/album", {{"Host", "localhost:47861"}, good_cookie()}, GateVerdict::Refuse},
        GateCase{"host without port", "/album", {{"Host", "127.0.0.1"}, good_cookie()}, GateVerdict::Refuse},
        GateCase{"host with other port", "/album", {{"Host", "127.0.0.1:47862"}, good_cookie()}, GateVerdict::Refuse},
        GateCase{"no host", "/album", {good_cookie()}, GateVerdict::Refuse},
        GateCase{"header names in capitals",
                 "/album",
                 {{"HOST", "127.0.0.1:47861"}, {"COOKIE", "qlx_47861=" + kKey}},
                 GateVerdict::Admit},
        GateCase{"header names in small letters",
                 "/album",
                 {{"host", "127.0.0.1:47861"}, {"cookie", "qlx_47861=" + kKey}},
                 GateVerdict::Admit},
        GateCase{
            "first of two hosts counts", "/album", {host(), {"Host", "evil:1"}, good_cookie()}, GateVerdict::Admit},
        GateCase{
            "second of two hosts ignored", "/album", {{"Host", "evil:1"}, host(), good_cookie()}, GateVerdict::Refuse},
        // Origin
        GateCase{"null origin", "/album", {host(), {"Origin", "null"}, good_cookie()}, GateVerdict::Refuse},
        GateCase{"localhost origin",
                 "/album",
                 {host(), {"Origin", "http://localhost:47861"}, good_cookie()},
                 GateVerdict::Refuse},
        GateCase{
            "own origin", "/album", {host(), {"Origin", "http://127.0.0.1:47861"}, good_cookie()}, GateVerdict::Admit},
        // Sec-Fetch-Site
        GateCase{"same-site", "/album", {host(), {"Sec-Fetch-Site", "same-site"}, good_cookie()}, GateVerdict::Refuse},
        GateCase{
            "cross-site", "/album", {host(), {"Sec-Fetch-Site", "cross-site"}, good_cookie()}, GateVerdict::Refuse},
        GateCase{"Same-origin capital",
                 "/album",
                 {host(), {"Sec-Fetch-Site", "Same-origin"}, good_cookie()},
                 GateVerdict::Refuse},
        GateCase{"none", "/album", {host(), {"Sec-Fetch-Site", "none"}, good_cookie()}, GateVerdict::Admit},
        GateCase{
            "same-origin", "/album", {host(), {"Sec-Fetch-Site", "same-origin"}, good_cookie()}, GateVerdict::Admit},
        // Session entry
        GateCase{"session entry", "/__k/" + kKey, {host()}, GateVerdict::SessionRedirect},
        GateCase{"entry with query", "/__k/" + kKey + "?x=1", {host(), good_cookie()}, GateVerdict::Refuse},
        GateCase{"entry with slash", "/__k/" + kKey + "/", {host(), good_cookie()}, GateVerdict::Refuse},
        GateCase{"entry in capitals", "/__k/" + upper_key(), {host(), good_cookie()}, GateVerdict::Refuse},
        GateCase{"entry one digit changed", "/__k/" + changed_digit(), {host(), good_cookie()}, GateVerdict::Refuse},
        GateCase{"entry without key", "/__k/", {host(), good_cookie()}, GateVerdict::Refuse},
        // Cookie
        GateCase{"no cookie", "/album", {host()}, GateVerdict::Refuse},
        GateCase{"theme cookie first", "/album", {host(), cookie("theme=dark; qlx_47861=" + kKey)}, GateVerdict::Admit},
        GateCase{"blanks around piece",
                 "/album",
                 {host(), cookie("theme=dark;   qlx_47861=" + kKey + "  ")},
                 GateVerdict::Admit},
        GateCase{"trailing semicolon", "/album", {host(), cookie("qlx_47861=" + kKey + ";")}, GateVerdict::Admit},
        GateCase{"no-break space trimmed",
                 "/album",
                 {host(), cookie("\xC2\xA0qlx_47861=" + kKey + "\xE3\x80\x80")},
                 GateVerdict::Admit},
        GateCase{"blank before =", "/album", {host(), cookie("qlx_47861 =" + kKey)}, GateVerdict::Refuse},
        GateCase{"other port's cookie", "/album", {host(), cookie("qlx_47862=" + kKey)}, GateVerdict::Refuse},
        GateCase{"key plus a character", "/album", {host(), cookie("qlx_47861=" + kKey + "0")}, GateVerdict::Refuse},
        GateCase{"second piece admits",
                 "/album",
                 {host(), cookie("qlx_47861=" + changed_digit() + "; qlx_47861=" + kKey)},
                 GateVerdict::Admit},
        GateCase{"piece without =", "/album", {host(), cookie("qlx_47861")}, GateVerdict::Refuse},
        GateCase{"first cookie header only", "/album", {host(), cookie("a=b"), good_cookie()}, GateVerdict::Refuse}),
    [](const testing::TestParamInfo<GateCase>& info) {
      std::string name;
      // GoogleTest rejects spaces and punctuation in test names, so "blank before =" becomes
      // "blank_before__". Names must stay unique after this step: two rows differing only in
      // punctuation would clash.
      for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(GateReplies, RedirectCarriesCookieAndStartPathOnly) {
  const auto identity = GateIdentity::make(47861, kKey);
  const auto reply = session_redirect(identity, "/setup.html");
  EXPECT_EQ(reply.status, 302);
  // An ASSERT, not an EXPECT, because the indexing below would run past the end of a shorter list.
  // The order of the headers is part of what is checked.
  ASSERT_EQ(reply.headers.size(), 3u);
  EXPECT_EQ(reply.headers[0].name, "Location");
  EXPECT_EQ(reply.headers[0].value, "/setup.html");
  EXPECT_EQ(reply.headers[1].value, "qlx_47861=" + kKey + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(reply.headers[2].value, "no-store");
  // std::get throws if the body holds another alternative, so this also requires an in-memory text
  // body.
  EXPECT_EQ(std::get<std::string>(reply.body), "");

  const auto refusal = gate_refusal();
  EXPECT_EQ(refusal.status, 403);
  EXPECT_EQ(std::get<std::string>(refusal.body), "403");
}

TEST(ConstantTimeEqual, LengthAndBytes) {
  EXPECT_TRUE(constant_time_equal(kKey, kKey));
  // 47 characters against 48: unequal lengths must give false, as must the empty string below. The
  // last check has equal lengths and one differing character.
  EXPECT_FALSE(constant_time_equal(kKey.substr(1), kKey));
  EXPECT_FALSE(constant_time_equal("", kKey));
  EXPECT_FALSE(constant_time_equal(changed_digit(), kKey));
}

}  // namespace
}  // namespace quilmora::server

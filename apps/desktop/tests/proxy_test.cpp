/*
 * Tests how page requests are checked, forwarded to the service and relayed back. The small tests
 * call the target, redirect and length helpers directly. The exchange tests build a ServerState
 * aimed at a scripted upstream, send through forward(), drain the reply with read_body() and then
 * compare it with what the upstream recorded. Cookies are kept under the state's data folder, so
 * two states made from one TempFolder share a session, and that is how a restart is played. The
 * concurrency tests instead put a TestServer in front and speak raw HTTP/1.1 to it.
 */
#include "server/proxy.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "app/server_state.hpp"
#include "server/http_client.hpp"
#include "support/fake_upstream.hpp"
#include "support/h2_upstream.hpp"
#include "support/test_server.hpp"
#include "temp_folder.hpp"

namespace quilmora::server {
namespace {

using testing_support::FakeUpstream;
using testing_support::Http2Upstream;
using testing_support::make_upstream_response;
using testing_support::RawClient;
using testing_support::SeenRequest;
using testing_support::TempFolder;
using testing_support::TestServer;

// The path is judged after one round of percent-decoding. "/api/%61dmin" becomes "/api/admin" and
// gets 404, while "/api/%2561dmin" becomes "/api/%61dmin", which still holds an escape, and gets
// 400. Blocked names match a whole segment in either case, so "/api/administrator" and
// "/api/devices" pass.
TEST(ProxyTargets, RefusedBeforeAnythingIsSent) {
  struct Case {
    std::string target;
    int status;  // 0: forwarded
  };
  // An encoded line break is refused in the path but passes in the query, whereas a raw control
  // byte is refused in both. The literal with \x01 is split in two because a hex escape takes as
  // many hex digits as follow: "\x01b" would be the single byte 0x1B.
  for (const auto& c : {
           Case{"/api", 400},
           Case{"/api/", 0},
           Case{"/api/auth/me?x=1", 0},
           Case{"/api/admin", 404},
           Case{"/api/ADMIN", 404},
           Case{"/api/%61dmin", 404},
           Case{"/api/admin/users", 404},
           Case{"/api/administrator", 0},
           Case{"/api/dev", 404},
           Case{"/api/Dev/x", 404},
           Case{"/api/devices", 0},
           Case{"/api/a/../b", 400},
           Case{"/api/%2e%2e/x", 400},
           Case{"/api//admin", 400},
           Case{"/api//x", 400},
           Case{"/api/%2561dmin", 400},
           Case{"/api/x?q=%0A", 0},
           Case{"/api/a%0Ab", 400},
           Case{"/api/a\x01"
                "b",
                400},
           Case{"/api/a?b=\x7f", 400},
           Case{"/api/a%5Cb", 400},
           Case{"/api/a%C2%85b", 400},
           Case{"/api/x/", 0},
       }) {
    const auto refusal = check_forwarded_target(c.target);
    if (c.status == 0) {
      EXPECT_FALSE(refusal) << c.target;
    } else {
      // Must be an ASSERT, since the next checks dereference the refusal. A failure here also ends
      // the loop, so later cases go unchecked in that run.
      ASSERT_TRUE(refusal) << c.target;
      EXPECT_EQ(refusal->status, c.status) << c.target;
      // std::get throws if the body is a stream, so this also requires a refusal to carry its JSON
      // as plain text.
      EXPECT_EQ(std::get<std::string>(refusal->body),
                c.status == 400 ? R"({"error":"bad_path"})" : R"({"error":"not_found"})")
          << c.target;
    }
  }
}

// The base address counts as a match only when it ends at a host boundary: a slash, a question
// mark or the end of the text. base + ".evil.example/x" shares the prefix but names another host,
// so it stays untouched. What remains always starts with a slash, so "?a=1" becomes "/?a=1" and
// nothing becomes "/".
TEST(ProxyLocation, RewritesOnlyTheServicesOwnAddresses) {
  const std::string base = "https://quilmora.example";
  for (const auto& [location, expected] : std::vector<std::pair<std::string, std::string>>{
           {base + "/album?x=1", "/album?x=1"},
           {base + "?a=1", "/?a=1"},
           {base, "/"},
           {"https://other.example/x", "https://other.example/x"},
           {base + ".evil.example/x", base + ".evil.example/x"},
           {"/relative", "/relative"},
       }) {
    // The base is passed with a trailing slash here although the locations above are built without
    // one, so that slash must not decide the match.
    EXPECT_EQ(rewrite_location(location, base + "/"), expected) << location;
  }
}

// Surrounding spaces and a leading plus are accepted. Bad or empty text gives nullopt and not 0,
// so a caller can tell it from a declared empty body.
TEST(ProxyLength, OnlyValidUnsignedDecimals) {
  EXPECT_EQ(parse_content_length(" 42 "), 42u);
  EXPECT_EQ(parse_content_length("+7"), 7u);
  EXPECT_EQ(parse_content_length("-1"), std::nullopt);
  EXPECT_EQ(parse_content_length("1e3"), std::nullopt);
  EXPECT_EQ(parse_content_length(""), std::nullopt);
}

// Serves a held string as a request body, continuing on each read where the last one stopped.
// After the last byte it returns 0, which is the end mark that read_body() also relies on.
class StringReader final : public ByteReader {
 public:
  explicit StringReader(std::string text) : text_(std::move(text)) {}
  Result<std::size_t> read(std::span<std::byte> out) override {
    // offset_ grows only by what was copied, so it never passes the size and the unsigned
    // subtraction cannot wrap.
    const auto n = std::min(out.size(), text_.size() - offset_);
    std::memcpy(out.data(), text_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t offset_ = 0;
};

// Endless zeros up to a size, without holding them.
class ZeroReader final : public ByteReader {
 public:
  explicit ZeroReader(std::uint64_t size) : left_(size) {}
  Result<std::size_t> read(std::span<std::byte> out) override {
    // The minimum is taken in 64 bits before narrowing. The result is at most out.size(), so the
    // cast loses nothing even when left_ would not fit a size_t.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left_));
    std::memset(out.data(), 0, n);
    left_ -= n;
    return n;
  }

 private:
  std::uint64_t left_;
};

// Returns the whole body whichever form it has. A text body is copied and stays in the reply,
// while a stream is used up by the reading. If a read fails, the test is marked failed and the
// bytes received so far are returned.
std::string read_body(Reply& reply) {
  if (auto* text = std::get_if<std::string>(&reply.body)) return *text;
  auto& stream = std::get<StreamBody>(reply.body);
  std::string out;
  std::vector<std::byte> chunk(65536);
  for (;;) {
    auto got = stream.reader->read(chunk);
    // ASSERT_TRUE would not compile here, because it returns without a value. The break below
    // therefore has to keep a failed result from being dereferenced.
    EXPECT_TRUE(got);
    if (!got || *got == 0) break;
    out.append(reinterpret_cast<const char*>(chunk.data()), *got);
  }
  return out;
}

// Builds a fresh state on the given folder. Calling it again with the same home acts as a new run
// of the shell: nothing is carried over in memory, but the data folder is the same.
std::shared_ptr<ServerState> proxy_state(const TempFolder& home, const std::string& base) {
  auto state = std::make_shared<ServerState>();
  state->api_base = base;
  state->origin = "https://quilmora.com";
  state->client_header = "desktop/1.3.0/linux";
  state->data_dir = home / "data";
  state->desktop.install.roaming_dir = home / "roaming";
  return state;
}

// Calls the proxy without a listener in between. Body and length are separate arguments, so a test
// can pass a body with no declared length, which goes out chunked.
Reply forward(ServerState& state, std::string method, std::string target, std::vector<HeaderPair> headers = {},
              std::unique_ptr<ByteReader> body = nullptr, std::optional<std::uint64_t> length = std::nullopt) {
  Request request;
  request.method = std::move(method);
  request.target = std::move(target);
  request.headers = std::move(headers);
  request.body = std::move(body);
  request.content_length = length;
  return forward_api_request(request, state);
}

std::string gzip(std::string_view text) {
  z_stream stream{};
  // 15 is zlib's largest window size, and adding 16 selects the gzip wrapper instead of the zlib
  // one.
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  // compressBound() allows for zlib's own shorter wrapper, so the extra 64 bytes make room for the
  // gzip header and trailer. With the whole output fitting, a single deflate() call with Z_FINISH
  // is enough.
  std::string out(compressBound(text.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Sign-in, an ordinary call, a restart and sign-out in sequence. The service's cookies are kept by
// the shell and sent back by it, and the page never sees them in a reply. Each later step depends
// on the cookies the earlier ones stored.
TEST(Proxy, ForwardsHeadersAndKeepsTheSessionInTheShell) {
  TempFolder home;
  FakeUpstream upstream([](const SeenRequest& request) {
    if (request.target == "/api/auth/verify") {
      return make_upstream_response(200, R"({"ok":true})",
                                    {{"Content-Type", "application/json"},
                                     {"Set-Cookie", "qm_session=tok1; Path=/; HttpOnly"},
                                     {"Set-Cookie", "other=x; Max-Age=60"},
                                     {"X-Internal", "secret"}});
    }
    if (request.target == "/api/auth/logout") {
      return make_upstream_response(200, "{}", {{"Set-Cookie", "qm_session=; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}});
    }
    return make_upstream_response(200, "me", {{"Content-Type", "text/plain"}, {"ETag", "\"e1\""}});
  });
  auto state = proxy_state(home, upstream.base_url());

  // Content-Type and Accept-Language are expected upstream, the page's Cookie and X-Forwarded-For
  // are not. 17 is the exact byte count of {"code":"123456"}.
  auto first = forward(*state, "POST", "/api/auth/verify",
                       {{"Content-Type", "application/json"},
                        {"Cookie", "qlx_47861=page-cookie"},
                        {"Accept-Language", "vi"},
                        {"X-Forwarded-For", "1.2.3.4"}},
                       std::make_unique<StringReader>(R"({"code":"123456"})"), 17);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(read_body(first), R"({"ok":true})");
  EXPECT_EQ(first.header("Set-Cookie"), std::nullopt);
  EXPECT_EQ(first.header("X-Internal"), std::nullopt);
  EXPECT_EQ(first.header("content-type"), "application/json");

  auto second = forward(*state, "GET", "/api/auth/me", {{"If-None-Match", "\"e0\""}});
  EXPECT_EQ(read_body(second), "me");
  EXPECT_EQ(second.header("etag"), "\"e1\"");

  const auto seen = upstream.seen();
  // The elements are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("Origin"), "https://quilmora.com");
  EXPECT_EQ(seen[0].header("X-Quilmora-Client"), "desktop/1.3.0/linux");
  EXPECT_EQ(seen[0].header("User-Agent"), "Quilmora-App/1.3.0");
  EXPECT_EQ(seen[0].header("Accept-Language"), "vi");
  EXPECT_FALSE(seen[0].has_header("Cookie"));  // the page's own cookie never leaves the shell
  EXPECT_FALSE(seen[0].has_header("X-Forwarded-For"));
  EXPECT_EQ(seen[0].body_prefix, R"({"code":"123456"})");
  EXPECT_EQ(seen[0].header("Content-Length"), "17");
  // The service set qm_session first, yet "other" is expected in front, so this text pins the
  // order in which the cookies are joined as well as their values.
  EXPECT_EQ(seen[1].header("Cookie"), "other=x; qm_session=tok1");
  EXPECT_EQ(seen[1].header("If-None-Match"), "\"e0\"");

  // A new run of the shell still carries the session.
  auto restarted = proxy_state(home, upstream.base_url());
  // read_body() takes an lvalue reference and forward() returns a temporary. Dereferencing a
  // unique_ptr gives an lvalue that lives until the end of the statement.
  read_body(*std::make_unique<Reply>(forward(*restarted, "GET", "/api/auth/me")));
  EXPECT_EQ(upstream.seen().back().header("Cookie"), "other=x; qm_session=tok1");

  // Signing out ends the session in memory and on disk.
  read_body(*std::make_unique<Reply>(forward(*restarted, "POST", "/api/auth/logout", {}, nullptr, 0)));
  // A third state is needed to prove the removal on disk, since the one that signed out could have
  // forgotten the session in memory alone. The cookie "other" was not expired by the logout reply
  // and must remain.
  auto after_restart = proxy_state(home, upstream.base_url());
  read_body(*std::make_unique<Reply>(forward(*after_restart, "GET", "/api/auth/me")));
  EXPECT_EQ(upstream.seen().back().header("Cookie"), "other=x");
}

// A metrics request carries no cookies, and a cookie in its reply is not stored. Ordinary routes
// before and after it keep the signed-in session.
TEST(Proxy, MetricsLeaveWithoutTheSignInAndBringNoneBack) {
  TempFolder home;
  FakeUpstream upstream([](const SeenRequest& request) {
    // Checked before the POST branch, because signing in is a POST too and would otherwise receive
    // the planted cookie.
    if (request.target == "/api/auth/verify") {
      return make_upstream_response(200, R"({"ok":true})", {{"Set-Cookie", "qm_session=tok1; Path=/; HttpOnly"}});
    }
    // A reply that tries to plant a session of its own.
    if (request.method == "POST") {
      return make_upstream_response(204, "", {{"Set-Cookie", "qm_session=planted; Path=/"}});
    }
    return make_upstream_response(200, R"({"items":[],"unread":0})", {{"Content-Type", "application/json"}});
  });
  auto state = proxy_state(home, upstream.base_url());
  read_body(*std::make_unique<Reply>(forward(*state, "POST", "/api/auth/verify", {}, nullptr, 0)));

  // The route has to be recognised with a query, with an escape (%6D is "m") and in capitals. A
  // spelling that slipped through would show the session cookie upstream.
  for (const char* target : {"/api/metrics", "/api/metrics?v=1", "/api/%6Detrics", "/api/METRICS"}) {
    auto reply = forward(*state, "POST", target, {{"Content-Type", "application/json"}},
                         std::make_unique<StringReader>(R"({"events":[]})"), 13);
    EXPECT_EQ(reply.status, 204) << target;
    EXPECT_EQ(reply.header("Set-Cookie"), std::nullopt) << target;
    EXPECT_FALSE(upstream.seen().back().has_header("Cookie")) << target;
    EXPECT_EQ(upstream.seen().back().body_prefix, R"({"events":[]})") << target;
  }

  // These calls run after four replies tried to plant a session, so seeing tok1 proves the stored
  // cookie was neither replaced nor dropped. "/api/metrics-old" shows that the route is matched
  // whole and not by prefix.
  for (const char* target : {"/api/notices", "/api/notices/pulse", "/api/metrics-old"}) {
    read_body(*std::make_unique<Reply>(forward(*state, "GET", target)));
    EXPECT_EQ(upstream.seen().back().header("Cookie"), "qm_session=tok1") << target;
  }
}

// The staff console works only on the web site: inside the shell its requests must not reach the service, least
// of all with the user's stored session.
TEST(Proxy, ConsoleRequestsNeverLeaveTheShell) {
  TempFolder home;
  FakeUpstream upstream([](const SeenRequest& request) {
    if (request.target == "/api/auth/verify") {
      return make_upstream_response(200, R"({"ok":true})", {{"Set-Cookie", "qm_session=tok1; Path=/; HttpOnly"}});
    }
    return make_upstream_response(200, R"({"ok":true})", {{"Content-Type", "application/json"}});
  });
  auto state = proxy_state(home, upstream.base_url());
  read_body(*std::make_unique<Reply>(forward(*state, "POST", "/api/auth/verify", {}, nullptr, 0)));
  // Counted after the sign-in, so a session is stored that a leaked console request could carry,
  // and any later growth must come from the calls below.
  const auto sent_before = upstream.seen().size();

  struct ConsoleCall {
    const char* method;
    const char* target;
  };
  // The spellings cover a query right after the name, capitals, an escaped letter (%61 is "a") and
  // an escaped slash: "/api/ADMIN%2Fbugs" decodes to "/api/ADMIN/bugs" and is refused like the
  // plain form.
  for (const auto& call :
       {ConsoleCall{"GET", "/api/admin/auth/me"}, ConsoleCall{"GET", "/api/admin?x=1"},
        ConsoleCall{"POST", "/api/admin/users/7/lock"}, ConsoleCall{"POST", "/api/Admin/admins/invite"},
        ConsoleCall{"GET", "/api/%61dmin/audit?before=9"}, ConsoleCall{"GET", "/api/ADMIN%2Fbugs"}}) {
    const bool post = std::string_view(call.method) == "POST";
    // A POST carries a body of exactly 16 bytes and a GET carries none, so refusal is tested both
    // with and without an unread body.
    auto reply =
        forward(*state, call.method, call.target, {{"Content-Type", "application/json"}, {"X-Quilmora-Admin", "1"}},
                post ? std::make_unique<StringReader>(R"({"reason":"abc"})") : nullptr,
                post ? std::optional<std::uint64_t>(16) : std::nullopt);
    EXPECT_EQ(reply.status, 404) << call.target;
    EXPECT_EQ(read_body(reply), R"({"error":"not_found"})") << call.target;
    EXPECT_EQ(reply.header("Set-Cookie"), std::nullopt) << call.target;
  }
  // The 404 alone could have come from anywhere; the unchanged count shows that the service was
  // not asked at all.
  EXPECT_EQ(upstream.seen().size(), sent_before);

  // A neighbour that only begins with the same letters is an ordinary route.
  auto other = forward(*state, "GET", "/api/administrators-guide");
  EXPECT_EQ(other.status, 200);
  read_body(other);
  EXPECT_EQ(upstream.seen().back().target, "/api/administrators-guide");
}

TEST(Proxy, RelaysRedirectsNotModifiedAndGzipAsThePageExpects) {
  TempFolder home;
  // Declared before the upstream because the handler holds a reference to it. It is filled in once
  // the upstream has an address, and that must happen before the first request.
  std::string base;
  FakeUpstream upstream([&base](const SeenRequest& request) {
    if (request.target == "/api/go") return make_upstream_response(302, "", {{"Location", base + "/album?x=1"}});
    if (request.target == "/api/same") return make_upstream_response(304, "", {{"ETag", "\"v\""}});
    if (request.target == "/api/gz") {
      auto response = make_upstream_response(200, gzip(std::string(5000, 'z')),
                                             {{"Content-Encoding", "gzip"}, {"Content-Type", "text/plain"}});
      response.prepare_payload();
      return response;
    }
    if (request.target == "/api/range") {
      return make_upstream_response(206, "abc", {{"Content-Range", "bytes 0-2/10"}, {"Accept-Ranges", "bytes"}});
    }
    // Any other target gets this error, which must reach the page with its own status and body,
    // not turned into the proxy's "offline" reply.
    return make_upstream_response(503, R"({"error":"busy"})", {{"Retry-After", "5"}});
  });
  base = upstream.base_url();
  auto state = proxy_state(home, base);

  auto redirect = forward(*state, "GET", "/api/go");
  EXPECT_EQ(redirect.status, 302);
  EXPECT_EQ(redirect.header("location"), "/album?x=1");
  read_body(redirect);

  auto same = forward(*state, "GET", "/api/same", {{"If-None-Match", "\"v\""}});
  EXPECT_EQ(same.status, 304);
  // A 304 has no body, so the length is a known 0 and not an unknown one.
  EXPECT_EQ(std::get<StreamBody>(same.body).length, 0u);

  auto zipped = forward(*state, "GET", "/api/gz");
  EXPECT_EQ(std::get<StreamBody>(zipped.body).length, std::nullopt);  // decoded: sent chunked
  EXPECT_EQ(read_body(zipped), std::string(5000, 'z'));
  // The page sent no Accept-Encoding here; the proxy asked for gzip on its own behalf and so has
  // to decode the reply itself.
  EXPECT_EQ(upstream.seen().back().header("Accept-Encoding"), "gzip");

  auto ranged = forward(*state, "GET", "/api/range", {{"Range", "bytes=0-2"}});
  EXPECT_EQ(ranged.status, 206);
  EXPECT_EQ(ranged.header("content-range"), "bytes 0-2/10");
  EXPECT_EQ(read_body(ranged), "abc");
  // Range offsets count bytes of the representation that is sent, so the proxy must not ask for a
  // compressed one when the page wants a range.
  EXPECT_FALSE(upstream.seen().back().has_header("Accept-Encoding"));

  auto busy = forward(*state, "GET", "/api/other");
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.header("retry-after"), "5");
  EXPECT_EQ(read_body(busy), R"({"error":"busy"})");
}

// The upstream answers with the number of body bytes it received and whether they came chunked, so
// the reply text shows how the request was framed.
TEST(Proxy, StreamsBodiesWithAndWithoutADeclaredLength) {
  TempFolder home;
  FakeUpstream upstream([](const SeenRequest& request) {
    return make_upstream_response(200, std::to_string(request.body_size) + (request.chunked ? " chunked" : ""));
  });
  auto state = proxy_state(home, upstream.base_url());
  // 300 MiB, or 314572800 bytes. ZeroReader makes them as they are read, so the test itself never
  // holds the body in memory.
  constexpr std::uint64_t kSize = 300ull * 1024 * 1024;
  auto declared = forward(*state, "PUT", "/api/print-files/x", {}, std::make_unique<ZeroReader>(kSize), kSize);
  EXPECT_EQ(read_body(declared), std::to_string(kSize));
  auto chunked = forward(*state, "POST", "/api/x", {}, std::make_unique<ZeroReader>(70000));
  EXPECT_EQ(read_body(chunked), "70000 chunked");
  // A GET never sends the page's body.
  auto get = forward(*state, "GET", "/api/x", {}, std::make_unique<ZeroReader>(10), 10);
  // The reader offers 10 bytes and the length says 10, yet the service must count 0 and see no
  // chunked framing.
  EXPECT_EQ(read_body(get), "0");
}

// A connection can serve the next request only after the previous reply was read to its end. The
// loop does that and stays on one connection; the block after it deliberately does not.
TEST(Proxy, ReusesItsConnectionsAndSurvivesARelayCutShort) {
  TempFolder home;
  FakeUpstream upstream([](const SeenRequest& request) {
    return make_upstream_response(200, request.target == "/api/big" ? std::string(4 * 1024 * 1024, 'b') : "ok");
  });
  auto state = proxy_state(home, upstream.base_url());
  for (int i = 0; i < 3; ++i) {
    auto reply = forward(*state, "GET", "/api/x");
    EXPECT_EQ(read_body(reply), "ok");
  }
  EXPECT_EQ(upstream.connections(), 1u);

  {
    // The page goes away after the first bytes of a large reply.
    auto big = forward(*state, "GET", "/api/big");
    std::vector<std::byte> start(1000);
    // Reads at most 1000 bytes of 4 MiB, then the reply is destroyed at the end of the block with
    // the rest unread. The next request must still get "ok" and not leftover bytes of this body.
    EXPECT_TRUE(std::get<StreamBody>(big.body).reader->read(start));
  }
  auto after = forward(*state, "GET", "/api/x");
  EXPECT_EQ(read_body(after), "ok");
}

TEST(Proxy, UnreachableServiceIsOffline) {
  TempFolder home;
  // Port 1 on the loopback address normally has no listener, so the connection is refused at once
  // without any outside network.
  auto state = proxy_state(home, "http://127.0.0.1:1");
  auto reply = forward(*state, "GET", "/api/auth/me?email=secret@example.com");
  EXPECT_EQ(reply.status, 502);
  EXPECT_EQ(std::get<std::string>(reply.body), R"({"error":"offline"})");
}

// The default client does not know the certificate this upstream made in the test folder. A failed
// TLS check gives the page the same 502 and "offline" as a service that cannot be reached.
TEST(Proxy, AnUntrustedCertificateIsRefused) {
  TempFolder home;
  Http2Upstream upstream(home.path());
  ASSERT_TRUE(upstream.running());
  auto state = proxy_state(home, upstream.base_url());
  auto reply = forward(*state, "GET", "/api/auth/me");
  EXPECT_EQ(reply.status, 502);
  EXPECT_EQ(std::get<std::string>(reply.body), R"({"error":"offline"})");
}

// Many page connections at once through the real listener, each sending requests in turn whose bodies differ from
// every other request's, half with a declared length and half chunked. The service echoes each body, so a reply
// crossed with another request's, cut short or lost shows.
constexpr int kClients = 64;
// With 64 clients this makes 192 requests, the total that the HTTP/1 test expects the service to
// count.
constexpr int kRounds = 3;

// The seed and the length both depend on client and round. Client 2 in round 1 has seed 2001 and
// 16384 + 202 + 1 = 16587 bytes. Lengths differ between all requests while there are at most 101
// rounds, and mt19937 gives the same sequence everywhere, so a failure can be repeated.
std::string distinct_body(int client, int round) {
  std::mt19937 random(static_cast<unsigned>(client * 1000 + round));
  std::string body(16 * 1024 + client * 101 + round, '\0');
  for (auto& byte : body) byte = static_cast<char>(random());
  return body;
}

// Builds the raw request text. The host and cookie pieces are joined as they stand, so each has to
// bring its own line end.
std::string echo_request(const TestServer& server, int client, int round, const std::string& body) {
  std::string text = "POST /api/echo/" + std::to_string(client) + "/" + std::to_string(round) + " HTTP/1.1\r\n" +
                     server.host_header() + server.cookie_header() + "Content-Type: application/octet-stream\r\n";
  // The framing alternates between rounds, so each client uses both kinds on one connection. A
  // body read short or too far would spoil the request that follows it.
  if ((client + round) % 2 == 0) return text + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // A chunk is its size in hex, a line end, the bytes and another line end. The 16587-byte body of
  // client 2 in round 1 is sent as 8293 and 8294 bytes, with sizes 2065 and 2066.
  const auto chunk = [](std::string_view part) {
    std::ostringstream size;
    size << std::hex << part.size();
    return size.str() + "\r\n" + std::string(part) + "\r\n";
  };
  const std::string_view whole = body;
  return text + "Transfer-Encoding: chunked\r\n\r\n" + chunk(whole.substr(0, whole.size() / 2)) +
         chunk(whole.substr(whole.size() / 2)) + "0\r\n\r\n";
}

// One line per client that met a fault.
std::vector<std::string> echo_concurrently(const TestServer& server) {
  // Sized before any thread starts, and each thread writes only its own element, so no lock is
  // needed and no element moves.
  std::vector<std::string> faults(kClients);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    // c is captured by value because the loop goes on changing it. The references stay valid since
    // all threads are joined before the function returns.
    threads.emplace_back([&server, &faults, c] {
      // The 120 seconds are longer than the 90 the HTTP/1 upstream holds its first round, so a
      // stalled round ends there first and is reported as such.
      RawClient client(server.port(), std::chrono::seconds(120));
      for (int round = 0; round < kRounds && faults[c].empty(); ++round) {
        const std::string where = "client " + std::to_string(c) + " round " + std::to_string(round) + ": ";
        const auto body = distinct_body(c, round);
        if (!client.send(echo_request(server, c, round, body))) {
          faults[c] = where + "send failed";
        } else if (auto response = client.read_response(); !response) {
          faults[c] = where + "no reply";
        } else if (response->status != 200) {
          faults[c] = where + "status " + std::to_string(response->status) + " " + response->body;
        } else if (response->body != body) {
          faults[c] = where + "a body of " + std::to_string(response->body.size()) + " bytes that differs";
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Drops the clients without a fault, so full success is an empty list and the tests can compare
  // against that.
  std::erase(faults, std::string());
  return faults;
}

TEST(ProxyConcurrency, ManyRequestsAtOnceOverHttp1) {
  TempFolder home;
  // These locals come before the upstream so that they are destroyed after it; its handler uses
  // them by reference.
  std::mutex mutex;
  std::condition_variable arrivals;
  int arrived = 0;
  bool all_at_once = true;
  FakeUpstream upstream([&](const SeenRequest& request) {
    {
      // The first round is held until every client's request has reached the service, so all are in flight
      // together; the later rounds then reuse the pooled connections while others are busy.
      std::unique_lock lock(mutex);
      // A client sends its second request only after its first was answered, so the first 64
      // arrivals are one from each client. Waiting releases the lock, which lets the others in. If
      // fewer than 64 can be in flight, the wait runs out and clears all_at_once instead of
      // hanging.
      if (++arrived <= kClients) {
        arrivals.notify_all();
        if (!arrivals.wait_for(lock, std::chrono::seconds(90), [&] { return arrived >= kClients; }))
          all_at_once = false;
      }
    }
    // The echo is taken from body_prefix, so the prefix has to hold the largest body whole: 16384
    // + 63 * 101 + 2 = 22749 bytes.
    return make_upstream_response(200, request.body_prefix, {{"Content-Type", "application/octet-stream"}});
  });
  TestServer server(std::move(*proxy_state(home, upstream.base_url())));
  EXPECT_EQ(echo_concurrently(server), std::vector<std::string>{});
  std::lock_guard lock(mutex);
  EXPECT_TRUE(all_at_once);
  // An exact count: a lost request would make it smaller than 192, and one sent to the service
  // twice would make it larger.
  EXPECT_EQ(arrived, kClients * kRounds);
}

TEST(ProxyConcurrency, ManyRequestsAtOnceOverHttp2AndTls) {
  TempFolder home;
  Http2Upstream upstream(home.path());
  ASSERT_TRUE(upstream.running());
  auto state = proxy_state(home, upstream.base_url());
  // The test's certificate is trusted by this client alone; verification stays on.
  state->proxy_client.get_or_init([&] {
    // Starts from the proxy's usual settings and changes only the trusted certificate, so the rest
    // behaves as in normal use. This has to happen before the first request, or that request would
    // meet a client that refuses the upstream.
    auto settings = proxy_client_settings();
    settings.test_ca_file = upstream.cert_file();
    return std::make_shared<HttpClient>(settings);
  });
  TestServer server(std::move(*state));
  EXPECT_EQ(echo_concurrently(server), std::vector<std::string>{});
}

}  // namespace
}  // namespace quilmora::server

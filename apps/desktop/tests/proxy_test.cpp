#include "server/proxy.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "lib/server_state.hpp"
#include "server/session_jar.hpp"
#include "support/fake_upstream.hpp"
#include "temp_folder.hpp"

namespace quilmora::server {
namespace {

using testing_support::FakeUpstream;
using testing_support::make_upstream_response;
using testing_support::SeenRequest;
using testing_support::TempFolder;

TEST(ProxyTargets, RefusedBeforeAnythingIsSent) {
  struct Case {
    std::string target;
    int status;  // 0: forwarded
  };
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
      ASSERT_TRUE(refusal) << c.target;
      EXPECT_EQ(refusal->status, c.status) << c.target;
      EXPECT_EQ(std::get<std::string>(refusal->body),
                c.status == 400 ? R"({"error":"bad_path"})" : R"({"error":"not_found"})")
          << c.target;
    }
  }
}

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
    EXPECT_EQ(rewrite_location(location, base + "/"), expected) << location;
  }
}

TEST(ProxyLength, OnlyValidUnsignedDecimals) {
  EXPECT_EQ(parse_content_length(" 42 "), 42u);
  EXPECT_EQ(parse_content_length("+7"), 7u);
  EXPECT_EQ(parse_content_length("-1"), std::nullopt);
  EXPECT_EQ(parse_content_length("1e3"), std::nullopt);
  EXPECT_EQ(parse_content_length(""), std::nullopt);
}

class StringReader final : public ByteReader {
 public:
  explicit StringReader(std::string text) : text_(std::move(text)) {}
  Result<std::size_t> read(std::span<std::byte> out) override {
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
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left_));
    std::memset(out.data(), 0, n);
    left_ -= n;
    return n;
  }

 private:
  std::uint64_t left_;
};

std::string read_body(Reply& reply) {
  if (auto* text = std::get_if<std::string>(&reply.body)) return *text;
  auto& stream = std::get<StreamBody>(reply.body);
  std::string out;
  std::vector<std::byte> chunk(65536);
  for (;;) {
    auto got = stream.reader->read(chunk);
    EXPECT_TRUE(got);
    if (!got || *got == 0) break;
    out.append(reinterpret_cast<const char*>(chunk.data()), *got);
  }
  return out;
}

std::shared_ptr<ServerState> proxy_state(const TempFolder& home, const std::string& base) {
  auto state = std::make_shared<ServerState>();
  state->api_base = base;
  state->origin = "https://quilmora.com";
  state->client_header = "desktop/1.3.0/linux";
  state->data_dir = home / "data";
  state->desktop.install.roaming_dir = home / "roaming";
  return state;
}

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
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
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
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("Origin"), "https://quilmora.com");
  EXPECT_EQ(seen[0].header("X-Quilmora-Client"), "desktop/1.3.0/linux");
  EXPECT_EQ(seen[0].header("User-Agent"), "Quilmora-App/1.3.0");
  EXPECT_EQ(seen[0].header("Accept-Language"), "vi");
  EXPECT_FALSE(seen[0].has_header("Cookie"));  // the page's own cookie never leaves the shell
  EXPECT_FALSE(seen[0].has_header("X-Forwarded-For"));
  EXPECT_EQ(seen[0].body_prefix, R"({"code":"123456"})");
  EXPECT_EQ(seen[0].header("Content-Length"), "17");
  EXPECT_EQ(seen[1].header("Cookie"), "other=x; qm_session=tok1");
  EXPECT_EQ(seen[1].header("If-None-Match"), "\"e0\"");

  // A new run of the shell still carries the session.
  auto restarted = proxy_state(home, upstream.base_url());
  read_body(*std::make_unique<Reply>(forward(*restarted, "GET", "/api/auth/me")));
  EXPECT_EQ(upstream.seen().back().header("Cookie"), "other=x; qm_session=tok1");

  // Signing out ends the session in memory and on disk.
  read_body(*std::make_unique<Reply>(forward(*restarted, "POST", "/api/auth/logout", {}, nullptr, 0)));
  auto after_restart = proxy_state(home, upstream.base_url());
  read_body(*std::make_unique<Reply>(forward(*after_restart, "GET", "/api/auth/me")));
  EXPECT_EQ(upstream.seen().back().header("Cookie"), "other=x");
}

TEST(Proxy, RelaysRedirectsNotModifiedAndGzipAsThePageExpects) {
  TempFolder home;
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
  EXPECT_EQ(std::get<StreamBody>(same.body).length, 0u);

  auto zipped = forward(*state, "GET", "/api/gz");
  EXPECT_EQ(std::get<StreamBody>(zipped.body).length, std::nullopt);  // decoded: sent chunked
  EXPECT_EQ(read_body(zipped), std::string(5000, 'z'));
  EXPECT_EQ(upstream.seen().back().header("Accept-Encoding"), "gzip");

  auto ranged = forward(*state, "GET", "/api/range", {{"Range", "bytes=0-2"}});
  EXPECT_EQ(ranged.status, 206);
  EXPECT_EQ(ranged.header("content-range"), "bytes 0-2/10");
  EXPECT_EQ(read_body(ranged), "abc");
  EXPECT_FALSE(upstream.seen().back().has_header("Accept-Encoding"));

  auto busy = forward(*state, "GET", "/api/other");
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.header("retry-after"), "5");
  EXPECT_EQ(read_body(busy), R"({"error":"busy"})");
}

TEST(Proxy, StreamsBodiesWithAndWithoutADeclaredLength) {
  TempFolder home;
  FakeUpstream upstream([](const SeenRequest& request) {
    return make_upstream_response(200, std::to_string(request.body_size) + (request.chunked ? " chunked" : ""));
  });
  auto state = proxy_state(home, upstream.base_url());
  constexpr std::uint64_t kSize = 300ull * 1024 * 1024;
  auto declared = forward(*state, "PUT", "/api/print-files/x", {}, std::make_unique<ZeroReader>(kSize), kSize);
  EXPECT_EQ(read_body(declared), std::to_string(kSize));
  auto chunked = forward(*state, "POST", "/api/x", {}, std::make_unique<ZeroReader>(70000));
  EXPECT_EQ(read_body(chunked), "70000 chunked");
  // A GET never sends the page's body.
  auto get = forward(*state, "GET", "/api/x", {}, std::make_unique<ZeroReader>(10), 10);
  EXPECT_EQ(read_body(get), "0");
}

TEST(Proxy, UnreachableServiceIsOffline) {
  TempFolder home;
  auto state = proxy_state(home, "http://127.0.0.1:1");
  auto reply = forward(*state, "GET", "/api/auth/me?email=secret@example.com");
  EXPECT_EQ(reply.status, 502);
  EXPECT_EQ(std::get<std::string>(reply.body), R"({"error":"offline"})");
}

TEST(Proxy, SelfSignedServiceIsRefused) {
  TempFolder home;
  const auto key = home / "key.pem";
  const auto cert = home / "cert.pem";
  const std::string make_cert = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make_cert.c_str()), 0);
  const int port = 20000 + (::getpid() % 20000);
  const std::string serve = "openssl s_server -quiet -www -accept 127.0.0.1:" + std::to_string(port) + " -key " +
                            key.string() + " -cert " + cert.string() + " >/dev/null 2>&1 & echo $!";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(serve.c_str(), "r"), pclose);
  char pid_text[32] = {};
  ASSERT_TRUE(fgets(pid_text, sizeof pid_text, pipe.get()));
  // Stopped however the test ends.
  const std::unique_ptr<void, void (*)(void*)> server(
      reinterpret_cast<void*>(static_cast<std::intptr_t>(std::atoi(pid_text))),
      [](void* pid) { ::kill(static_cast<pid_t>(reinterpret_cast<std::intptr_t>(pid)), SIGKILL); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto state = proxy_state(home, "https://127.0.0.1:" + std::to_string(port));
  auto reply = forward(*state, "GET", "/api/auth/me");
  EXPECT_EQ(reply.status, 502);
}

}  // namespace
}  // namespace quilmora::server

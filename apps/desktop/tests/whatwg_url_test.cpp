#include "platform/whatwg_url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quilmora::platform {
namespace {

struct Parsed {
  const char* input;
  const char* href;
  const char* host;  // nullptr: no host
  int port;          // -1: no port
  const char* path;
};

// Results as browsers following the WHATWG URL Standard give them.
const Parsed kParsed[] = {
    {"HTTP://EXAMPLE.com:80/a/../b?x#y", "http://example.com/b?x#y", "example.com", -1, "/b"},
    {"http://127.1:47861/x", "http://127.0.0.1:47861/x", "127.0.0.1", 47861, "/x"},
    {"http://0x7f.0.0.1/", "http://127.0.0.1/", "127.0.0.1", -1, "/"},
    {"http://2130706433/", "http://127.0.0.1/", "127.0.0.1", -1, "/"},
    {"http://0177.0.0.1./", "http://127.0.0.1/", "127.0.0.1", -1, "/"},
    {"http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080/", "[::1]", 8080, "/"},
    {"http://[::ffff:127.0.0.1]/", "http://[::ffff:7f00:1]/", "[::ffff:7f00:1]", -1, "/"},
    {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/", "[1::2:0:0:3:0]", -1, "/"},
    {"https://example.com:0443/", "https://example.com/", "example.com", -1, "/"},
    {"http://127.0.0.1:47861", "http://127.0.0.1:47861/", "127.0.0.1", 47861, "/"},
    {"http:///example.com/", "http://example.com/", "example.com", -1, "/"},
    {"http:\\\\example.com\\a", "http://example.com/a", "example.com", -1, "/a"},
    {"http://user:pa ss@host/", "http://user:pa%20ss@host/", "host", -1, "/"},
    {"http://example.com./", "http://example.com./", "example.com.", -1, "/"},
    {"http://münchen.de/", "http://xn--mnchen-3ya.de/", "xn--mnchen-3ya.de", -1, "/"},
    {"http://x/%2e%2E/a/./b/..", "http://x/a/", "x", -1, "/a/"},
    {"http://x/a b?q='a' b#f g", "http://x/a%20b?q=%27a%27%20b#f%20g", "x", -1, "/a%20b"},
    {"  http://x.com/\t\na\n ", "http://x.com/a", "x.com", -1, "/a"},
    {"mailto:Someone@Example.com?subject=Hi there", "mailto:Someone@Example.com?subject=Hi%20there", nullptr, -1,
     "Someone@Example.com"},
    {"about:blank#top", "about:blank#top", nullptr, -1, "blank"},
    {"blob:http://127.0.0.1:5/uuid", "blob:http://127.0.0.1:5/uuid", nullptr, -1, "http://127.0.0.1:5/uuid"},
    {"file:///home/u/a.txt", "file:///home/u/a.txt", "", -1, "/home/u/a.txt"},
    {"file://localhost/etc", "file:///etc", "", -1, "/etc"},
    {"foo://Host/P", "foo://Host/P", "Host", -1, "/P"},
};

TEST(WhatwgUrl, SerializesLikeTheStandard) {
  for (const auto& expected : kParsed) {
    SCOPED_TRACE(expected.input);
    const auto url = parse_url(expected.input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), expected.href);
    if (expected.host) {
      EXPECT_EQ(url->host, std::optional<std::string>(expected.host));
    } else {
      EXPECT_FALSE(url->host.has_value());
    }
    EXPECT_EQ(url->port ? static_cast<int>(*url->port) : -1, expected.port);
    EXPECT_EQ(url->path, expected.path);
  }
}

TEST(WhatwgUrl, QueryAbsentOrEmptyAndOpaquePaths) {
  EXPECT_FALSE(parse_url("http://x/blog")->query.has_value());
  EXPECT_EQ(parse_url("http://x/blog?")->query, std::optional<std::string>(""));
  EXPECT_EQ(parse_url("http://x/blog?#f")->href(), "http://x/blog?#f");
  EXPECT_TRUE(parse_url("javascript:alert(1)")->opaque_path);
  EXPECT_FALSE(parse_url("http://x/")->opaque_path);
}

TEST(WhatwgUrl, RefusesWhatTheStandardRefuses) {
  for (const char* input : {"", "no-scheme", "1http://x", "//x/", "http://", "http://a b/", "http://user@/",
                            "http://example.com:65536/", "http://x:8o/", "http://256.0.0.1/", "http://1.2.3.4.5/",
                            "http://0x100000000/", "http://[::1/", "http://[1::2::3]/", "http://[::1]x/",
                            "http://exa%mple.com/", "http://ex%00ample/", "blob-null/uuid", "null/uuid"}) {
    EXPECT_FALSE(parse_url(input).has_value()) << input;
  }
}

}  // namespace
}  // namespace quilmora::platform

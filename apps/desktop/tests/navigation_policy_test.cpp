#include "window/navigation_policy.hpp"

#include <gtest/gtest.h>

namespace quilmora {
namespace {

using Kind = NavigationDecision::Kind;

constexpr std::uint16_t kPort = 47861;

struct Case {
  const char* address;
  Kind kind;
  const char* external;
};

const Case kCases[] = {
    // The own server, its start paths and anything that is no page of the public site.
    {"http://127.0.0.1:47861/__k/0123456789abcdef0123456789abcdef0123456789abcdef", Kind::Allow, ""},
    {"http://127.0.0.1:47861/album", Kind::Allow, ""},
    {"http://127.0.0.1:47861/setup.html", Kind::Allow, ""},
    {"http://127.0.0.1:47861/english", Kind::Allow, ""},
    {"http://127.1:47861/album", Kind::Allow, ""},
    // Public-site pages under the own origin open on the site, without the fragment, keeping an empty query.
    {"http://127.0.0.1:47861/huong-dan/abc?x=1#phan-2", Kind::OpenExternal, "https://quilmora.com/huong-dan/abc?x=1"},
    {"http://127.0.0.1:47861/en", Kind::OpenExternal, "https://quilmora.com/en"},
    {"http://127.0.0.1:47861/blog?", Kind::OpenExternal, "https://quilmora.com/blog?"},
    // Loopback that is not the own server.
    {"http://localhost:47861/album", Kind::Deny, ""},
    {"https://127.0.0.1:47861/album", Kind::Deny, ""},
    {"http://127.0.0.1:9999/", Kind::Deny, ""},
    {"http://[::1]:47861/", Kind::Deny, ""},
    {"http://app.localhost/", Kind::Deny, ""},
    {"http://127.0.0.1/album", Kind::Deny, ""},
    // Everything else on the web opens outside, whole.
    {"https://Example.com/a?b=1#c", Kind::OpenExternal, "https://example.com/a?b=1#c"},
    {"http://xlocalhost/", Kind::OpenExternal, "http://xlocalhost/"},
    {"mailto:hotro@quilmora.com?subject=Xin chào", Kind::OpenExternal,
     "mailto:hotro@quilmora.com?subject=Xin%20ch%C3%A0o"},
    {"about:blank", Kind::Allow, ""},
    {"about:srcdoc", Kind::Allow, ""},
    {"about:blank#x", Kind::Allow, ""},
    {"about:config", Kind::Deny, ""},
    {"blob:http://127.0.0.1:47861/6f1d1c2e-1111-4a4a-8b8b-123456789abc", Kind::Allow, ""},
    {"blob:https://example.com/6f1d1c2e", Kind::Deny, ""},
    {"blob:null/6f1d1c2e", Kind::Deny, ""},
    {"data:text/html,<b>x</b>", Kind::Deny, ""},
    {"file:///etc/passwd", Kind::Deny, ""},
    {"javascript:alert(1)", Kind::Deny, ""},
    {"ws://127.0.0.1:47861/", Kind::Deny, ""},
    {"ftp://example.com/", Kind::Deny, ""},
    {"http://[", Kind::Deny, ""},
    // Navigations that fetch nothing, as the page's gate hands them over: the scheme in any case, the about page
    // by its exact path, and every scheme the browser would hand to another program refused.
    {"MAILTO:Hotro@Quilmora.com", Kind::OpenExternal, "mailto:Hotro@Quilmora.com"},
    {"about:blank?x=1", Kind::Allow, ""},
    {"about:srcdoc#top", Kind::Allow, ""},
    {"about:%62lank", Kind::Deny, ""},
    {"about:version", Kind::Deny, ""},
    {"data:,", Kind::Deny, ""},
    {"JavaScript:void(0)", Kind::Deny, ""},
    {"tel:+84901234567", Kind::Deny, ""},
    {"chrome://settings/", Kind::Deny, ""},
    {"view-source:http://127.0.0.1:47861/album", Kind::Deny, ""},
    {"blob:http://127.0.0.1:9999/6f1d1c2e", Kind::Deny, ""},
};

TEST(NavigationPolicy, DecidesEveryKindOfAddress) {
  for (const auto& expected : kCases) {
    SCOPED_TRACE(expected.address);
    EXPECT_EQ(navigation_policy(expected.address, kPort), (NavigationDecision{expected.kind, expected.external}));
  }
}

TEST(NavigationPolicy, PortEightyIsTheOwnServerWithoutAPort) {
  EXPECT_EQ(navigation_policy("http://127.0.0.1/album", 80).kind, Kind::Allow);
  EXPECT_EQ(navigation_policy("http://127.0.0.1:80/album", 80).kind, Kind::Allow);
  EXPECT_EQ(navigation_policy("http://127.0.0.1:47861/album", 80).kind, Kind::Deny);
}

}  // namespace
}  // namespace quilmora

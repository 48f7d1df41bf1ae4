/*
 * Follows a request through routing, from the smallest step to the whole. classify_route picks a
 * kind from method and path, resolve_page_path turns a page path into a file name, a redirect or
 * an error, and route_request answers a complete request using the asset lookup held in
 * ServerState. The later tests fill that lookup with an in-memory map or with the page linked into
 * the program. Page errors have the status number as their body, while errors from the byte routes
 * are JSON.
 */
#include "server/router.hpp"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "app/server_state.hpp"
#include "web/embedded_files.hpp"

namespace quilmora::server {
namespace {

TEST(ClassifyRoute, DispatchTable) {
  struct Case {
    std::string_view method, path;
    RouteKind expected;
  };
  // The /api prefix takes even an unknown method such as BREW, but it must end at a slash or at
  // the end of the path, so /apix is a page. The three byte routes need an exact GET and an exact
  // path; a lower-case get or a trailing slash falls through to the general desktop API.
  for (const auto& c : {
           Case{"GET", "/api", RouteKind::ApiProxy},
           Case{"DELETE", "/api/x", RouteKind::ApiProxy},
           Case{"BREW", "/api/x", RouteKind::ApiProxy},
           Case{"GET", "/apix", RouteKind::PageFile},
           Case{"GET", "/ap", RouteKind::PageFile},
           Case{"GET", "/__desktop/photos/decoded", RouteKind::DecodedPhoto},
           Case{"GET", "/__desktop/export/read", RouteKind::ExportRead},
           Case{"GET", "/__desktop/photos/file", RouteKind::PhotoFile},
           Case{"POST", "/__desktop/photos/decoded", RouteKind::DesktopApi},
           Case{"POST", "/__desktop/export/read", RouteKind::DesktopApi},
           Case{"get", "/__desktop/photos/file", RouteKind::DesktopApi},
           Case{"HEAD", "/__desktop/photos/decoded", RouteKind::DesktopApi},
           Case{"GET", "/__desktop/photos/decoded/", RouteKind::DesktopApi},
           Case{"GET", "/__desktop", RouteKind::PageFile},
           Case{"HEAD", "/index.html", RouteKind::PageFile},
           Case{"PUT", "/index.html", RouteKind::MethodNotAllowed},
           Case{"get", "/index.html", RouteKind::MethodNotAllowed},
       }) {
    EXPECT_EQ(classify_route(c.method, c.path), c.expected) << c.method << " " << c.path;
  }
}

TEST(ResolvePagePath, ValidationAndFallbackRules) {
  struct Case {
    std::string_view path;
    std::variant<std::string, int> expected;  // relative path, or status (302 for the redirect)
  };
  // The checks run on the decoded path: /a%2F..%2Fb becomes /a/../b and is refused, and /%62log is
  // /blog, which gives 404. U+0085 is a control character and is refused, while U+00A0 is not one
  // and passes. The bare // redirects, although an empty segment inside a path gives 400.
  for (const auto& c : {
           Case{"/", 302},
           Case{"//", 302},
           Case{"/%5Cetc", 400},
           Case{"/a%00b", 400},
           Case{"/a%7Fb", 400},
           Case{"/a%C2%85b", 400},
           Case{"/a%C2%A0b", std::string("a\xC2\xA0"
                                         "b")},
           Case{"/a/../b", 400},
           Case{"/a/./b", 400},
           Case{"/a//b", 400},
           Case{"/%2F%2Fa", 400},
           Case{"/a%2F..%2Fb", 400},
           Case{"/album/", std::string("album")},
           Case{"/album/abc", std::string("album/abc")},
           Case{"/blog", 404},
           Case{"/blog/post", 404},
           Case{"/blogger", std::string("blogger")},
           Case{"/%62log", 404},
           Case{"/assets/a%20b.js", std::string("assets/a b.js")},
           Case{"/a+b", std::string("a+b")},
       }) {
    const auto outcome = resolve_page_path(c.path);
    if (const auto* relative = std::get_if<std::string>(&c.expected)) {
      // The ASSERTs in this chain stop the test before std::get would throw on an outcome of
      // another kind.
      ASSERT_TRUE(std::holds_alternative<PagePath>(outcome)) << c.path;
      EXPECT_EQ(std::get<PagePath>(outcome).relative, *relative) << c.path;
    } else if (std::get<int>(c.expected) == 302) {
      EXPECT_TRUE(std::holds_alternative<RedirectToAlbum>(outcome)) << c.path;
    } else {
      ASSERT_TRUE(std::holds_alternative<PagePathError>(outcome)) << c.path;
      EXPECT_EQ(std::get<PagePathError>(outcome).status, std::get<int>(c.expected)) << c.path;
    }
  }
}

// A tiny page store standing in for the embedded files.
ServerState state_with_files(std::map<std::string, std::string> files) {
  ServerState state;
  // The map is moved into the closure, so the files live as long as the lookup does and the state
  // can be returned by value. An empty name is treated as index.html; an unknown one gives
  // nullopt, which leads the router to its fallback or a 404.
  state.lookup_asset = [files = std::move(files)](std::string_view relative) -> std::optional<std::string> {
    const auto it = files.find(std::string(relative.empty() ? "index.html" : relative));
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  return state;
}

// Sets a method and a target alone; a test that needs headers, such as If-None-Match, has to fill
// in a Request itself.
Reply route(ServerState& state, std::string method, std::string target) {
  Request request;
  request.method = std::move(method);
  request.target = std::move(target);
  return route_request(request, state);
}

std::string body_of(const Reply& reply) { return std::get<std::string>(reply.body); }

TEST(RouteRequest, PageFilesAndSinglePageFallback) {
  auto state = state_with_files({{"index.html", "<p>app</p>"}, {"assets/app.js", "js"}});
  struct Case {
    std::string method, target;
    int status;
    std::string body;
  };
  // A page path with no file behind it gets index.html unless its last segment looks like a file
  // name: /guide-2.0/page falls back, since its dot is in an earlier segment, while /missing.html
  // gives 404. The same split holds for names of 5000 characters. Escaped dot segments and
  // backslashes give 400 and never reach the fallback.
  for (const auto& c : {
           Case{"GET", "/assets/app.js", 200, "js"},
           Case{"GET", "/assets/app.js?v=2#x", 200, "js"},
           Case{"GET", "/album/abc", 200, "<p>app</p>"},
           Case{"GET", "/album/", 200, "<p>app</p>"},
           Case{"GET", "/__desktop", 200, "<p>app</p>"},
           Case{"GET", "/guide-2.0/page", 200, "<p>app</p>"},
           Case{"GET", "/assets/missing.js", 404, "404"},
           Case{"GET", "/blog", 404, "404"},
           Case{"PUT", "/index.html", 405, "405"},
           Case{"GET", "/", 302, ""},
           Case{"GET", "/a/../b", 400, "400"},
           Case{"GET", "/missing.html", 404, "404"},
           Case{"GET", "/assets/%2e%2e/%2e%2e/etc/passwd", 400, "400"},
           Case{"GET", "/..%5C..%5Cetc", 400, "400"},
           Case{"GET", "/a%0Ab", 400, "400"},
           Case{"GET", "/" + std::string(5000, 'a') + ".js", 404, "404"},
           Case{"GET", "/" + std::string(5000, 'a'), 200, "<p>app</p>"},
       }) {
    const auto reply = route(state, c.method, c.target);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(body_of(reply), c.body) << c.method << " " << c.target;
  }
  const auto redirect = route(state, "GET", "//");
  EXPECT_EQ(redirect.header("Location"), "/album");
  const auto refused = route(state, "PUT", "/index.html");
  // The refusal carries Allow and nothing else, so the nosniff header checked below belongs to the
  // 404 and not to this reply.
  ASSERT_EQ(refused.headers.size(), 1u);
  EXPECT_EQ(refused.headers[0].name, "Allow");
  EXPECT_EQ(refused.headers[0].value, "GET, HEAD");
  const auto plain = route(state, "GET", "/assets/missing.js");
  EXPECT_EQ(plain.header("X-Content-Type-Options"), "nosniff");
}

TEST(RouteRequest, TheLinkedPageRevalidatesWith304) {
  ServerState state;
  // Looks up the page linked into the program instead of a map, so this test depends on the real
  // index.html and its inline script.
  state.lookup_asset = [](std::string_view relative) { return web::lookup_asset(relative); };
  const auto page = route(state, "GET", "/index.html");
  ASSERT_EQ(page.status, 200);
  const auto tag = page.header("ETag");
  ASSERT_TRUE(tag);
  // The page's one inline script (the theme script) is hashed; its module script has a src and is not.
  const std::string policy(page.header("Content-Security-Policy").value_or(""));
  std::size_t hashes = 0;
  for (auto at = policy.find("'sha256-"); at != std::string::npos; at = policy.find("'sha256-", at + 1)) ++hashes;
  EXPECT_EQ(hashes, 1u) << policy;

  // The single-page fallback serves the same page, so its tag matches too.
  for (const std::string target : {"/index.html", "/album/abc"}) {
    Request request;
    request.method = "GET";
    request.target = target;
    request.headers = {{"If-None-Match", std::string(*tag)}};
    const auto reply = route_request(request, state);
    EXPECT_EQ(reply.status, 304) << target;
    EXPECT_EQ(body_of(reply), "") << target;
    EXPECT_EQ(reply.headers.size(), 5u) << target;
    EXPECT_EQ(reply.header("ETag"), tag) << target;
  }
}

TEST(RouteRequest, FallbackWithoutIndexIs404) {
  // With an empty store the fallback finds no index.html either, so it has to end in 404.
  auto state = state_with_files({});
  EXPECT_EQ(route(state, "GET", "/album").status, 404);
}

TEST(RouteRequest, ByteRoutesValidateTheirQueries) {
  auto state = state_with_files({});
  struct Case {
    std::string target;
    int status;
    std::string error;
  };
  // 400 means the query was refused, 404 that it was accepted but the fresh state knows no such
  // job or photo. The id p_0123 is too short, and the prefix must be a lower-case p. A width of
  // %2B640 decodes to +640 and is accepted, while +640 decodes to a leading space and is not.
  for (const auto& c : {
           Case{"/__desktop/export/read", 400, "bad_request"},
           Case{"/__desktop/export/read?job=", 400, "bad_request"},
           Case{"/__desktop/export/read?job=x", 404, "gone"},
           Case{"/__desktop/photos/file?id=p_0123", 400, "bad_request"},
           Case{"/__desktop/photos/decoded?id=p_000000000000000000000000&w=1&h=1", 404, "missing"},
           Case{"/__desktop/photos/decoded?id=p_000000000000000000000000&w=%2B640&h=1", 404, "missing"},
           Case{"/__desktop/photos/decoded?id=p_000000000000000000000000&w=+640&h=1", 400, "bad_request"},
           Case{"/__desktop/photos/decoded?id=p_000000000000000000000000&w=1&h=1&space=adobe-rgb", 400, "bad_request"},
           Case{"/__desktop/photos/decoded?id=P_000000000000000000000000&w=1&h=1", 400, "bad_request"},
       }) {
    const auto reply = route(state, "GET", c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(nlohmann::json::parse(body_of(reply)).at("error"), c.error) << c.target;
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
  }
}

}  // namespace
}  // namespace quilmora::server

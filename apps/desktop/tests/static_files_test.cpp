/*
 * Pins down how the shell serves its page. Content type, cache rule, entity tag and security
 * policy are each checked through their own function, and serve_static_asset for how it turns them
 * into a 200 or a 304. The EmbeddedFiles tests cover the lookup on a small table built in memory,
 * the tool that embeds the files, and the table linked into the program. They need the openssl
 * program and a page built beforehand.
 */
#include "web/static_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "temp_folder.hpp"
#include "web/embedded_files.hpp"
#include "web/embedded_table.hpp"

namespace quilmora::web {
namespace {

// The extension comes from the last path segment and is compared without regard to case, so
// /dir.js/file has none. A name that is nothing but an extension, like /.js, or that ends in a dot
// counts as having none either.
TEST(StaticFiles, ContentTypes) {
  struct Case {
    std::string_view path, type;
  };
  for (const auto& c : {
           Case{"/assets/main.js", "text/javascript; charset=utf-8"},
           Case{"/a.JS", "text/javascript; charset=utf-8"},
           Case{"/Assets/x.js", "text/javascript; charset=utf-8"},
           Case{"/a.mjs", "text/javascript; charset=utf-8"},
           Case{"/Page.HTML", "text/html; charset=utf-8"},
           Case{"/manifest.webmanifest", "application/manifest+json; charset=utf-8"},
           Case{"/models/face.wasm", "application/wasm"},
           Case{"/fonts/logo.woff2", "font/woff2"},
           Case{"/robots.txt", "text/plain; charset=utf-8"},
           Case{"/a.map", "application/octet-stream"},
           Case{"/a", "application/octet-stream"},
           Case{"/a.", "application/octet-stream"},
           Case{"/.js", "application/octet-stream"},
           Case{"/page.htm", "application/octet-stream"},
           Case{"/dir.js/file", "application/octet-stream"},
       }) {
    EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
  }
}

// Unlike content types, these rules compare with case: /Assets/x.js misses the /assets/ rule and
// /Page.HTML the no-cache rule, and both fall to one day (86400 seconds). Files under /assets/ may
// be kept for 365 days (31536000), those in the next four folders for 30 (2592000).
TEST(StaticFiles, CachingRules) {
  struct Case {
    std::string_view path, rule;
  };
  for (const auto& c : {
           Case{"/assets/main.js", "public, max-age=31536000, immutable"},
           Case{"/library/x.svg", "public, max-age=2592000"},
           Case{"/samples/a.jpg", "public, max-age=2592000"},
           Case{"/brand/m.svg", "public, max-age=2592000"},
           Case{"/icons/i.png", "public, max-age=2592000"},
           Case{"/index.html", "no-cache"},
           Case{"/a.xml", "no-cache"},
           Case{"/robots.txt", "public, max-age=86400"},
           Case{"/favicon.ico", "public, max-age=86400"},
           Case{"/Assets/x.js", "public, max-age=86400"},
           Case{"/Page.HTML", "public, max-age=86400"},
       }) {
    EXPECT_EQ(cache_control_for(c.path), c.rule) << c.path;
  }
}

TEST(StaticFiles, ConditionalRequests) {
  const std::string bytes = "console.log(1)";
  const auto tag = entity_tag(bytes);
  // Two quotes around 24 hexadecimal digits; dropping the quotes below makes a tag that must not
  // match.
  ASSERT_EQ(tag.size(), 26u);
  const auto bare = tag.substr(1, 24);
  struct Case {
    std::string header;
    int status;
  };
  // A weak W/ prefix is ignored, even repeated, but only in upper case. One matching tag anywhere
  // in a comma-separated list is enough for a 304.
  for (const auto& c : {
           Case{"*", 304},
           Case{"  *  ", 304},
           Case{tag, 304},
           Case{"W/" + tag, 304},
           Case{"W/W/" + tag, 304},
           Case{"\"aaaa\", " + tag + " , \"bbbb\"", 304},
           Case{bare, 200},
           Case{"\"other\"", 200},
           Case{"w/" + tag, 200},
           Case{"*, " + tag, 304},
       }) {
    const auto reply = serve_static_asset("/assets/x.js", bytes, c.header);
    EXPECT_EQ(reply.status, c.status) << c.header;
    if (c.status == 304) {
      EXPECT_EQ(reply.headers.size(), 5u);
      EXPECT_EQ(std::get<std::string>(reply.body), "");
    }
  }
  const auto full = serve_static_asset("/assets/x.js", bytes, std::nullopt);
  EXPECT_EQ(full.status, 200);
  EXPECT_EQ(full.header("ETag"), tag);
  EXPECT_EQ(full.header("Referrer-Policy"), "same-origin");
  EXPECT_EQ(full.header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(full.header("Content-Security-Policy"), std::nullopt);
}

// Reference digests from openssl, so the tags and the policy's hashing are checked against an outside tool:
// base64 of the digest, or (`Encoding::Hex`) its lower-case hexadecimal.
enum class Encoding { Base64, Hex };
std::string openssl_hash(const std::string& text, Encoding encoding = Encoding::Base64) {
  // The text goes through a file rather than the command line, so that quotes, zeros and other
  // special bytes reach openssl unchanged.
  char path[] = "/tmp/qmr-csp-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  { std::ofstream(path, std::ios::binary) << text; }
  ::close(fd);
  const std::string command = encoding == Encoding::Hex
                                  ? std::string("openssl dgst -sha256 -r ") + path + " | cut -d' ' -f1"
                                  : std::string("openssl dgst -sha256 -binary ") + path + " | base64";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // Room for either form with its newline: 64 hexadecimal digits or 44 base64 characters. So fread
  // runs to the end of the output, and the file is no longer needed when it is removed.
  std::string out(128, '\0');
  out.resize(fread(out.data(), 1, out.size(), pipe.get()));
  std::remove(path);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(StaticFiles, EntityTagIsTheStartOfTheContentsDigest) {
  std::string every_byte;
  // 7 shares no factor with 256, so each run of 256 bytes holds every byte value once; 4 MiB of
  // them also test a long input.
  for (int i = 0; i < 4 * 1024 * 1024; ++i) every_byte.push_back(static_cast<char>(i * 7 % 256));
  for (const std::string& bytes : {std::string(), std::string("console.log(1)"), every_byte}) {
    EXPECT_EQ(entity_tag(bytes), "\"" + openssl_hash(bytes, Encoding::Hex).substr(0, 24) + "\"") << bytes.size();
  }
}

// A src attribute keeps a script out of the hashes, even with spaces around the equals sign or a
// newline before the name, while data-src does not. An upper-case tag, a tag named scripts and a
// script without its end tag add no hash either. CRLF and lone CR are hashed as LF, because a
// browser turns them into LF before it computes its own hash.
TEST(StaticFiles, PolicyHashesInlineScriptsOnly) {
  const std::string html =
      "<html><head><script>document.documentElement.dataset.theme='dark'</script>"
      "<script type=module>import('x')</script>"
      "<script data-src=x>one()</script>"
      "<script src = x></script>"
      "<script\nsrc=\"y\"></script>"
      "<SCRIPT>ignored()</SCRIPT>"
      "<scripts>not()</script>"
      "<script>a\r\nb\rc</script>"
      "<script>unclosed";
  const auto policy = page_security_policy(html);
  const std::string expected_hashes = " 'sha256-" + openssl_hash("document.documentElement.dataset.theme='dark'") +
                                      "' 'sha256-" + openssl_hash("import('x')") + "' 'sha256-" +
                                      openssl_hash("one()") + "' 'sha256-" + openssl_hash("a\nb\nc") + "'";
  // Cuts the policy at the first semicolon after script-src, so an extra, missing or reordered
  // hash fails the comparison.
  EXPECT_EQ(policy.substr(0, policy.find(';', policy.find("script-src"))),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" + expected_hashes);
  EXPECT_TRUE(policy.ends_with("; frame-ancestors 'none'"));
}

TEST(StaticFiles, PageWithoutInlineScriptHasBarePolicy) {
  const auto policy = page_security_policy("<script type=module src=/assets/a.js></script>");
  EXPECT_TRUE(policy.starts_with("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src"));
}

TEST(StaticFiles, PolicyLetsThePageReachLoopbackPhotoAgents) {
  const auto policy = page_security_policy("<p>");
  for (const std::string_view directive : {"img-src", "connect-src"}) {
    const auto at = policy.find(directive);
    ASSERT_NE(at, std::string::npos) << directive;
    const auto value = policy.substr(at, policy.find(';', at) - at);
    EXPECT_NE(value.find(" http://127.0.0.1:*"), std::string::npos) << value;
    EXPECT_NE(value.find(" http://localhost:*"), std::string::npos) << value;
  }
}

// The ending is compared with case, as in the cache rule, so an exact .html is needed to get the
// policy.
TEST(StaticFiles, PolicyOnlyForLowerCaseHtml) {
  EXPECT_TRUE(serve_static_asset("/index.html", "<p>", std::nullopt).header("Content-Security-Policy"));
  EXPECT_FALSE(serve_static_asset("/Page.HTML", "<p>", std::nullopt).header("Content-Security-Policy"));
  EXPECT_FALSE(serve_static_asset("/a.htm", "<p>", std::nullopt).header("Content-Security-Policy"));
}

// The path setup is answered from /setup.html and guide from /guide/index.html. An unknown path
// ending in .html gets the start page, while other unknown paths get nothing. Copy and index get
// nothing too, since adding .html to them leads to the start page's own content.
TEST(EmbeddedFiles, LookupAnswersPagesWithoutTheirExtensionAndNeverTheStartPageForAMissingFile) {
  const std::string start = "<p>start</p>";
  auto table = build_embedded_table({{"/index.html", start},
                                     {"/setup.html", "<p>setup</p>"},
                                     {"/guide/index.html", "<p>guide</p>"},
                                     {"/copy.html", start},
                                     {"/assets/app.js", "js"}},
                                    5);
  ASSERT_TRUE(table);
  const OwnedEmbeddedStore files(std::move(*table));
  struct Case {
    std::string_view path;
    std::optional<std::string> expected;
  };
  for (const auto& c : {
           Case{"", start},
           Case{"index.html", start},
           Case{"assets/app.js", "js"},
           Case{"setup", "<p>setup</p>"},
           Case{"guide", "<p>guide</p>"},
           Case{"copy", std::nullopt},  // the start page under another name
           Case{"index", std::nullopt},
           Case{"missing.html", start},
           Case{"assets/missing.js", std::nullopt},
           Case{"album/abc", std::nullopt},
           Case{"Setup.html", start},
       }) {
    EXPECT_EQ(lookup_asset(files.store(), c.path), c.expected) << c.path;
  }
}

TEST(EmbeddedFiles, TheBuildStopsWithItsReasonWhenThePageWasNotBuilt) {
  testing_support::TempFolder temp;
  const auto dist = temp / "dist";
  const auto blob = temp / "out/page_files.bin";
  const auto index = temp / "out/page_files_index.cpp";
  // The embedder as the build runs it: its exit status and what it printed.
  const auto embed = [&] {
    const std::string command = std::string(QUILMORA_EMBED_TOOL) + " '" + dist.native() + "' '" + blob.native() +
                                "' '" + index.native() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string printed(4096, '\0');
    printed.resize(fread(printed.data(), 1, printed.size(), pipe.get()));
    // release() hands the stream over so that the pointer does not close it a second time; calling
    // pclose here gives the exit status.
    const int status = pclose(pipe.release());
    return std::pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed);
  };
  struct Case {
    std::vector<std::string> files;  // in the page's build folder; none: no folder at all
    std::string missing;             // the start page the message names; empty: the build goes on
  };
  // The case that succeeds must stay last: it leaves the blob behind, and the cases before it
  // check that none exists.
  for (const auto& c : {Case{{}, "index.html"}, Case{{"assets/app.js", "setup.html"}, "index.html"},
                        Case{{"index.html"}, "setup.html"}, Case{{"index.html", "setup.html"}, ""}}) {
    for (const auto& file : c.files) testing_support::write_text(dist / file, "<p>" + file + "</p>");
    const auto [status, printed] = embed();
    if (c.missing.empty()) {
      EXPECT_EQ(status, 0) << printed;
      EXPECT_TRUE(std::filesystem::exists(blob));
      continue;
    }
    EXPECT_EQ(status, 1) << c.missing;
    EXPECT_THAT(printed, testing::HasSubstr("the page's build is missing: " + (dist / c.missing).native()));
    EXPECT_THAT(printed, testing::HasSubstr("make web"));
    EXPECT_FALSE(std::filesystem::exists(blob)) << c.missing;
    // The next case starts without a dist folder, so files of this one cannot fill its gap.
    std::filesystem::remove_all(dist);
  }
}

TEST(EmbeddedFiles, TheBuiltPageIsLinkedIn) {
  const auto index = lookup_asset("");
  ASSERT_TRUE(index) << "the page must be built before the shell";
  EXPECT_NE(index->find("<div id=\"root\">"), std::string::npos);
  EXPECT_EQ(lookup_asset("index.html"), index);
  // The fallback to the start page needs a lower-case .html ending, so INDEX.HTML finds nothing
  // where Setup.html above got the start page.
  EXPECT_FALSE(lookup_asset("INDEX.HTML"));
  EXPECT_FALSE(lookup_asset("index.html/"));
  // Walks the entries by position and looks each up by key, so one that the lookup cannot reach
  // shows up by name.
  for (std::size_t i = 0; i < embedded_files().size(); ++i) {
    const std::string key = embedded_files().entry(i).key;
    const auto bytes = embedded_files().find(key);
    ASSERT_TRUE(bytes) << key;
    EXPECT_EQ(bytes->size(), embedded_files().entry(i).size) << key;
  }
}

}  // namespace
}  // namespace quilmora::web

/*
 * Runs the request parsing helpers over tables of inputs: a target is cut into path and query,
 * escapes are decoded, and one parameter is looked up and, for a dimension, turned into a number.
 * Query text is passed in undecoded, so an escaped plus and a bare plus can end in different
 * results. The path family checks at the end go by whole segments, not by bare prefixes.
 */
#include "server/request_helpers.hpp"

#include <gtest/gtest.h>

namespace quilmora::server {
namespace {

TEST(SplitTarget, CutsFragmentThenQuery) {
  struct Case {
    std::string_view target, path, query;
  };
  // The fragment goes first: in /a#x?y the question mark lies behind the hash, so the query is
  // empty. After that the first question mark splits, which leaves b?c whole as a query.
  for (const auto& c : {Case{"/a?b=1#c", "/a", "b=1"}, Case{"/a#x?y", "/a", ""}, Case{"/a?", "/a", ""},
                        Case{"/a", "/a", ""}, Case{"/a?b?c", "/a", "b?c"}, Case{"", "", ""}}) {
    const auto parts = split_target(c.target);
    EXPECT_EQ(parts.path, c.path) << c.target;
    EXPECT_EQ(parts.query, c.query) << c.target;
  }
}

TEST(PercentDecode, EscapesPlusAndInvalidUtf8) {
  struct Case {
    std::string_view input;
    PlusAsSpace plus;
    std::string_view expected;
  };
  // A percent sign without two hex digits after it stays as text and reading goes on at the next
  // character: in %%41 the first sign is kept and %41 becomes A. The encoded surrogate gives three
  // replacement characters, one per byte.
  for (const auto& c : {
           Case{"%41%62", PlusAsSpace::No, "Ab"},
           Case{"%4", PlusAsSpace::No, "%4"},
           Case{"%zz", PlusAsSpace::No, "%zz"},
           Case{"a%", PlusAsSpace::No, "a%"},
           Case{"%%41", PlusAsSpace::No, "%A"},
           Case{"%C3%A9", PlusAsSpace::No, "\xC3\xA9"},
           Case{"%FF", PlusAsSpace::No, "\xEF\xBF\xBD"},
           Case{"%C3", PlusAsSpace::No, "\xEF\xBF\xBD"},
           Case{"%ED%A0%80", PlusAsSpace::No, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
           Case{"a+b", PlusAsSpace::Yes, "a b"},
           Case{"a+b", PlusAsSpace::No, "a+b"},
           Case{"%2B", PlusAsSpace::Yes, "+"},
       }) {
    EXPECT_EQ(percent_decode(c.input, c.plus), c.expected) << c.input;
  }
}

TEST(QueryParam, FirstMatchWinsAndKeysAreDecoded) {
  EXPECT_EQ(query_param("x=1&w=2&w=3", "w"), "2");
  EXPECT_EQ(query_param("w", "w"), "");
  EXPECT_EQ(query_param("w=", "w"), "");
  EXPECT_EQ(query_param("ww=5", "w"), std::nullopt);
  EXPECT_EQ(query_param("%77=7", "w"), "7");
  EXPECT_EQ(query_param("", "w"), std::nullopt);
  EXPECT_EQ(query_param("&&w=a+b", "w"), "a b");
  EXPECT_EQ(query_param("a=1&", "w"), std::nullopt);
}

TEST(QueryDimension, AcceptsOnlyOneTo65535) {
  struct Case {
    std::string_view query;
    std::optional<std::uint16_t> expected;
  };
  // %2B640 decodes to +640, whose sign is accepted, while a bare +640 decodes to a space and 640
  // and is refused. 65536 and 4294967296 would both wrap to 0 in 16 bits, so the range has to be
  // checked before narrowing.
  for (const auto& c : {
           Case{"w=1", 1},
           Case{"w=640", 640},
           Case{"w=0640", 640},
           Case{"w=65535", 65535},
           Case{"w=%2B640", 640},
           Case{"w=0", std::nullopt},
           Case{"w=65536", std::nullopt},
           Case{"w=4294967296", std::nullopt},
           Case{"w=", std::nullopt},
           Case{"w=-1", std::nullopt},
           Case{"w=1.5", std::nullopt},
           Case{"w=0x10", std::nullopt},
           Case{"w=%20640", std::nullopt},
           Case{"w=+640", std::nullopt},
           Case{"w=%2B", std::nullopt},
           Case{"h=5", std::nullopt},
           Case{"w=99999999999999999999", std::nullopt},
       }) {
    EXPECT_EQ(query_dimension(c.query, "w"), c.expected) << c.query;
  }
}

TEST(PathFamilies, SiteAndDevPaths) {
  for (const auto path : {"/en", "/en/", "/blog/x", "/huong-dan", "/phien-ban/1", "/chinh-sach"}) {
    EXPECT_TRUE(is_site_path(path)) << path;
  }
  for (const auto path : {"/english", "/blogs", "/huong-dan-x", "/", "/album", "en"}) {
    EXPECT_FALSE(is_site_path(path)) << path;
  }
  EXPECT_TRUE(is_dev_api_path("/api/dev"));
  EXPECT_TRUE(is_dev_api_path("/api/dev/x"));
  EXPECT_FALSE(is_dev_api_path("/api/devices"));
  EXPECT_FALSE(is_dev_api_path("/api"));
}

}  // namespace
}  // namespace quilmora::server

/*
 * Checks how the list of font families is made, from the bytes of a font file to the reply of the
 * route. The fonts are built in memory, so that a case can break a single thing, and are read from
 * there or written to a temporary folder for the scan. The scan collects raw names in the order of
 * the folders; family_list then trims them, drops unsuitable ones, removes repeats and sorts. As
 * the first spelling wins, the folder order affects the result. The last test compares the route's
 * list with fontconfig, where that is installed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/unicode_case.hpp"
#include "desktop_api/font_route.hpp"
#include "fonts/family_list.hpp"
#include "fonts/font_bytes.hpp"
#include "fonts/font_scan.hpp"
#include "fonts/sfnt_names.hpp"
#include "platform/spawn.hpp"
#include "support/sfnt_builder.hpp"
#include "temp_folder.hpp"

namespace quilmora::fonts {
namespace {

using testing_support::mac_name;
using testing_support::sfnt_collection;
using testing_support::sfnt_face;
using testing_support::SfntName;
using testing_support::simple_font;
using testing_support::TempFolder;
using testing_support::windows_name;

// The span only views the caller's string, which is long enough: the font object ends with this
// call, and the names are returned by value.
std::vector<FaceFamilies> families_of(const std::string& bytes) {
  const MemoryFontBytes font(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return read_font_families(font);
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  testing_support::write_text(file, bytes);
}

TEST(SfntNames, FamilyNameRulesOfOneFace) {
  // Name id 6 is the PostScript name, without which a face is not counted. The cases carry it so
  // that only the rule named in each one decides the outcome.
  const auto ps = windows_name(6, u"PS-Name");
  struct Case {
    const char* what;
    std::string font;
    FaceFamilies expected;  // empty: no face
  };
  // A raw record reads platform, encoding, language, name id, bytes: {3, 1, 0x0409, 1, ...} is a
  // Windows Unicode family name in US English. Language 0x040C is French and 0x0407 German. Id 1
  // is the family and id 16 the typographic family, which is preferred. In the expected list the
  // US English name, or the Mac name used in its place, comes first.
  const std::vector<Case> cases{
      {"typographic family over family",
       sfnt_face({windows_name(1, u"Family"), windows_name(16, u"Typo"), ps}),
       {"Typo"}},
      {"US English moves to the front",
       sfnt_face({windows_name(1, u"Famille", 0x040C), windows_name(1, u"Family"), ps}),
       {"Family", "Famille"}},
      {"Mac Roman only, decoded through the Mac table",
       sfnt_face({mac_name(1, "Caf\x8E \x11"), ps}),
       {"Caf\xC3\xA9 \xE2\x8C\x98"}},
      {"Mac name added only when no Unicode name is US English",
       sfnt_face({windows_name(1, u"Famille", 0x040C), mac_name(1, "Mac One"), mac_name(1, "Mac Two"), ps}),
       {"Mac One", "Famille"}},
      {"Mac name ignored beside a US-English Windows name",
       sfnt_face({mac_name(1, "Mac"), windows_name(1, u"Win"), ps}),
       {"Win"}},
      {"no PostScript name", sfnt_face({windows_name(1, u"Family")}), {}},
      {"PostScript name in Mac Roman is enough",
       sfnt_face({windows_name(1, u"Family"), mac_name(6, "PS")}),
       {"Family"}},
      {"unpaired surrogate makes the record undecodable",
       sfnt_face({windows_name(1, std::u16string(u"Bad") + char16_t(0xD800)), windows_name(1, u"Good", 0x0407), ps}),
       {"Good"}},
      {"surrogate pair decodes", sfnt_face({windows_name(1, u"A\U0001F600"), ps}), {"A\xF0\x9F\x98\x80"}},
      {"odd last byte ignored", sfnt_face({{3, 1, 0x0409, 1, testing_support::utf16be(u"Odd") + "x"}, ps}), {"Odd"}},
      {"Windows symbol encoding 10 is not read",
       sfnt_face({{3, 10, 0x0409, 1, testing_support::utf16be(u"X")}, ps}),
       {}},
      {"reading stops at a platform above 4", sfnt_face({ps, {7, 0, 0, 1, "zz"}, windows_name(1, u"After")}), {}},
      {"name table of version 1",
       sfnt_face({windows_name(1, u"Version One"), ps}, 0, {.magic = 0x00010000, .name_version = 1}),
       {"Version One"}},
      {"OTTO outline font", sfnt_face({windows_name(1, u"Cff"), ps}, 0, {.magic = 0x4F54544F}), {"Cff"}},
      {"Apple true magic", sfnt_face({windows_name(1, u"Apple"), ps}, 0, {.magic = 0x74727565}), {"Apple"}},
      {"WOFF is not an sfnt", sfnt_face({windows_name(1, u"Woff"), ps}, 0, {.magic = 0x774F4646}), {}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    const auto faces = families_of(c.font);
    // A face without a usable name is left out altogether, not returned as an empty entry.
    if (c.expected.empty()) {
      EXPECT_TRUE(faces.empty()) << c.what;
    } else {
      ASSERT_EQ(faces.size(), 1u) << c.what;
      EXPECT_EQ(faces[0], c.expected) << c.what;
    }
  }
}

TEST(SfntNames, CollectionsKeepGoodFacesBesideBadOnes) {
  const auto ps = windows_name(6, u"PS");
  // Two good faces; then an offset inside the offset table, one past the end, and one at a "ttcf" header.
  const auto font =
      sfnt_collection({{windows_name(1, u"Alpha"), ps}, {windows_name(16, u"Beta"), ps}}, {8, 1u << 30, 0});
  const auto faces = families_of(font);
  // The three bad offsets are passed over one by one, so the good faces keep their order and no
  // empty places remain between them.
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].front(), "Alpha");
  EXPECT_EQ(faces[1].front(), "Beta");

  // A count whose offset table would run past the end gives nothing.
  std::string huge = font;
  // The face count is stored at byte 8 of a collection, after the tag and the version. At 4 bytes
  // per offset, 0x40000000 entries need 2^32 bytes, which would become 0 in 32-bit arithmetic and
  // seem to fit.
  testing_support::set32(huge, 8, 0x40000000);
  EXPECT_TRUE(families_of(huge).empty());
}

TEST(SfntNames, EveryTruncationAndOutOfRangeOffsetFailsQuietly) {
  const auto font = sfnt_collection({{windows_name(1, u"Alpha"), windows_name(6, u"PS")}});
  // The "post" table (32 bytes) comes after the "name" table and is never read.
  const std::size_t name_end = font.size() - 32;
  // Tries each prefix, from the empty file to the whole one. One byte less than name_end gives no
  // face, and name_end itself gives one.
  for (std::size_t length = 0; length <= font.size(); ++length) {
    EXPECT_EQ(families_of(font.substr(0, length)).size(), length < name_end ? 0u : 1u) << length;
  }
  // Table offsets and lengths near 2^32 must not wrap around in the bounds checks.
  auto wrapped = simple_font(u"Wrap");
  // A 12-byte header and one 16-byte table record come first, so these are the offset and length
  // fields of the second record. In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which would look like
  // a place inside the file.
  testing_support::set32(wrapped, 12 + 16 + 8, 0xFFFFFFF0);
  testing_support::set32(wrapped, 12 + 16 + 12, 0x20);
  EXPECT_TRUE(families_of(wrapped).empty());
}

TEST(SfntNames, FileCutShortWhileOpenFailsTheReadInsteadOfTheProcess) {
  TempFolder folder;
  const auto file = folder / "cut.ttf";
  write_bytes(file, simple_font(u"Cut"));
  auto font = FileFontBytes::open(file);
  ASSERT_TRUE(font);
  // Leaves 20 bytes of a file that is already open. Touching a mapped page past the new end raises
  // SIGBUS and would end the process; here the read has to fail like any other.
  ASSERT_EQ(::truncate(file.c_str(), 20), 0);
  EXPECT_TRUE(read_font_families(*font).empty());
}

TEST(FamilyList, TrimsDropsSortsAndKeepsTheFirstSpelling) {
  // A name starting with "@" or "." is dropped, and so is one with a control character, whether a
  // tab or U+0085 (C2 85). That literal is split in two because "\x85" followed directly by "1"
  // would be read as one longer escape.
  const std::vector<std::string> scanned{"  Zeta  ",
                                         "@Vertical",
                                         ".Hidden",
                                         "arial",
                                         "Arial",
                                         "\xC3\x84pfel",
                                         "Tab\tName",
                                         "beta",
                                         "Alpha",
                                         "",
                                         "   ",
                                         "C\xC2\x85"
                                         "1",
                                         "Bold \xC4\xB0talic"};
  // Sorting ignores case, so "arial" stands between "Alpha" and "beta", and it is kept over
  // "Arial" because it came first. "Äpfel" follows "Zeta": the order goes by character code and
  // not by the rules of a language.
  EXPECT_EQ(family_list(scanned),
            (std::vector<std::string>{"Alpha", "arial", "beta", "Bold \xC4\xB0talic", "Zeta", "\xC3\x84pfel"}));
  // Lowercasing can make a text longer: the dotted capital I (C4 B0) turns into a plain "i" and a
  // combining dot, three bytes for two.
  EXPECT_EQ(unicode_lowercase("\xC3\x84\xCE\xA3\xD0\x96 ABC \xC4\xB0"), "\xC3\xA4\xCF\x83\xD0\xB6 abc i\xCC\x87");
}

TEST(FontScan, WalksFoldersInOrderWithTheExtensionRules) {
  TempFolder root;
  const auto system = root / "system";
  const auto user = root / "user";
  // The system folder is scanned before the user's, so its "Arial" is the spelling kept and the
  // "arial" in the user folder is taken as a repeat.
  write_bytes(system / "Arial.ttf", simple_font(u"Arial"));
  write_bytes(user / "arial.TTF", simple_font(u"arial"));
  write_bytes(system / "nested/deeper/x.TTF", simple_font(u"Upper Ttf"));
  write_bytes(system / "y.otc", sfnt_collection({{windows_name(1, u"Collection"), windows_name(6, u"PS")}}));
  // All of these hold a valid font, so only the file name can keep them out. ".ttf" and ".TTF"
  // count but the mixed ".Ttf" does not, and a file named just ".ttf" has no extension.
  for (const auto* ignored : {"z.Ttf", "w.woff", ".ttf", "v.fon", "noext"}) {
    write_bytes(system / ignored, simple_font(u"Ignored"));
  }
  // A FIFO with a font name must not block the walk.
  ASSERT_EQ(::mkfifo((system / "pipe.ttf").c_str(), 0600), 0);
  write_bytes(system / "broken.ttf", "not a font at all");

  // The folder that does not exist is passed over and does not stop the scan.
  EXPECT_EQ(installed_font_families({system, user, root / "missing"}),
            (std::vector<std::string>{"Arial", "Collection", "Upper Ttf"}));
}

TEST(FontScan, LinkLoopsEndAndLinkedFilesCountOnce) {
  TempFolder root;
  const auto fonts = root / "fonts";
  write_bytes(fonts / "a/One.ttf", simple_font(u"One"));
  write_bytes(root / "elsewhere/Two.otf", simple_font(u"Two"));
  // This link leads back to a folder above it, and the next one gives "a" a second path. Without a
  // record of visited paths the walk would go round in the loop.
  std::filesystem::create_directory_symlink(fonts, fonts / "a/back-to-top");
  std::filesystem::create_directory_symlink(fonts / "a", fonts / "again");
  std::filesystem::create_symlink(root / "elsewhere/Two.otf", fonts / "two-link.otf");
  std::filesystem::create_symlink(root / "elsewhere/Two.otf", fonts / "two-link-again.ttf");
  std::filesystem::create_symlink(root / "nowhere.ttf", fonts / "dangling.ttf");

  VisitedPaths visited;
  std::vector<std::string> names;
  scan_font_dir(fonts, visited, names);
  // The raw names may still contain repeats, and a multiset keeps their number.
  std::multiset<std::string> counted(names.begin(), names.end());
  EXPECT_EQ(counted.count("Two"), 1u);
  // One.ttf can be reached through "a" and through "again", so up to two sightings are accepted
  // here. family_list removes the repeat.
  EXPECT_GE(counted.count("One"), 1u);
  EXPECT_LE(counted.count("One"), 2u);
  EXPECT_EQ(family_list(names), (std::vector<std::string>{"One", "Two"}));
}

TEST(FontScan, FoldersFollowTheXdgRules) {
  // Builds a made-up environment. The inner function holds its own copy of the map, so it remains
  // usable after this call has returned, and the real environment has no influence on the test.
  const auto lookup = [](std::map<std::string, std::string> values) -> platform::EnvironmentLookup {
    return [values](std::string_view name) -> std::optional<std::string> {
      const auto found = values.find(std::string(name));
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  };
  using Paths = std::vector<std::filesystem::path>;
  EXPECT_EQ(font_folders(lookup({{"HOME", "/home/u"}})),
            (Paths{"/usr/share/fonts", "/usr/local/share/fonts", "/home/u/.local/share/fonts", "/home/u/.fonts"}));
  // XDG_DATA_HOME takes the place of ~/.local/share only; ~/.fonts still comes from HOME.
  EXPECT_EQ(font_folders(lookup({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}})),
            (Paths{"/usr/share/fonts", "/usr/local/share/fonts", "/data/fonts", "/home/u/.fonts"}));
  // A relative XDG_DATA_HOME is ignored as if it were not set, so the default below HOME is used.
  EXPECT_EQ(font_folders(lookup({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}})),
            (Paths{"/usr/share/fonts", "/usr/local/share/fonts", "/home/u/.local/share/fonts", "/home/u/.fonts"}));
  // Without HOME there is no user folder to name, and only the system folders remain.
  EXPECT_EQ(font_folders(lookup({})), (Paths{"/usr/share/fonts", "/usr/local/share/fonts"}));
}

// fc-list prints one line per font with its family names joined by ",", a "," inside a name escaped as "\,".
std::set<std::string> fontconfig_families() {
  std::set<std::string> families;
  // pclose is called when the pointer goes out of scope, on each way out of the function, but not
  // when popen returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen("/usr/bin/fc-list : family", "r"), ::pclose);
  if (!pipe) return families;
  std::string output;
  char buffer[4096];
  while (const auto got = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, got);
  std::string current;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    // A backslash makes the next character part of the name, so "A\,B,C" gives "A,B" and "C". One
    // at the very end of the output has no next character and is kept as it is.
    if (c == '\\' && i + 1 < output.size()) {
      current.push_back(output[++i]);
    } else if (c == ',' || c == '\n') {
      if (!current.empty()) families.insert(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // Keeps the last name when the output does not end with a newline.
  if (!current.empty()) families.insert(current);
  return families;
}

TEST(FontRoute, EveryFamilyOnThisMachineIsOneFontconfigKnows) {
  if (!platform::is_executable_file("/usr/bin/fc-list")) GTEST_SKIP() << "fontconfig is not installed";
  const auto reply = desktop_api::list_font_families();
  ASSERT_EQ(reply.status, 200);
  const auto listed = fontconfig_families();
  // The comparison goes one way only: each family in the reply must be known to fontconfig, but
  // fontconfig may list more, for instance from formats or folders the scan does not read.
  for (const auto& family : reply.body["families"]) {
    EXPECT_TRUE(listed.contains(family.get<std::string>())) << family;
  }
}

}  // namespace
}  // namespace quilmora::fonts

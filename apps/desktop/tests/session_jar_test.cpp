/*
 * Covers the cookie session from Set-Cookie text to a sealed file and back. apply_set_cookies
 * edits a CookieMap, the JSON functions turn such a map into text and back, save_session_jar and
 * load_session_jar keep it in a file sealed with a key, and SessionJar joins capture, cookie
 * header and storage. Loading answers a missing, damaged or foreign file with an empty session.
 * The key file counts as state too: its path, mode and length decide whether it is used.
 */
#include "server/session_jar.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.hpp"

namespace quilmora::server {
namespace {

using testing_support::TempFolder;

TEST(SetCookie, CaptureRules) {
  // A fixed clock keeps the Expires cases independent of the day the tests run.
  const std::time_t now = 1'800'000'000;
  struct Case {
    std::string name;
    CookieMap before;
    std::vector<std::string> values;
    CookieMap after;
    bool changed;
  };
  // A readable Max-Age decides over Expires, which counts when there is none. A value of 0 or
  // below removes the cookie, whether it comes first or later in the list. Values that cannot be
  // read are skipped, so -99999999999999999999, which overflows, keeps the cookie although it is
  // negative.
  for (const auto& c : std::vector<Case>{
           {"store", {}, {"a=1; Path=/; HttpOnly"}, {{"a", "1"}}, true},
           {"max-age 0 removes", {{"a", "1"}}, {"a=1; Max-Age=0"}, {}, true},
           {"negative max-age removes", {{"a", "1"}}, {"a=2; MAX-AGE = -5"}, {}, true},
           {"empty value removes", {{"a", "1"}}, {"a=; Path=/"}, {}, true},
           {"unreadable max-age ignored", {}, {"a=1; max-age=abc"}, {{"a", "1"}}, true},
           {"lone sign ignored", {}, {"a=1; max-age=-"}, {{"a", "1"}}, true},
           {"positive max-age keeps", {}, {"a=1; Max-Age=+60"}, {{"a", "1"}}, true},
           {"expires in the past removes", {{"a", "1"}}, {"a=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}, {}, true},
           {"expires in the future keeps", {}, {"a=1; Expires=Wed, 01 Jan 2120 00:00:00 GMT"}, {{"a", "1"}}, true},
           {"max-age wins over expires",
            {},
            {"a=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT; Max-Age=60"},
            {{"a", "1"}},
            true},
           {"the first max-age of 0 ends the reading", {{"a", "1"}}, {"a=2; Max-Age=0; Max-Age=60"}, {}, true},
           {"a later max-age of 0 still removes", {{"a", "1"}}, {"a=2; Max-Age=60; Max-Age=0"}, {}, true},
           {"unreadable max-age leaves expires to decide",
            {{"a", "1"}},
            {"a=1; Max-Age=soon; Expires=Thu, 01 Jan 1970 00:00:00 GMT"},
            {},
            true},
           {"two signs unreadable", {}, {"a=1; Max-Age=+-5"}, {{"a", "1"}}, true},
           {"overflow unreadable", {}, {"a=1; Max-Age=-99999999999999999999"}, {{"a", "1"}}, true},
           {"max-age without = skipped", {}, {"a=1; Max-Age; HttpOnly"}, {{"a", "1"}}, true},
           {"no name ignored", {}, {"=1"}, {}, false},
           {"no = ignored", {}, {"justtext; Path=/"}, {}, false},
           {"later value wins", {}, {"a=1", "a=2"}, {{"a", "2"}}, true},
           {"blanks trimmed", {}, {"  a  =  v w  ; Path=/"}, {{"a", "v w"}}, true},
           {"same value is no change", {{"a", "1"}}, {"a=1"}, {{"a", "1"}}, false},
           {"removing a missing name is no change", {}, {"a=; Max-Age=0"}, {}, false},
       }) {
    auto cookies = c.before;
    // The result tells whether the map was changed, not whether a header was read: storing a=1
    // over a=1 or removing a missing name gives false.
    EXPECT_EQ(apply_set_cookies(cookies, c.values, now), c.changed) << c.name;
    EXPECT_EQ(cookies, c.after) << c.name;
  }
}

TEST(SessionJson, WrittenSortedAndEscapedOnlyAsNeeded) {
  CookieMap cookies{{"b", "x"}, {"a", "q\"\\\b\t\n\f\r\x01\x1f/é"}};
  EXPECT_EQ(encode_session_json(cookies), "{\"a\":\"q\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f/é\",\"b\":\"x\"}");
  EXPECT_EQ(encode_session_json({}), "{}");
  EXPECT_EQ(parse_session_json(encode_session_json(cookies)), cookies);
}

TEST(SessionJson, OnlyAnObjectOfStringsLoads) {
  EXPECT_EQ(parse_session_json(R"({"a":"1","a":"2"})"), (CookieMap{{"a", "2"}}));
  EXPECT_EQ(parse_session_json(" {\"a\":\"1\"}\n"), (CookieMap{{"a", "1"}}));
  // One bad member refuses the whole object, so {"a":"1","b":2} does not load a on its own. An
  // array, null and text after the object are refused too.
  for (const auto text : {R"({"a":"1","b":2})", R"(["a"])", R"({"a":"1"} x)", "{\"a\":\"\xff\"}", "", "null"}) {
    EXPECT_EQ(parse_session_json(text), std::nullopt) << text;
  }
}

TEST(SessionFile, SealedRoundTripAndDamage) {
  TempFolder home;
  const auto data = home / "data";
  const platform::DataProtection protection(home / "roaming" / "session.key");

  EXPECT_TRUE(load_session_jar(data, protection).empty());
  save_session_jar({{"b", "2"}, {"qm_session", "token"}}, data, protection);
  EXPECT_TRUE(std::filesystem::exists(data / "session.bin"));
  EXPECT_FALSE(std::filesystem::exists(data / "session.bin.tmp"));
  EXPECT_EQ(load_session_jar(data, protection), (CookieMap{{"b", "2"}, {"qm_session", "token"}}));

  // The cookie value never lies in the file in the clear.
  const auto sealed = testing_support::read_text(data / "session.bin");
  EXPECT_EQ(sealed.find("token"), std::string::npos);

  struct stat key_info {};
  ASSERT_EQ(::stat((home / "roaming" / "session.key").c_str(), &key_info), 0);
  EXPECT_EQ(key_info.st_mode & 0777, 0600u);

  auto flipped = sealed;
  // One flipped bit in the middle has to make the whole file unreadable, so no partly damaged
  // cookies are loaded.
  flipped[flipped.size() / 2] ^= 0x01;
  testing_support::write_text(data / "session.bin", flipped);
  EXPECT_TRUE(load_session_jar(data, protection).empty());

  // Well-formed JSON that was never sealed must not load either.
  testing_support::write_text(data / "session.bin", R"({"a":"1"})");
  EXPECT_TRUE(load_session_jar(data, protection).empty());

  // Another user's key (here: another key file) opens nothing.
  save_session_jar({{"a", "1"}}, data, protection);
  EXPECT_TRUE(load_session_jar(data, platform::DataProtection(home / "other" / "session.key")).empty());
}

TEST(SessionFile, AnUnusableKeyIsNeverUsedAndTheNextSaveReplacesIt) {
  TempFolder home;
  const auto key_file = home / "roaming" / "session.key";
  const platform::DataProtection protection(key_file);
  save_session_jar({{"a", "1"}}, home / "data", protection);
  // Mode 0644 lets other users read the key, which is enough for it to be refused on load, so the
  // session comes back empty.
  ASSERT_EQ(::chmod(key_file.c_str(), 0644), 0);
  EXPECT_TRUE(load_session_jar(home / "data", protection).empty());

  save_session_jar({{"b", "2"}}, home / "data", protection);
  // A save stores the whole map it is given, so b stands alone and the earlier a is gone.
  EXPECT_EQ(load_session_jar(home / "data", protection), (CookieMap{{"b", "2"}}));

  // A key cut short by a crash does not stop later saves either.
  testing_support::write_text(key_file, "short");
  // The mode is set back to 0600, so it is the length, 5 bytes where a key has 32, that makes the
  // key unusable here.
  ASSERT_EQ(::chmod(key_file.c_str(), 0600), 0);
  EXPECT_TRUE(load_session_jar(home / "data", protection).empty());
  save_session_jar({{"c", "3"}}, home / "data", protection);
  EXPECT_EQ(load_session_jar(home / "data", protection), (CookieMap{{"c", "3"}}));
  struct stat key_info {};
  ASSERT_EQ(::stat(key_file.c_str(), &key_info), 0);
  EXPECT_EQ(key_info.st_mode & 0777, 0600u);
  EXPECT_EQ(key_info.st_size, 32);
  // No side file is left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home / "roaming")) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(SessionFile, NoKeyIsReadOrWrittenAtARelativePath) {
  TempFolder home;
  const auto before = std::filesystem::current_path();
  // A relative key path now resolves inside the temporary folder, where the checks below would
  // find a key written there.
  std::filesystem::current_path(home.path());
  // The settings folder could not be determined, or came out relative: the session is simply not kept.
  for (const auto key_file : {"session.key", "roaming/session.key"}) {
    const platform::DataProtection protection(key_file);
    save_session_jar({{"a", "1"}}, home / "data", protection);
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "session.bin")) << key_file;
    EXPECT_FALSE(std::filesystem::exists(home / key_file)) << key_file;

    // Nor is a key that happens to lie there used to open a session.
    const platform::DataProtection absolute(home / key_file);
    // This save puts a key at the very place the relative path points to, so the empty load below
    // shows that the form of the path is refused and not that the key is missing.
    save_session_jar({{"a", "1"}}, home / "data", absolute);
    EXPECT_EQ(load_session_jar(home / "data", absolute), (CookieMap{{"a", "1"}})) << key_file;
    EXPECT_TRUE(load_session_jar(home / "data", protection).empty()) << key_file;
    // Without this removal the last check of the loop would find this file instead of testing what
    // the jar writes.
    std::filesystem::remove(home / "data" / "session.bin");

    SessionJar jar(home / "data", protection);
    jar.capture({"b=2"});
    EXPECT_EQ(jar.cookie_header(), "b=2");  // kept for this run
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "session.bin")) << key_file;
  }
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(before);
}

TEST(SessionJarObject, CapturesAndStoresOnlyChanges) {
  TempFolder home;
  const platform::DataProtection protection(home / "roaming" / "session.key");
  {
    SessionJar jar(home / "data", protection);
    EXPECT_EQ(jar.cookie_header(), "");
    jar.capture({"b=2", "a=1"});
    // The header lists cookies by name, not in the order they were captured.
    EXPECT_EQ(jar.cookie_header(), "a=1; b=2");
  }
  SessionJar reloaded(home / "data", protection);
  EXPECT_EQ(reloaded.cookie_header(), "a=1; b=2");
  reloaded.capture({"a=; Max-Age=0"});
  // reloaded is still alive here, so the new jar can see the removal only because capture itself
  // writes the file and does not leave that to the destructor.
  EXPECT_EQ(SessionJar(home / "data", protection).cookie_header(), "b=2");
}

}  // namespace
}  // namespace quilmora::server

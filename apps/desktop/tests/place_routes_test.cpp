/*
 * Runs the ports routes against a scratch data folder and checks what they answer, what they store
 * and which restarts they ask for. The fixture's callbacks record a restart or an exit instead of
 * performing it, and a later run is imitated by giving the same state another port and reading the
 * record file again. A carry-over follows a fixed order: start it, put the backups on the source
 * port, report them collected, read them on the usual port, end it.
 */
#include "desktop_api/place_routes.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/server_state.hpp"
#include "desktop_api/album_places.hpp"
#include "platform/browser_profile.hpp"
#include "support/api_request.hpp"
#include "temp_folder.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::call;
using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

constexpr std::uint16_t kUsual = 47861;
constexpr std::uint16_t kFallback = 47862;

// The shell's routes over a scratch data folder whose browser profile holds data of the given origins, and the
// restarts they ask for.
struct Places {
  // Declared before the state, so it exists when the constructor builds the paths and is destroyed
  // after the state that points into it.
  TempFolder temp;
  DesktopApiState state;
  std::vector<std::uint16_t> restarts;
  int exits = 0;

  explicit Places(std::uint16_t port, std::initializer_list<std::uint16_t> stored = {kUsual, kFallback}) {
    state.install.mode = LaunchMode::Run;
    state.port = port;
    state.usual_port = kUsual;
    state.profile_folder = temp / "webview";
    state.places_file = temp / "album-places.json";
    state.carry_folder = temp / "carry-over";
    state.parts_file = temp / "folder-parts.json";
    // Has to come after profile_folder is set, because store_data builds its path from it.
    for (const auto stored_port : stored) store_data(stored_port);
    // Both callbacks capture this, so a Places must stay where it was built: the lambdas in a copy
    // would still write to the original. Returning true stands for a restart that could be
    // arranged.
    state.restart_on = [this](std::uint16_t to) {
      restarts.push_back(to);
      return true;
    };
    state.request_exit = [this] { ++exits; };
  }

  void store_data(std::uint16_t port) {
    write_text(state.profile_folder / "Default/IndexedDB" /
                   ("http_127.0.0.1_" + std::to_string(port) + ".indexeddb.leveldb") / "CURRENT",
               "MANIFEST-000001\n");
  }

  // The same data folder as the next run sees it, on `port`.
  void run_on(std::uint16_t port) {
    // Unlike in a new process, the rest of the state keeps its values: the close guard,
    // requested_port and the recorded restarts and exits carry on, so restarts lists those of all
    // runs so far.
    state.port = port;
    state.places.with([&](AlbumPlaces& places) { places = read_album_places(state.places_file); });
  }

  json status() { return call(state, "GET", "ports").body; }
  ApiReply post(const std::string& route, const std::string& body) { return call(state, "POST", route, body); }

  // A successful reply holds a stream and not JSON, so this calls serve_carry_file directly. The
  // name enters the query as it is, percent-encoded by the caller where needed. A refusal comes
  // back as its status, such as "<409>".
  std::string carried_file(const std::string& name) {
    auto reply = serve_carry_file("name=" + name, state);
    if (reply.status != 200) return "<" + std::to_string(reply.status) + ">";
    auto& stream = std::get<server::StreamBody>(reply.body);
    std::string bytes(static_cast<std::size_t>(*stream.length), '\0');
    // This has to be an EXPECT: a failing ASSERT returns without a value, which does not compile
    // in a function that returns a string.
    EXPECT_TRUE(stream.reader->read(std::as_writable_bytes(std::span(bytes))).ok());
    return bytes;
  }
};

TEST(BrowserProfile, OnlyLoopbackHttpDatabaseFoldersNameAPort) {
  // A result of 0 means that the name belongs to no loopback port. The digits must be the plain
  // decimal form of 1 to 65535, so 65536 and a leading zero give 0, as do https, localhost and the
  // blob folder beside a database.
  const std::vector<std::pair<std::string, std::uint16_t>> cases = {
      {"http_127.0.0.1_47861.indexeddb.leveldb", 47861}, {"http_127.0.0.1_1.indexeddb.leveldb", 1},
      {"http_127.0.0.1_65535.indexeddb.leveldb", 65535}, {"http_127.0.0.1_47861.indexeddb.blob", 0},
      {"https_127.0.0.1_47861.indexeddb.leveldb", 0},    {"http_localhost_47861.indexeddb.leveldb", 0},
      {"http_127.0.0.1_65536.indexeddb.leveldb", 0},     {"http_127.0.0.1_047861.indexeddb.leveldb", 0},
      {"http_127.0.0.1_.indexeddb.leveldb", 0},          {"http_127.0.0.1_4786a.indexeddb.leveldb", 0},
      {"http_127.0.0.1_0.indexeddb.leveldb", 0},
  };
  for (const auto& [name, port] : cases) EXPECT_EQ(platform::loopback_database_port(name), port) << name;

  TempFolder temp;
  const auto databases = temp / "Default/IndexedDB";
  for (const auto* folder : {"http_127.0.0.1_50123.indexeddb.leveldb", "http_127.0.0.1_47861.indexeddb.leveldb",
                             "http_127.0.0.1_47861.indexeddb.blob", "https_example.com_0.indexeddb.leveldb"}) {
    ASSERT_TRUE(create_folders(databases / folder));
  }
  // A file or a link of that name is none of the browser's databases.
  write_text(databases / "http_127.0.0.1_47863.indexeddb.leveldb", "");
  std::filesystem::create_directory_symlink(temp.path(), databases / "http_127.0.0.1_47864.indexeddb.leveldb");
  // The ports come in ascending order although the folder of 50123 was created first, and the blob
  // folder of 47861 adds no second entry.
  EXPECT_EQ(platform::loopback_database_ports(temp.path()), (std::vector<std::uint16_t>{47861, 50123}));
  EXPECT_TRUE(platform::loopback_database_ports(temp / "none").empty());
}

TEST(PlaceRoutes, StatusNamesThePortsWithStoredDataAndWhatThePageReportedOfThem) {
  // 50123 has stored data but no run reports from it, which is why the status below gives null for
  // its albums and not 0.
  Places places(kUsual, {kUsual, kFallback, 50123});
  EXPECT_EQ(places.post("ports/albums", R"({"albums":2,"accounts":{"u1":2}})").status, 200);
  places.run_on(kFallback);
  // One record whose owner is no account counts in all only.
  EXPECT_EQ(places.post("ports/albums", R"({"albums":3,"accounts":{"u1":1,"u2":1}})").status, 200);
  places.state.requested_port = true;
  // Places are listed by ascending port, which the tests rely on when they index them. For 47862
  // the total stays 3 although the accounts add up to 2: it is taken from the report, not summed.
  EXPECT_EQ(places.status(), json::parse(R"({"port":47862,"usualPort":47861,"requested":true,"carry":null,"places":[
      {"port":47861,"albums":2,"accounts":[{"account":"u1","albums":2,"brought":0}]},
      {"port":47862,"albums":3,"accounts":[{"account":"u1","albums":1,"brought":0},
                                          {"account":"u2","albums":1,"brought":0}]},
      {"port":50123,"albums":null,"accounts":null}]})"));

  // A record that is not whole reads as nothing reported, never as "no albums".
  write_text(places.state.places_file, R"({"albums":{"47861":-1}})");
  places.run_on(kUsual);
  EXPECT_EQ(places.status()["places"][0]["albums"], nullptr);
}

TEST(PlaceRoutes, CountsAndPortsInBodiesAreWholeNumbersInRange) {
  Places places(kUsual);
  for (const auto* body :
       {R"({"albums":-1,"accounts":{}})", R"({"albums":1.5,"accounts":{}})", R"({"albums":"3","accounts":{}})",
        R"({"albums":1000001,"accounts":{}})", R"({"albums":1})", R"({"albums":1,"accounts":[]})",
        R"({"albums":1,"accounts":{"u1":-1}})", R"({"albums":1,"accounts":{"":1}})",
        R"({"albums":1,"accounts":{"u\n1":1}})", R"({"albums":1,"accounts":{"u1":"1"}})", R"({})", R"([3])", "3", ""}) {
    EXPECT_EQ(places.post("ports/albums", body).body, json({{"error", "bad_request"}})) << body;
  }
  // The loop runs from 0 to 100 and makes 101 accounts with one album each. The total of 101
  // agrees with them, so the number of accounts is what brings the 400.
  json many = json::object();
  for (int account = 0; account <= 100; ++account) many["u" + std::to_string(account)] = 1;
  EXPECT_EQ(places.post("ports/albums", json({{"albums", 101}, {"accounts", many}}).dump()).status, 400);
  // 47863 and 47861 are well-formed ports: the first is refused because it has no stored data, the
  // second because the run is already on it. 47862.0 is refused because JSON parses it as a float.
  for (const auto* body : {R"({"port":"47862"})", R"({"port":"/usr/bin/xterm"})", R"({"port":"47862 --x"})",
                           R"({"port":0})", R"({"port":65536})", R"({"port":47862.0})", R"({"port":-47862})",
                           R"({"port":47863})", R"({"port":47861})", R"({})"}) {
    EXPECT_EQ(places.post("ports/restart", body).body, json({{"error", "bad_port"}})) << body;
  }
  EXPECT_TRUE(places.restarts.empty());
  EXPECT_EQ(places.exits, 0);
}

TEST(PlaceRoutes, ARestartGoesOnlyToAPortWithStoredDataOrTheUsualOneAndNeverDuringAnExport) {
  // The run is on 47864 and only 47862 has data, so 47861 is accepted further down for being the
  // usual port and nothing else.
  Places places(47864, {kFallback});
  places.state.close_guard.exporting = true;
  EXPECT_EQ(places.post("ports/restart", R"({"port":47862})").body, json({{"error", "busy"}}));
  places.state.close_guard.exporting = false;
  EXPECT_EQ(places.post("ports/restart", R"({"port":47862})").body, json({{"ok", true}, {"restart", true}}));
  EXPECT_EQ(places.post("ports/restart", R"({"port":47861})").status, 200);
  EXPECT_EQ(places.restarts, (std::vector<std::uint16_t>{kFallback, kUsual}));
  EXPECT_EQ(places.exits, 2);
  EXPECT_TRUE(places.state.close_guard.close_allowed.load());

  Places stuck(kUsual);
  // When the restart cannot be arranged, no exit may be requested and the close guard must stay as
  // it was, or the run would end with no other to follow it.
  stuck.state.restart_on = [](std::uint16_t) { return false; };
  EXPECT_EQ(stuck.post("ports/restart", R"({"port":47862})").body, json({{"error", "restart"}}));
  EXPECT_EQ(stuck.exits, 0);
  EXPECT_FALSE(stuck.state.close_guard.close_allowed.load());
}

TEST(PlaceRoutes, ACarryOverCollectsOnTheSourcePortAndDeliversOnTheUsualOne) {
  Places places(kUsual);
  places.run_on(kFallback);
  ASSERT_EQ(places.post("ports/albums", R"({"albums":2,"accounts":{"u1":2}})").status, 200);
  places.run_on(kUsual);
  write_text(places.state.carry_folder / "left-by-an-old-try.quilmora", "old");

  // Started on the usual port: the run restarts where the albums are.
  EXPECT_EQ(places.post("ports/carry", R"({"from":47862})").body, json({{"ok", true}, {"restart", true}}));
  EXPECT_EQ(places.restarts, (std::vector<std::uint16_t>{kFallback}));
  EXPECT_FALSE(std::filesystem::exists(places.state.carry_folder / "left-by-an-old-try.quilmora"));
  // The carry is open by now, but this run is still on the usual port, and backups are put on the
  // source port.
  EXPECT_EQ(places.post("ports/carry/put?name=album-1.quilmora", "backup").body, json({{"error", "carry"}}));

  places.run_on(kFallback);
  EXPECT_EQ(places.status()["carry"],
            json::parse(R"({"from":47862,"to":47861,"stage":"collect","files":[],"left":[]})"));
  // An encoded slash (%2F) or null byte (%00) must not get through, and a name needs the .quilmora
  // ending with something in front of it.
  for (const auto* name : {"..%2Fsettings.json", "a%2Fb.quilmora", "album.zip", ".quilmora", "album%00.quilmora"}) {
    EXPECT_EQ(places.post(std::string("ports/carry/put?name=") + name, "x").body, json({{"error", "bad_name"}}))
        << name;
  }
  EXPECT_EQ(places.post("ports/carry/put?name=album-1.quilmora", "first backup").status, 200);
  EXPECT_EQ(places.post("ports/carry/put?name=album-2.quilmora", "second backup").status, 200);
  // The answer is 409 and not 404: the backup exists, but it is not handed out while the stage is
  // still collect.
  EXPECT_EQ(places.carried_file("album-1.quilmora"), "<409>");
  EXPECT_EQ(places.post("ports/carry/collected", R"({"albums":2,"accounts":{"u1":2},"account":"u1","left":[]})").body,
            json({{"ok", true}, {"restart", true}}));
  EXPECT_EQ(places.restarts, (std::vector<std::uint16_t>{kFallback, kUsual}));

  places.run_on(kUsual);
  EXPECT_EQ(places.status()["carry"], json::parse(R"({"from":47862,"to":47861,"stage":"deliver",
                            "files":["album-1.quilmora","album-2.quilmora"],"left":[]})"));
  EXPECT_EQ(places.carried_file("album-2.quilmora"), "second backup");
  EXPECT_EQ(places.carried_file("album-3.quilmora"), "<404>");
  EXPECT_EQ(places.carried_file("..%2Falbum-places.json"), "<400>");
  // Ending the delivery does three things checked below: it removes the backups' folder, closes
  // the carry and marks two of u1's albums on 47862 as brought.
  EXPECT_EQ(places.post("ports/carry/end", R"({"arrived":2})").status, 200);
  EXPECT_FALSE(std::filesystem::exists(places.state.carry_folder));
  const auto status = places.status();
  EXPECT_EQ(status["carry"], nullptr);
  EXPECT_EQ(status["places"][1]["accounts"], json::parse(R"([{"account":"u1","albums":2,"brought":2}])"));

  // A new album there is news again; the two brought are not.
  places.run_on(kFallback);
  ASSERT_EQ(places.post("ports/albums", R"({"albums":3,"accounts":{"u1":3}})").status, 200);
  EXPECT_EQ(places.status()["places"][1]["accounts"][0], json::parse(R"({"account":"u1","albums":3,"brought":2})"));
  // Removed there since, albums brought are never more than the albums there.
  ASSERT_EQ(places.post("ports/albums", R"({"albums":1,"accounts":{"u1":1}})").status, 200);
  EXPECT_EQ(places.status()["places"][1]["accounts"][0]["brought"], 1);
}

TEST(PlaceRoutes, ACarryOverMarksOnlyTheCarriedAccountAndNamesTheAlbumsItLeftBehind) {
  Places places(kFallback);
  ASSERT_EQ(places.post("ports/carry", R"({"from":47862})").status, 200);
  // u1 had three albums there; one could not be backed up. u2's album was not carried.
  const auto collected = R"({"albums":4,"accounts":{"u1":3,"u2":1},"account":"u1",
                             "left":[{"name":"Chân dung","code":"QMR-102"}]})";
  // In order: no account, an empty account, no left, an entry without a code, a code of digits
  // alone, and a name that is a number. The refusals leave the stage at collect, so the full body
  // is still accepted afterwards.
  for (const auto* body :
       {R"({"albums":4,"accounts":{"u1":3},"left":[]})", R"({"albums":4,"accounts":{"u1":3},"account":"","left":[]})",
        R"({"albums":4,"accounts":{"u1":3},"account":"u1"})",
        R"({"albums":4,"accounts":{"u1":3},"account":"u1","left":[{"name":"a"}]})",
        R"({"albums":4,"accounts":{"u1":3},"account":"u1","left":[{"name":"a","code":"102"}]})",
        R"({"albums":4,"accounts":{"u1":3},"account":"u1","left":[{"name":1,"code":"QMR-102"}]})"}) {
    EXPECT_EQ(places.post("ports/carry/collected", body).body, json({{"error", "bad_request"}})) << body;
  }
  ASSERT_EQ(places.post("ports/carry/collected", collected).status, 200);

  places.run_on(kUsual);
  EXPECT_EQ(places.status()["carry"]["left"], json::parse(R"([{"name":"Chân dung","code":"QMR-102"}])"));
  // None of these ends the carry, so the valid end below still finds it open. true is not taken
  // for 1.
  for (const auto* body : {R"({"arrived":-1})", R"({"arrived":1.5})", R"({"arrived":"2"})", R"({"arrived":true})",
                           R"({"carried":true})", R"({})", R"([2])"}) {
    EXPECT_EQ(places.post("ports/carry/end", body).body, json({{"error", "bad_request"}})) << body;
  }
  // Two of u1's albums arrived; the one left behind is still to bring.
  ASSERT_EQ(places.post("ports/carry/end", R"({"arrived":2})").status, 200);
  const auto marked = json::parse(R"({"port":47862,"albums":4,"accounts":[
      {"account":"u1","albums":3,"brought":2},{"account":"u2","albums":1,"brought":0}]})");
  EXPECT_EQ(places.status()["places"][1], marked);
  // The next run reads the same marks.
  places.run_on(kUsual);
  EXPECT_EQ(places.status()["places"][1], marked);
}

TEST(PlaceRoutes, ADeliveryGivenUpMarksNothingAndOneMarksNoMoreThanTheAccountHadWhenBackedUp) {
  // null gives the delivery up: the carry ends and the port gets no mark at all, not even one of
  // 0. An arrived of 5 exceeds the 2 albums u1 had when they were collected, so min(5, 2) = 2 is
  // marked.
  const std::vector<std::pair<std::string, std::map<std::uint16_t, AccountCounts>>> cases = {
      {R"({"arrived":null})", {}},
      {R"({"arrived":5})", {{kFallback, {{"u1", 2}}}}},
  };
  for (const auto& [end, marks] : cases) {
    Places places(kFallback);
    ASSERT_EQ(places.post("ports/carry", R"({"from":47862})").status, 200);
    ASSERT_EQ(
        places.post("ports/carry/collected", R"({"albums":2,"accounts":{"u1":2},"account":"u1","left":[]})").status,
        200);
    places.run_on(kUsual);
    ASSERT_EQ(places.post("ports/carry/end", end).status, 200);
    const auto record = read_album_places(places.state.places_file);
    EXPECT_EQ(record.carried, marks) << end;
    EXPECT_FALSE(record.carry) << end;
  }
}

TEST(PlaceRoutes, AnOlderRecordKeepsItsCountsAndCarryButNotItsMarkForEveryAccount) {
  Places places(kUsual);
  // Here "carried" is one number for the whole port instead of counts by account, and the carry
  // names no account, so neither can be credited to anyone.
  write_text(places.state.places_file, R"({"albums":{"47862":3},"carried":{"47862":3},
      "carry":{"from":47862,"to":47861,"stage":"deliver","albums":3}})");
  places.run_on(kUsual);
  const auto status = places.status();
  EXPECT_EQ(status["places"][1], json::parse(R"({"port":47862,"albums":3,"accounts":null})"));
  EXPECT_EQ(status["carry"]["stage"], "deliver");
  // Without an account the delivery marks nothing: the albums there are announced again, to each account.
  ASSERT_EQ(places.post("ports/carry/end", R"({"arrived":3})").status, 200);
  EXPECT_TRUE(read_album_places(places.state.places_file).carried.empty());
  EXPECT_EQ(read_album_places(places.state.places_file).albums, (std::map<std::uint16_t, std::uint64_t>{{47862, 3}}));
}

TEST(PlaceRoutes, OnlyTheDeliveringRunMarksAlbumsCarriedAndACarryStartsOnlyAtEitherEnd) {
  Places places(kFallback, {kUsual, kFallback, 47863});
  // Started where the albums are: nothing to restart, the backups begin at once.
  EXPECT_EQ(places.post("ports/carry", R"({"from":47862})").body, json({{"ok", true}, {"restart", false}}));
  EXPECT_EQ(places.post("ports/carry/put?name=a.quilmora", "backup").status, 200);
  // Given up on the source's side: the backups go, nothing counts as carried.
  EXPECT_EQ(places.post("ports/carry/end", R"({"arrived":1})").status, 200);
  EXPECT_EQ(read_album_places(places.state.places_file), AlbumPlaces{});
  EXPECT_FALSE(std::filesystem::exists(places.state.carry_folder / "a.quilmora"));

  // 47861 has stored data, but it is the usual port, where a carry-over delivers, so it cannot be
  // the source as well.
  EXPECT_EQ(places.post("ports/carry", R"({"from":47861})").body, json({{"error", "bad_port"}}));
  places.run_on(47863);
  // 47863 is neither the source nor the usual port, so this run could do neither half of the
  // carry-over.
  EXPECT_EQ(places.post("ports/carry", R"({"from":47862})").body, json({{"error", "place"}}));
  EXPECT_EQ(places.post("ports/carry/collected", R"({"albums":1,"accounts":{"u1":1},"account":"u1","left":[]})").body,
            json({{"error", "carry"}}));
  EXPECT_TRUE(places.restarts.empty());
}

TEST(PlaceRoutes, ARecordThatCannotBeWrittenChangesNothing) {
  Places places(kUsual);
  // A folder where the record's file should be.
  ASSERT_TRUE(create_folders(places.state.places_file));
  EXPECT_EQ(places.post("ports/albums", R"({"albums":1,"accounts":{"u1":1}})").body, json({{"error", "io"}}));
  // The record has to be written before the restart is asked for: without it, the run on the
  // source port would find no carry to collect for.
  EXPECT_EQ(places.post("ports/carry", R"({"from":47862})").body, json({{"error", "io"}}));
  EXPECT_TRUE(places.restarts.empty());
  // No run_on comes before this, so the nulls show that a failed write leaves the state in memory
  // unchanged too.
  EXPECT_EQ(places.status()["carry"], nullptr);
  EXPECT_EQ(places.status()["places"][0]["albums"], nullptr);
}

TEST(PlaceRoutes, RoutesOfTheMainWindowOnly) {
  Places places(kUsual);
  places.state.install.mode = LaunchMode::Install;
  EXPECT_EQ(call(places.state, "GET", "ports").status, 404);
  // carried_file does not go through the call helper, so serve_carry_file has to check the mode
  // itself.
  EXPECT_EQ(places.carried_file("a.quilmora"), "<404>");
  places.state.install.mode = LaunchMode::Run;
  EXPECT_EQ(call(places.state, "GET", "ports/albums").status, 405);
  EXPECT_EQ(call(places.state, "POST", "ports/carry/file?name=a.quilmora").status, 405);
  EXPECT_EQ(call(places.state, "GET", "ports/other").status, 404);
}

}  // namespace
}  // namespace quilmora::desktop_api

/*
 * Checks the settings endpoint, where a POST replaces one JSON object held both in memory and in a
 * file. A body must pass the size and shape checks, then the file is written, and the in-memory
 * mirror changes when that write succeeds; a failure on the way must leave both as they were.
 * Tests call the handler in-process, except the last, which goes through a real server over a
 * socket. One test can pass in its own writer to act out a full disk.
 */
#include "desktop_api/settings_mirror.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>

#include "app/server_state.hpp"
#include "desktop_api/request_body.hpp"
#include "server/router.hpp"
#include "support/api_request.hpp"
#include "support/test_server.hpp"
#include "temp_folder.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::api_request;
using testing_support::BodyOptions;
using testing_support::call;
using testing_support::read_text;
using testing_support::TempFolder;

// A fresh state whose settings file does not exist yet. folder is declared before state, so it is
// destroyed after it and the path stays valid for as long as the state is there.
struct SettingsFixture {
  TempFolder folder;
  DesktopApiState state;

  SettingsFixture() { state.settings_file = folder / "settings.json"; }

  json mirror() {
    // The lambda returns json by value, so the caller gets a copy and not a reference into the
    // state.
    return state.settings.with([](const json& settings) { return settings; });
  }
};

// A JSON object of exactly `size` bytes.
std::string object_of_size(std::size_t size) {
  // The frame is 19 bytes, so a size of 60000 asks for 59981 letters; a size below 19 would wrap
  // the unsigned subtraction. The text is already compact, so the stored file is as long as the
  // body.
  const std::string frame = "{\"general.note\":\"\"}";
  return "{\"general.note\":\"" + std::string(size - frame.size(), 'n') + "\"}";
}

TEST(SettingsMirror, GetBeforeAnyPostIsEmpty) {
  SettingsFixture f;
  const auto reply = call(f.state, "GET", "settings");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, json::object());
}

TEST(SettingsMirror, PostReplacesTheWholeObjectAndWritesItSortedAndCompact) {
  SettingsFixture f;
  ASSERT_EQ(call(f.state, "POST", "settings", R"({"z.last": 1, "a.first": {"b": [true, null]}, "m": "x"})").status,
            200);
  const std::string stored = R"({"a.first":{"b":[true,null]},"m":"x","z.last":1})";
  EXPECT_EQ(read_text(f.folder / "settings.json"), stored);
  EXPECT_EQ(server::to_compact_json(call(f.state, "GET", "settings").body), stored);
  EXPECT_FALSE(std::filesystem::exists(f.folder / "settings.json.tmp"));
  // The file is the user's own: readable by no one else.
  EXPECT_EQ(std::filesystem::status(f.folder / "settings.json").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  ASSERT_EQ(call(f.state, "POST", "settings", "{}").body, json({{"ok", true}}));
  EXPECT_EQ(f.mirror(), json::object());
  EXPECT_EQ(read_text(f.folder / "settings.json"), "{}");
}

TEST(SettingsMirror, BadBodiesLeaveMirrorAndFileAlone) {
  const std::string exact = object_of_size(kJsonBodyLimit);
  const std::string over = object_of_size(kJsonBodyLimit + 1);
  struct Case {
    const char* what;
    std::string body;
    BodyOptions options;
    int status;
    std::string code;
  };
  // The nested body is 30000 + 30000 + 6 = 60006 bytes, under the limit, so its 400 comes from the
  // depth and not the size. A body over the limit must give 413 even when its length is not
  // declared.
  const std::vector<Case> cases{
      {"array", "[1,2]", {}, 400, "bad_request"},
      {"string", "\"x\"", {}, 400, "bad_request"},
      {"not JSON", "{\"a\":", {}, 400, "bad_request"},
      {"empty", "", {}, 400, "bad_request"},
      {"read failure", "{}", {.fail = true}, 400, "bad_request"},
      {"65,537 bytes declared", over, {}, 413, "too_large"},
      {"65,537 bytes undeclared", over, {.declare_length = false}, 413, "too_large"},
      {"deeply nested", "{\"a\":" + std::string(30000, '[') + std::string(30000, ']') + "}", {}, 400, "bad_request"},
  };
  for (const auto& c : cases) {
    SettingsFixture f;
    // A known object is stored first, so a refused body that touched the mirror or the file would
    // show.
    ASSERT_EQ(call(f.state, "POST", "settings", R"({"keep":true})").status, 200);
    const auto reply = call(f.state, "POST", "settings", c.body, c.options);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.body, json({{"error", c.code}})) << c.what;
    EXPECT_EQ(f.mirror(), json({{"keep", true}})) << c.what;
    EXPECT_EQ(read_text(f.folder / "settings.json"), R"({"keep":true})") << c.what;
  }

  for (const bool declared : {true, false}) {
    SettingsFixture f;
    // The limit is inclusive: a body of exactly that size is accepted with or without a declared
    // length.
    const auto reply = call(f.state, "POST", "settings", exact, {.declare_length = declared});
    EXPECT_EQ(reply.status, 200) << declared;
    EXPECT_EQ(read_text(f.folder / "settings.json").size(), kJsonBodyLimit) << declared;
  }
}

// A tiny tmpfs fills up for real; where mounting is not allowed the writer's seam reports the full disk instead.
class FullDisk {
 public:
  explicit FullDisk(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k,mode=0700") == 0;
  }
  // A copy would unmount the same folder a second time.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk() {
    // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

TEST(SettingsMirror, FullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  SettingsFixture f;
  const auto disk = f.folder / "disk";
  // Declared after f, so the disk is unmounted before the fixture's folder is destroyed.
  FullDisk full(disk);
  f.state.settings_file = disk / "settings.json";
  ASSERT_EQ(call(f.state, "POST", "settings", R"({"old":1})").status, 200);

  // 60000 bytes fit the body limit but not the 8 KiB disk, so the failure comes from the write and
  // not from the size check.
  auto request = api_request("POST", "settings", object_of_size(60000));
  const auto reply = full.mounted() ? post_settings(request, f.state)
                                    : post_settings(request, f.state, [](const auto&, std::string_view) -> Status {
                                        return make_error("disk_full", "no space left on device");
                                      });
  EXPECT_EQ(reply.status, 507);
  EXPECT_EQ(reply.body, json({{"error", "disk_full"}}));
  EXPECT_EQ(read_text(disk / "settings.json"), R"({"old":1})");
  EXPECT_FALSE(std::filesystem::exists(disk / "settings.json.tmp"));
  EXPECT_EQ(f.mirror(), json({{"old", 1}}));
  // The checks above have already run by now; the skip marks that they ran against a simulated
  // failure.
  if (!full.mounted()) GTEST_SKIP() << "no tmpfs could be mounted; the full disk was simulated";
}

TEST(SettingsMirror, OtherWriteFailuresAnswerIo) {
  SettingsFixture f;
  // The missing folder is not created by the write, which therefore fails for a reason other than
  // space and gives 500 instead of 507.
  f.state.settings_file = f.folder / "no-such-folder" / "settings.json";
  const auto reply = call(f.state, "POST", "settings", R"({"a":1})");
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, json({{"error", "io"}}));
  EXPECT_EQ(f.mirror(), json::object());
}

TEST(SettingsMirror, DeepBodyThroughTheServerIsRefusedAndTheServerLives) {
  TempFolder folder;
  ServerState state;
  state.desktop.settings_file = folder / "settings.json";
  testing_support::TestServer server(std::move(state));
  const std::string deep = std::string(32000, '[') + std::string(32000, ']');
  // 32000 + 32000 + 6 = 64006 bytes stay under the body limit, so it is the depth that gets this
  // body refused.
  const std::string body = "{\"a\":" + deep + "}";
  testing_support::RawClient client(server.port());
  ASSERT_TRUE(client.send("POST /__desktop/settings HTTP/1.1\r\n" + server.host_header() + server.cookie_header() +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
  auto response = client.read_response();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 400);
  // A second connection shows that the server outlived the deep body, and the empty object in its
  // answer that nothing was stored.
  testing_support::RawClient next(server.port());
  ASSERT_TRUE(next.send(server.get("/__desktop/settings")));
  auto answer = next.read_response();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "{}");
}

}  // namespace
}  // namespace quilmora::desktop_api

/*
 * Checks the folder routes by sending requests and comparing the whole reply, then looking at the
 * disk, the registry or the saved file for side effects. A request names a registered folder by id
 * and a path below it by rel; the id is looked up in state.folders. The requests go through call,
 * or straight to folder_route where a test supplies its own Revealer. The fixture registers one
 * folder that exists and one that does not, so that an unknown id and a vanished folder can be
 * told apart.
 */
#include "desktop_api/folder_routes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_api/folder_registry_file.hpp"
#include "support/api_request.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::call;
using testing_support::FolderFixture;
using testing_support::kFolderId;
using testing_support::read_text;
using testing_support::write_text;

// Registered, but with no folder on disk: it leads to 409 "gone", where an id missing from the
// registry leads to 404.
const std::string kGoneId = "ffeeddccbbaa998877665544";

// Adds the second id to the base fixture's registry. Nothing creates temp/vanished, and the tests
// that need a missing folder rely on that.
struct RouteFixture : FolderFixture {
  RouteFixture() {
    state.folders.with([&](FolderRegistry& folders) { folders[kGoneId] = (temp / "vanished").native(); });
  }
};

TEST(FolderRoutes, ResolutionErrorsComeInTheirOrder) {
  RouteFixture f;
  struct Case {
    std::string method;
    std::string command;
    std::string id;
    std::string rel;
    int status;
    std::string error;
  };
  const std::string good = "a/b.jpg";
  const std::string bad = "a/../b.jpg";
  std::vector<Case> cases;
  // Five commands with five cases each give 25 requests, and the six added below make 31. Each
  // pair of faults in one request shows which check comes first.
  for (const auto& [method, command] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "list"}, {"POST", "mkdir"}, {"POST", "remove"}, {"POST", "reveal"}, {"POST", "write"}}) {
    // An unknown id wins over a bad path; a bad path wins over a vanished folder.
    cases.push_back({method, command, "unknown", bad, 404, "not_found"});
    cases.push_back({method, command, "00112233445566778899AABB", good, 404, "not_found"});  // case matters
    cases.push_back({method, command, kGoneId, bad, 400, "bad_path"});
    cases.push_back({method, command, kGoneId, good, 409, "gone"});
    cases.push_back({method, command, kFolderId, bad, 400, "bad_path"});
  }
  // Remove and write need a path, and say so before looking at the id.
  cases.push_back({"POST", "remove", "unknown", "", 400, "bad_path"});
  cases.push_back({"POST", "write", "unknown", "", 400, "bad_path"});
  // For list, mkdir and reveal an empty rel is valid and means the folder itself, so these
  // requests get as far as finding the folder gone.
  cases.push_back({"GET", "list", kGoneId, "", 409, "gone"});
  cases.push_back({"POST", "mkdir", kGoneId, "", 409, "gone"});
  cases.push_back({"POST", "reveal", kGoneId, "", 409, "gone"});
  cases.push_back({"GET", "status", "unknown", "", 404, "not_found"});

  int revealed = 0;
  // Counts the call and reports success in one expression. The count must still be 0 at the end,
  // because a refused request may not open anything.
  const Revealer reveal = [&](const std::filesystem::path&) { return ++revealed > 0; };
  for (const auto& c : cases) {
    auto request = testing_support::api_request(c.method, "folders/" + c.command + "?id=" + c.id + "&rel=" + c.rel);
    const auto reply = folder_route(c.command, request, f.state, reveal);
    const auto label = c.command + " " + c.id + " " + c.rel;
    EXPECT_EQ(reply.status, c.status) << label;
    EXPECT_EQ(reply.body, json({{"error", c.error}})) << label;
  }
  EXPECT_EQ(revealed, 0);
  // A mkdir or write that acted on "a/../b.jpg" before checking it could have left the folder "a"
  // behind.
  EXPECT_FALSE(std::filesystem::exists(f.photos / "a"));
  EXPECT_TRUE(f.live_parts().empty());
}

TEST(FolderRoutes, StatusTellsWhetherTheFolderStillExists) {
  RouteFixture f;
  EXPECT_EQ(call(f.state, "GET", "folders/status?id=" + kFolderId).body,
            json({{"exists", true}, {"id", kFolderId}, {"name", "Ảnh cưới"}, {"path", f.photos.native()}}));
  // Status answers 200 for a vanished folder, where list gives 409: its absence is the information
  // asked for. The name still comes out, as it is the last part of the registered path.
  const auto vanished = call(f.state, "GET", "folders/status?id=" + kGoneId);
  EXPECT_EQ(vanished.status, 200);
  EXPECT_EQ(vanished.body["exists"], false);
  EXPECT_EQ(vanished.body["name"], "vanished");
}

TEST(FolderRoutes, ListShowsOnlyPlainFilesInByteOrder) {
  RouteFixture f;
  // Each name tests one rule: upper and lower case sort apart, the part file is hidden, and a file
  // in a subfolder is not listed with its parent.
  for (const auto* name : {"b.jpg", "B.jpg", "a.jpg", "ảnh.jpg", "x.jpg.quilmora-part", "sub/inner.jpg"}) {
    write_text(f.photos / name, "x");
  }
  std::filesystem::create_symlink(f.photos / "a.jpg", f.photos / "link.jpg");
  std::filesystem::create_directory(f.photos / "empty-sub");
  // The byte 0xFF never occurs in UTF-8, so this name cannot be a JSON string. It has to be left
  // out without failing the whole list.
  write_text(f.photos / std::string("bad\xff.jpg"), "x");

  const auto listed = [&](const std::string& rel) {
    return call(f.state, "GET", "folders/list?id=" + kFolderId + "&rel=" + rel);
  };
  // Byte order puts "B" (0x42) before "a" (0x61) and "b" (0x62), and "ả", whose first byte is
  // 0xE1, last. Neither the link nor the folder "empty-sub" appears.
  EXPECT_EQ(listed("").body, json({{"files", {"B.jpg", "a.jpg", "b.jpg", "ảnh.jpg"}}}));
  EXPECT_EQ(listed("sub").body, json({{"files", {"inner.jpg"}}}));
  EXPECT_EQ(listed("empty-sub").body, json({{"files", json::array()}}));
  EXPECT_EQ(listed("no/such/folder").body, json({{"files", json::array()}}));
  // A missing subfolder reads as an empty list, but a file where a folder is expected is an error.
  const auto file = listed("a.jpg");
  EXPECT_EQ(file.status, 500);
  EXPECT_EQ(file.body, json({{"error", "io"}}));
}

TEST(FolderRoutes, MkdirMakesEveryMissingFolder) {
  RouteFixture f;
  EXPECT_EQ(call(f.state, "POST", "folders/mkdir?id=" + kFolderId + "&rel=2024/Tết").body, json({{"ok", true}}));
  EXPECT_TRUE(std::filesystem::is_directory(f.photos / "2024/Tết"));
  // A folder that already exists counts as success, so the request can be repeated. Without rel
  // the target is the registered folder, which exists too.
  EXPECT_EQ(call(f.state, "POST", "folders/mkdir?id=" + kFolderId + "&rel=2024").status, 200);
  EXPECT_EQ(call(f.state, "POST", "folders/mkdir?id=" + kFolderId).status, 200);
  // A plain file in the middle of the path cannot become a folder, which gives "io" and not
  // "bad_path": the path itself is well formed.
  write_text(f.photos / "file", "x");
  EXPECT_EQ(call(f.state, "POST", "folders/mkdir?id=" + kFolderId + "&rel=file/sub").body, json({{"error", "io"}}));
}

TEST(FolderRoutes, RemoveDeletesFilesOnly) {
  RouteFixture f;
  // The file is made read-only next. Unlinking needs write permission on the parent folder, not on
  // the file, so mode 0444 must not stop the removal.
  write_text(f.photos / "a/old.jpg", "x");
  ::chmod((f.photos / "a/old.jpg").c_str(), 0444);
  const auto remove = [&](const std::string& rel) {
    return call(f.state, "POST", "folders/remove?id=" + kFolderId + "&rel=" + rel);
  };
  EXPECT_EQ(remove("a/old.jpg").body, json({{"ok", true}}));
  EXPECT_FALSE(std::filesystem::exists(f.photos / "a/old.jpg"));
  // Removing what is already gone succeeds, even when its parent folder never existed, so a client
  // may send the request twice.
  EXPECT_EQ(remove("a/old.jpg").body, json({{"ok", true}}));
  EXPECT_EQ(remove("no/such/file.jpg").body, json({{"ok", true}}));
  EXPECT_EQ(remove("a").body, json({{"error", "io"}}));
  EXPECT_TRUE(std::filesystem::is_directory(f.photos / "a"));
}

TEST(FolderRoutes, ForgetRemovesTheIdAndSavesOnlyWhenItWasThere) {
  RouteFixture f;
  EXPECT_EQ(call(f.state, "POST", "folders/forget?id=unknown").body, json({{"ok", true}}));
  // The fixture has not written this file, so its absence shows that forgetting an unknown id
  // saved nothing.
  EXPECT_FALSE(std::filesystem::exists(f.state.folders_file));
  EXPECT_EQ(call(f.state, "POST", "folders/forget?id=" + kGoneId).body, json({{"ok", true}}));
  // The file holds the full remaining map, not a change to it: one entry is left after the other
  // is forgotten.
  EXPECT_EQ(read_text(f.state.folders_file), json({{kFolderId, f.photos.native()}}).dump());
  EXPECT_EQ(call(f.state, "GET", "folders/status?id=" + kGoneId).status, 404);
  EXPECT_TRUE(std::filesystem::is_directory(f.photos));
}

TEST(FolderRoutes, AFailedSaveIsAnErrorAndKeepsTheId) {
  RouteFixture f;
  // The parent folder does not exist, so the registry cannot be saved there.
  f.state.folders_file = f.temp / "no-such-folder/folders.json";
  const auto reply = call(f.state, "POST", "folders/forget?id=" + kGoneId);
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, json({{"error", "io"}}));
  // The id has to stay in memory when the save fails. Otherwise the running program and the file
  // would disagree, and the id would come back at the next load.
  EXPECT_TRUE(f.folders().contains(kGoneId));
}

TEST(FolderRoutes, RevealShowsTheResolvedPath) {
  RouteFixture f;
  std::vector<std::filesystem::path> shown;
  // Captured by reference, so that setting it to false later makes the same Revealer report
  // failure.
  bool started = true;
  const Revealer reveal = [&](const std::filesystem::path& path) {
    shown.push_back(path);
    return started;
  };
  const auto reveal_route = [&](const std::string& rel) {
    auto request = testing_support::api_request("POST", "folders/reveal?id=" + kFolderId + "&rel=" + rel);
    return folder_route("reveal", request, f.state, reveal);
  };
  EXPECT_EQ(reveal_route("").body, json({{"ok", true}}));
  // Reveal does not need the path to exist: it is resolved and handed to the Revealer as it is.
  EXPECT_EQ(reveal_route("a/not-there.jpg").body, json({{"ok", true}}));
  started = false;
  EXPECT_EQ(reveal_route("a").body, json({{"error", "io"}}));
  // The third path is recorded although that reply was an error, because the Revealer was called
  // and only then reported failure.
  EXPECT_EQ(shown, (std::vector<std::filesystem::path>{f.photos, f.photos / "a/not-there.jpg", f.photos / "a"}));
}

// A link below the folder is never followed, wherever it points; the folder's own path may hold links.
TEST(FolderRoutes, SymbolicLinksBelowTheFolderAreRefused) {
  RouteFixture f;
  const auto outside = f.temp / "outside";
  write_text(outside / "victim.txt", "keep");
  std::filesystem::create_directory_symlink(outside, f.photos / "out");
  std::filesystem::create_symlink(outside / "victim.txt", f.photos / "victim.txt");
  // This link sits at the name of the part file for p.jpg. Writing p.jpg must be refused although
  // p.jpg itself is no link.
  std::filesystem::create_symlink(outside / "victim.txt", f.photos / "p.jpg.quilmora-part");

  struct Case {
    std::string method;
    std::string command;
    std::string query;
  };
  // The links appear as a middle folder, as the last name and as the part file. In the case with
  // off=4 the offset equals the length of "keep", so a length check alone would have let the
  // append through.
  const std::vector<Case> cases = {
      {"POST", "write", "rel=out/x.jpg"},   {"POST", "write", "rel=out/new/x.jpg"},
      {"POST", "write", "rel=p.jpg"},       {"POST", "write", "rel=p.jpg&off=4"},
      {"POST", "mkdir", "rel=out/sub"},     {"POST", "mkdir", "rel=out"},
      {"GET", "list", "rel=out"},           {"POST", "remove", "rel=out/victim.txt"},
      {"POST", "remove", "rel=victim.txt"},
  };
  for (const auto& c : cases) {
    const auto reply = call(f.state, c.method, "folders/" + c.command + "?id=" + kFolderId + "&" + c.query, "data");
    EXPECT_EQ(reply.status, 400) << c.command << " " << c.query;
    EXPECT_EQ(reply.body, json({{"error", "bad_path"}})) << c.command << " " << c.query;
  }
  EXPECT_EQ(read_text(outside / "victim.txt"), "keep");
  // Comparing the complete listing also catches anything new made behind the link, such as "sub"
  // or "new".
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(outside), {}),
            std::vector<std::filesystem::path>{outside / "victim.txt"});
  EXPECT_TRUE(f.live_parts().empty());

  // The registered folder itself reached through a link is the user's choice.
  std::filesystem::create_directory_symlink(f.photos, f.temp / "photos-link");
  // Points the spare id at the link. The checks for links apply below the registered path, not to
  // that path.
  f.state.folders.with([&](FolderRegistry& folders) { folders[kGoneId] = (f.temp / "photos-link").native(); });
  write_text(f.photos / "a.jpg", "x");
  // The links planted in the folder above, among them victim.txt, are left out of the list.
  EXPECT_EQ(call(f.state, "GET", "folders/list?id=" + kGoneId).body, json({{"files", {"a.jpg"}}}));
}

}  // namespace
}  // namespace quilmora::desktop_api

/*
 * Checks file uploads that arrive in chunks. The bytes collect in a part file beside the target,
 * named with ".quilmora-part", and the part file takes the target's name when a chunk with last=1
 * is complete. Two things carry over between requests: the part file, whose length must equal the
 * next offset, and the list of unfinished part files saved in parts_file. The write helper turns a
 * Chunk into a request for the dispatcher, and one test uses a real connection instead. After each
 * kind of failure the tests check whether the part file goes or stays, and that the list agrees.
 */
#include "desktop_api/folder_write.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "desktop_api/dispatch.hpp"
#include "desktop_api/part_files.hpp"
#include "support/api_request.hpp"
#include "support/folder_fixture.hpp"
#include "support/test_server.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;
using testing_support::FolderFixture;
using testing_support::holds_pattern;
using testing_support::kFolderId;
using testing_support::PatternBody;
using testing_support::read_text;
using testing_support::write_text;

constexpr std::uint64_t kWriteMiB = 1024 * 1024;

// Describes one write request. The defaults are a first, empty, not final chunk with a truthful
// length, so each test names only what differs.
struct Chunk {
  std::string rel = "album.pdf";
  std::uint64_t off = 0;
  std::uint64_t size = 0;
  std::string last;  // the "last" query value; empty: none
  // How many bytes the body delivers before reading it fails, as when a client drops off. Unset
  // means the body is read to its end.
  std::optional<std::uint64_t> fail_after;
  // When false the request carries no length at all, and the size limit can only be noticed while
  // copying.
  bool declare_length = true;
  std::optional<std::uint64_t> declared;  // overrides the true length
};

ApiReply write(DesktopApiState& state, const Chunk& chunk) {
  ApiRequest request;
  request.method = "POST";
  request.path = "/__desktop/folders/write";
  request.query = "id=" + kFolderId + "&rel=" + chunk.rel + "&off=" + std::to_string(chunk.off);
  if (!chunk.last.empty()) request.query += "&last=" + chunk.last;
  // The pattern starts at the chunk's own offset, so correctly joined chunks form one unbroken
  // pattern. A gap, a repeat or swapped chunks then show up in holds_pattern.
  request.body = std::make_unique<PatternBody>(chunk.off, chunk.size, chunk.fail_after);
  if (chunk.declare_length) request.declared_length = chunk.declared.value_or(chunk.size);
  return dispatch_desktop_api(std::move(request), state);
}

json ok_size(std::uint64_t size) { return {{"ok", true}, {"size", size}}; }

// 0 for a file that is not there.
std::uint64_t size_of(const std::filesystem::path& file) {
  // With the error_code overload a missing file does not throw. The size returned on failure is
  // the largest value of its type, so the failure has to be checked first.
  std::error_code failure;
  const auto size = std::filesystem::file_size(file, failure);
  return failure ? 0 : size;
}

TEST(FolderWrite, SeventyMebibytesInThreeChunks) {
  FolderFixture f;
  const auto target = f.photos / "2024/album.pdf";
  const auto part = part_file_path(target.native());
  // The exact text expected in parts_file while the upload is unfinished: a JSON array with the
  // one path.
  const auto listed = json::array({part}).dump();
  struct Step {
    std::uint64_t off;
    std::uint64_t size;
    std::string last;
    std::uint64_t reply_size;
  };
  // The reply gives the total so far, not the chunk's size: 33554432, then 67108864, then 67108864
  // + 6291456 = 73400320.
  const std::vector<Step> steps = {{0, 32 * kWriteMiB, "", 33554432},
                                   {32 * kWriteMiB, 32 * kWriteMiB, "", 67108864},
                                   {64 * kWriteMiB, 6 * kWriteMiB, "1", 73400320}};
  for (const auto& step : steps) {
    const auto reply = write(f.state, {.rel = "2024/album.pdf", .off = step.off, .size = step.size, .last = step.last});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, ok_size(step.reply_size));
    // Until the last chunk the target must not exist. The part file is on the saved list from the
    // first chunk on, so that a later start can find it if the program ends in between.
    if (step.last.empty()) {
      EXPECT_EQ(size_of(part), step.reply_size);
      EXPECT_FALSE(std::filesystem::exists(target));
      EXPECT_EQ(read_text(f.state.parts_file), listed);
      // The page never sees a part file.
      EXPECT_EQ(testing_support::call(f.state, "GET", "folders/list?id=" + kFolderId + "&rel=2024").body,
                json({{"files", json::array()}}));
    }
  }
  // The final chunk renames the part file and then nothing is left to clean up, so the list is
  // empty again.
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_TRUE(holds_pattern(target, 73400320));
  EXPECT_EQ(read_text(f.state.parts_file), "[]");
  EXPECT_TRUE(f.live_parts().empty());
}

TEST(FolderWrite, AWrongOffsetLeavesThePartFileAsItWas) {
  FolderFixture f;
  const auto part = f.photos / "album.pdf.quilmora-part";
  ASSERT_EQ(write(f.state, {.size = 1000}).body, ok_size(1000));
  // With 1000 bytes stored, 999 would overlap, while 1001 and 5000 would leave a gap. Each request
  // is marked as the last, so a wrongly accepted one would also replace the target.
  for (const std::uint64_t off : {999u, 1001u, 5000u}) {
    const auto reply = write(f.state, {.off = off, .size = 10, .last = "1"});
    EXPECT_EQ(reply.status, 409) << off;
    EXPECT_EQ(reply.body, json({{"error", "offset"}})) << off;
  }
  EXPECT_TRUE(holds_pattern(part, 1000));
  EXPECT_EQ(f.live_parts(), std::set<std::string>{part.native()});
  // The refused requests cost nothing: the upload goes on from the true offset, and 1000 + 24 =
  // 1024.
  EXPECT_EQ(write(f.state, {.off = 1000, .size = 24, .last = "1"}).body, ok_size(1024));
  EXPECT_TRUE(holds_pattern(f.photos / "album.pdf", 1024));

  // Without a part file (none was started, or the next start cleaned it up) a continuing chunk has nowhere to go,
  // and makes no folders.
  EXPECT_EQ(write(f.state, {.rel = "a/b/c.jpg", .off = 7, .size = 3}).body, json({{"error", "offset"}}));
  EXPECT_FALSE(std::filesystem::exists(f.photos / "a"));
}

TEST(FolderWrite, FirstChunkMakesTheFoldersAndAnEmptyFileIsOneRequest) {
  FolderFixture f;
  // Offset 0, no bytes and last=1 in one request: the part file is created and renamed at once,
  // and the parent folders are made on the way.
  EXPECT_EQ(write(f.state, {.rel = "a/b/c.jpg", .last = "1"}).body, ok_size(0));
  EXPECT_TRUE(std::filesystem::is_directory(f.photos / "a/b"));
  EXPECT_TRUE(holds_pattern(f.photos / "a/b/c.jpg", 0));
  EXPECT_FALSE(std::filesystem::exists(f.photos / "a/b/c.jpg.quilmora-part"));
}

TEST(FolderWrite, OnlyLastEqualToOneEndsTheFile) {
  FolderFixture f;
  write_text(f.photos / "album.pdf", "the old album");
  // Every round sends offset 0 again, which starts the part file over. That is why its size stays
  // 10 and does not grow by 10 each time.
  for (const auto* last : {"true", "0", "01", "yes"}) {
    EXPECT_EQ(write(f.state, {.size = 10, .last = last}).body, ok_size(10)) << last;
    EXPECT_EQ(read_text(f.photos / "album.pdf"), "the old album") << last;
    EXPECT_TRUE(holds_pattern(f.photos / "album.pdf.quilmora-part", 10)) << last;
  }
  // Continues the part file of the last round, 10 + 5 = 15 bytes, and only now replaces the old
  // album.
  EXPECT_EQ(write(f.state, {.off = 10, .size = 5, .last = "1"}).body, ok_size(15));
  EXPECT_TRUE(holds_pattern(f.photos / "album.pdf", 15));
}

TEST(FolderWrite, ChunkSizeLimit) {
  FolderFixture f;
  // A chunk of exactly the limit is still accepted.
  EXPECT_EQ(write(f.state, {.size = kLargestChunk}).body, ok_size(kLargestChunk));

  // A declared length past the limit is refused before the body or the disk is touched.
  bool touched = false;
  // The offset matches the stored length, so the declared length is the only possible reason for a
  // refusal. The flag tells whether the body was read.
  auto request = testing_support::api_request(
      "POST", "folders/write?id=" + kFolderId + "&rel=album.pdf&off=" + std::to_string(kLargestChunk), "",
      {.touched = &touched});
  request.declared_length = kLargestChunk + 1;
  const auto refused = dispatch_desktop_api(std::move(request), f.state);
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, json({{"error", "too_large"}}));
  EXPECT_FALSE(touched);
  EXPECT_EQ(size_of(f.photos / "album.pdf.quilmora-part"), kLargestChunk);

  // Without a declared length the copy finds out, and the part file goes.
  const auto undeclared = write(f.state, {.off = kLargestChunk, .size = kLargestChunk + 1, .declare_length = false});
  // The bytes of the accepted first chunk are lost along with the part file, so the client has to
  // begin again at offset 0.
  EXPECT_EQ(undeclared.status, 413);
  EXPECT_FALSE(std::filesystem::exists(f.photos / "album.pdf.quilmora-part"));
  EXPECT_TRUE(f.live_parts().empty());
}

TEST(FolderWrite, AClientThatStopsEarlyLeavesNoPartFile) {
  struct Case {
    const char* name;
    Chunk first;
    // When set, the first chunk must succeed and this one fails, which shows that the part file
    // goes even if earlier chunks were good.
    std::optional<Chunk> second;
  };
  // The first two cases fail while reading. In the other two the body ends normally but short,
  // 1000 of 5000 bytes and 10 of 11, so only a comparison with the declared length finds it.
  // Without that check the last case would rename an incomplete file to the target.
  const std::vector<Case> cases = {
      {"first chunk cut off", {.size = 3 * kWriteMiB, .fail_after = 2 * kWriteMiB}, std::nullopt},
      {"later chunk cut off",
       {.size = 2 * kWriteMiB},
       Chunk{.off = 2 * kWriteMiB, .size = kWriteMiB, .fail_after = 1000}},
      {"body shorter than declared", {.size = 1000, .declared = 5000}, std::nullopt},
      {"final chunk shorter than declared",
       {.size = 1000},
       Chunk{.off = 1000, .size = 10, .last = "1", .declared = 11}},
  };
  for (const auto& c : cases) {
    FolderFixture f;
    auto reply = write(f.state, c.first);
    if (c.second) {
      ASSERT_EQ(reply.status, 200) << c.name;
      reply = write(f.state, *c.second);
    }
    EXPECT_EQ(reply.status, 500) << c.name;
    EXPECT_EQ(reply.body, json({{"error", "io"}})) << c.name;
    // An empty folder means that neither a part file nor a target was left.
    EXPECT_TRUE(std::filesystem::is_empty(f.photos)) << c.name;
    EXPECT_TRUE(f.live_parts().empty()) << c.name;
    EXPECT_EQ(read_text(f.state.parts_file), "[]") << c.name;
  }
}

TEST(FolderWrite, AConnectionClosedInTheBodyLeavesNoPartFile) {
  FolderFixture f;
  const auto part = f.photos / "album.pdf.quilmora-part";
  // Copied before the fixture's state is moved into the server, since f.state must not be relied
  // on afterwards.
  const auto parts_file = f.state.parts_file;
  ServerState state;
  state.desktop = std::move(f.state);
  testing_support::TestServer server(std::move(state));
  {
    testing_support::RawClient client(server.port());
    // Announces 4 MiB but sends only 512 KiB, so the server is still waiting for the rest when the
    // client's block ends.
    ASSERT_TRUE(client.send("POST /__desktop/folders/write?id=" + kFolderId + "&rel=album.pdf HTTP/1.1\r\n" +
                            server.host_header() + server.cookie_header() + "Content-Length: 4194304\r\n\r\n" +
                            std::string(512 * 1024, 'x')));
    // Waits up to 5 seconds for the bytes to reach the disk. Closing earlier could end the request
    // before a part file exists, and the test would pass without any cleanup having run.
    for (int i = 0; i < 500 && size_of(part) < 512 * 1024; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(size_of(part), 512 * 1024u);
  }
  // The server notices the closed connection on its own threads. The checks below are meaningful
  // only when no request is in flight any more.
  for (int i = 0; i < 500 && server.slots().in_flight() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(server.slots().in_flight(), 0u);
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(read_text(parts_file), "[]");
}

// A small tmpfs fills up for real. Mounting needs root (as the tests run in CI); elsewhere the case is skipped.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    // A failed mount is remembered and not reported as an error, so that the test can skip itself.
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
  }
  // A copy would unmount the same folder a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree at once, even if something still has a file open
    // on it.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

TEST(FolderWrite, AFullDiskAnswersDiskFullAndLeavesNoPartFile) {
  FolderFixture f;
  const auto disk = f.temp / "disk";
  // Declared after the fixture and therefore destroyed before it: the disk is unmounted before the
  // temporary folder around it is cleaned up.
  SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << "no tmpfs could be mounted here";
  f.state.folders.with([&](FolderRegistry& folders) { folders[kFolderId] = disk.native(); });
  // 4 MiB cannot fit on a disk of 256 KiB, so the copy fails part of the way through.
  const auto reply = write(f.state, {.size = 4 * kWriteMiB, .last = "1"});
  EXPECT_EQ(reply.status, 507);
  EXPECT_EQ(reply.body, json({{"error", "disk_full"}}));
  EXPECT_TRUE(std::filesystem::is_empty(disk));
  EXPECT_TRUE(f.live_parts().empty());
}

TEST(FolderWrite, AFailedFinalRenameKeepsThePartFileListed) {
  FolderFixture f;
  // A file cannot be renamed onto a folder, so the upload is complete and only its last step
  // fails.
  std::filesystem::create_directory(f.photos / "album.pdf");
  const auto reply = write(f.state, {.size = 100, .last = "1"});
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, json({{"error", "io"}}));
  const auto part = f.photos / "album.pdf.quilmora-part";
  // Unlike a broken upload, this part file holds all the bytes, so it is kept and stays on the
  // list.
  EXPECT_TRUE(holds_pattern(part, 100));
  EXPECT_EQ(read_text(f.state.parts_file), json::array({part.native()}).dump());
}

// A name that reaches another file is never written through: the write is refused and the file behind the link,
// outside the folder, keeps its bytes and its name.
TEST(FolderWrite, LinksAtThePartFileOrTargetLeaveTheOtherFileUntouched) {
  enum class Plant { HardLinkAsPart, SymlinkAsPart, HardLinkAsTarget };
  struct Case {
    const char* name;
    Plant plant;
    Chunk chunk;
    std::optional<Chunk> before;  // sent before the link is planted
    json error;
  };
  const json io = {{"error", "io"}};
  // In the cases without an earlier chunk the link is there from the start. The last case sends 9
  // bytes first and plants the link afterwards, so the final chunk brings the part file to 9 + 5 =
  // 14 bytes before the target is found to be a hard link.
  const std::vector<Case> cases = {
      {"hard link as part file, first chunk", Plant::HardLinkAsPart, {.size = 10, .last = "1"}, std::nullopt, io},
      // The victim's length equals the offset, so an append would have gone through.
      {"hard link as part file, later chunk", Plant::HardLinkAsPart, {.off = 9, .size = 10}, std::nullopt, io},
      {"symbolic link as part file, first chunk",
       Plant::SymlinkAsPart,
       {.size = 10, .last = "1"},
       std::nullopt,
       {{"error", "bad_path"}}},
      {"hard link as target, first chunk", Plant::HardLinkAsTarget, {.size = 10}, std::nullopt, io},
      {"hard link as target, final chunk",
       Plant::HardLinkAsTarget,
       {.off = 9, .size = 5, .last = "1"},
       Chunk{.size = 9},
       io},
  };
  for (const auto& c : cases) {
    FolderFixture f;
    const auto victim = f.temp / "outside/victim.txt";
    write_text(victim, "keep this");
    const auto part = f.photos / "album.pdf.quilmora-part";
    if (c.before) {
      ASSERT_EQ(write(f.state, *c.before).status, 200) << c.name;
    }
    const auto planted = c.plant == Plant::HardLinkAsTarget ? f.photos / "album.pdf" : part;
    if (c.plant == Plant::SymlinkAsPart) {
      std::filesystem::create_symlink(victim, planted);
    } else {
      std::filesystem::create_hard_link(victim, planted);
    }

    const auto reply = write(f.state, c.chunk);
    EXPECT_EQ(reply.body, c.error) << c.name;
    EXPECT_EQ(read_text(victim), "keep this") << c.name;
    // Reading through the planted name as well shows that it still leads to the victim and was not
    // replaced by a new file.
    EXPECT_EQ(read_text(planted), "keep this") << c.name;
    if (c.before) {
      // Like a failed rename: the whole part file stays listed for the next start.
      EXPECT_TRUE(holds_pattern(part, 14)) << c.name;
      EXPECT_EQ(f.live_parts(), std::set<std::string>{part.native()}) << c.name;
    } else {
      // The planted hard link is a second name for the victim, so its count stays 2. A symbolic
      // link adds no name, which leaves 1.
      EXPECT_EQ(std::filesystem::hard_link_count(victim), c.plant == Plant::SymlinkAsPart ? 1u : 2u) << c.name;
      EXPECT_TRUE(f.live_parts().empty()) << c.name;
      if (c.plant == Plant::HardLinkAsTarget) {
        // With a linked target even the first chunk is refused, and no part file remains from the
        // attempt.
        EXPECT_FALSE(std::filesystem::exists(part)) << c.name;
      }
    }
  }
}

TEST(FolderWrite, OffsetParsing) {
  struct Case {
    std::optional<std::string> text;
    std::optional<std::uint64_t> value;
  };
  // A missing or empty offset means 0, and one plus sign and leading zeros are allowed. The value
  // 18446744073709551616 is one past the largest; if it wrapped around it would become 0 and start
  // the file over, so it has to be refused.
  const std::vector<Case> cases = {
      {std::nullopt, 0},
      {"", 0},
      {"0", 0},
      {"+7", 7},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_write_offset(c.text), c.value) << c.text.value_or("(none)");

  // A bad offset is answered before the id or the path is looked at.
  DesktopApiState state;
  // The unknown id alone would give 404 and the empty rel "bad_path". The answer "bad_request"
  // shows that the offset is parsed before both.
  const auto reply = testing_support::call(state, "POST", "folders/write?id=unknown&rel=&off=-1");
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, json({{"error", "bad_request"}}));
}

}  // namespace
}  // namespace quilmora::desktop_api

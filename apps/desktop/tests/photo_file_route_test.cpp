// The original-file route on real files: whole reads, streamed large files, the read-ahead, content types.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "photos/photo_request.hpp"
#include "photos/prefetch.hpp"
#include "photos/routes.hpp"
#include "photos/volume_gate.hpp"
#include "support/fake_wait_clock.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::photos {
namespace {

using testing_support::eventually;
using testing_support::FolderFixture;
using testing_support::write_text;

// An id in the form the route accepts: "p_" and 24 lowercase hex digits. The same shape in
// capitals is answered 400 below.
const std::string kServedPhoto = "p_aaaaaaaaaaaaaaaaaaaaaaaa";

struct FileRouteFixture : FolderFixture {
  FileRouteFixture() { state.photos = load_photo_ledger(data, {}, {.byte_budget = 1024 * 1024 * 1024}); }

  // The size is only what the ledger is told, so a test can let it differ from the file on disk. A
  // failed ASSERT leaves this helper alone; the calling test goes on.
  void record(const std::string& id, const std::filesystem::path& path, std::uint64_t size) {
    ASSERT_TRUE(replace_photo_record(state.photos, id, Record{path.native(), StorageMode::Link, "x", size, 0}));
  }
  // Hands the query text straight to the route's function, so no server or connection takes part.
  server::Reply get(const std::string& id) { return serve_photo_file(state.photos, "id=" + id); }
};

// The whole body of a reply, in the pieces the server would send.
std::string body_of(server::Reply& reply) {
  if (auto* text = std::get_if<std::string>(&reply.body)) return *text;
  auto& stream = std::get<server::StreamBody>(reply.body);
  std::string out;
  std::vector<std::byte> chunk(256 * 1024);
  for (;;) {
    auto got = stream.reader->read(chunk);
    // A read error ends the loop just as the end of the stream does, so a broken stream shows as a
    // short body in the caller's comparison.
    if (!got || *got == 0) break;
    out.append(reinterpret_cast<const char*>(chunk.data()), *got);
  }
  return out;
}

// A sparse file of `size` bytes with a marked byte at the start, the middle and the end.
void write_sparse(const std::filesystem::path& file, std::uint64_t size) {
  const UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  // Extends the emptied file without writing data, so every byte but the marks reads as zero.
  ASSERT_EQ(::ftruncate(fd.get(), static_cast<off_t>(size)), 0);
  for (const auto at : {std::uint64_t{0}, size / 2, size - 1}) {
    // The letter depends on the offset, so a mark in the wrong place is noticed. With size 100 the
    // marks are 'A' at 0, 'Y' at 50 (50 % 26 = 24) and 'V' at 99 (99 % 26 = 21).
    const char mark = static_cast<char>('A' + at % 26);
    ASSERT_EQ(::pwrite(fd.get(), &mark, 1, static_cast<off_t>(at)), 1);
  }
}

// Whether the bytes at `at` onwards are those of the sparse file: zeros but for the marks. The marks are cleared.
bool sparse_piece(std::span<char> piece, std::uint64_t at, std::uint64_t size) {
  // The three offsets must differ, so size has to be at least 3: with 2, offset 1 would come up
  // twice and be found already cleared the second time.
  for (const auto mark : {std::uint64_t{0}, size / 2, size - 1}) {
    // Marks outside this piece belong to another one. For size 100, a piece of 20 bytes from
    // offset 40 holds only the mark at 50, at index 10.
    if (mark < at || mark >= at + piece.size()) continue;
    auto& byte = piece[mark - at];
    if (byte != static_cast<char>('A' + mark % 26)) return false;
    byte = '\0';
  }
  return std::all_of(piece.begin(), piece.end(), [](char c) { return c == '\0'; });
}

// Whether the reply's body is the sparse file's bytes; a streamed one is read in the server's pieces.
bool sends_sparse_copy(server::Reply& reply, std::uint64_t size) {
  if (auto* whole = std::get_if<std::string>(&reply.body))
    return whole->size() == size && sparse_piece(*whole, 0, size);
  auto& stream = std::get<server::StreamBody>(reply.body);
  // The announced length must be right before a byte is read.
  if (stream.length != size) return false;
  std::vector<char> chunk(256 * 1024);
  std::uint64_t at = 0;
  for (;;) {
    auto got = stream.reader->read(std::as_writable_bytes(std::span(chunk)));
    if (!got) return false;
    if (*got == 0) break;
    if (!sparse_piece(std::span(chunk).first(*got), at, size)) return false;
    // A read may fill less than the chunk, so the offset moves by what came, which keeps the marks
    // of the next piece in place.
    at += *got;
  }
  // Catches a stream that ends early, whose pieces were all correct as far as they went.
  return at == size;
}

TEST(PhotoFileRoute, LargeOriginalsAreReadWholeUpToTheThresholdAndStreamedPastIt) {
  FileRouteFixture f;
  const auto budget = f.state.photos.volume_gate->budget();
  struct Case {
    std::string id;
    std::uint64_t size;
    std::uint64_t recorded;
    bool whole;
  };
  // The threshold itself is still read whole; one byte more is streamed.
  const std::vector<Case> cases{
      {"p_000000000000000000000001", kWholeReadThreshold, kWholeReadThreshold, true},
      {"p_000000000000000000000002", kWholeReadThreshold + 1, kWholeReadThreshold + 1, false},
      // Recorded small, grown on disk past what is read whole: streamed all the same.
      {"p_000000000000000000000003", kWholeReadThreshold + 1, 10, false},
  };
  for (const auto& c : cases) {
    const auto file = f.photos / (c.id + ".jpg");
    write_sparse(file, c.size);
    f.record(c.id, file, c.recorded);
    auto reply = f.get(c.id);
    ASSERT_EQ(reply.status, 200) << c.id;
    // Read whole, the bytes go out as they are; past the threshold the file is streamed from disk.
    EXPECT_EQ(std::holds_alternative<std::string>(reply.body), c.whole) << c.id;
    // A whole read keeps its reservation until the body is dropped.
    EXPECT_EQ(budget->in_flight(), c.whole ? c.recorded : 0) << c.id;
    EXPECT_TRUE(sends_sparse_copy(reply, c.size)) << c.id;
    // Dropping the reply destroys its body, and with it the reservation of a whole read. Without
    // this the next check would still see the bytes in flight.
    reply = {};
    EXPECT_EQ(budget->in_flight(), 0u) << c.id;
    std::filesystem::remove(file);
  }
}

TEST(PhotoFileRoute, ContentTypesAndRefusals) {
  FileRouteFixture f;
  struct Case {
    std::string name;
    std::string type;
  };
  // The extension counts in either letter case. An extension without a known type, no extension,
  // and a name that is nothing but ".png" all fall back to plain bytes.
  const std::vector<Case> cases{{"a.PNG", "image/png"},
                                {"b.jpeg", "image/jpeg"},
                                {"c.JPG", "image/jpeg"},
                                {"d.webp", "image/webp"},
                                {"e.tif", "application/octet-stream"},
                                {"noext", "application/octet-stream"},
                                {".png", "application/octet-stream"}};
  int n = 0;
  for (const auto& c : cases) {
    // One digit completes the id, which works for up to ten rows; an eleventh would make the id
    // too long.
    const auto id = "p_00000000000000000000000" + std::to_string(n++);
    write_text(f.photos / c.name, c.name);
    f.record(id, f.photos / c.name, c.name.size());
    auto reply = f.get(id);
    EXPECT_EQ(reply.header("Content-Type"), c.type) << c.name;
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    EXPECT_EQ(body_of(reply), c.name);
  }
  // A folder with a photo's name: the route must look at what the path is, not at its extension.
  ASSERT_TRUE(create_folders(f.photos / "folder.jpg"));
  f.record(kServedPhoto, f.photos / "folder.jpg", 0);
  EXPECT_EQ(f.get(kServedPhoto).status, 404);
  f.record(kServedPhoto, f.photos / "gone.jpg", 5);
  EXPECT_EQ(f.get(kServedPhoto).status, 404);
  // A well-formed id that the ledger lacks is 404, while a missing or malformed id is 400.
  EXPECT_EQ(f.get("p_ffffffffffffffffffffffff").status, 404);
  EXPECT_EQ(serve_photo_file(f.state.photos, "").status, 400);
  EXPECT_EQ(serve_photo_file(f.state.photos, "id=p_AAAAAAAAAAAAAAAAAAAAAAAA").status, 400);
  EXPECT_EQ(f.state.photos.volume_gate->budget()->in_flight(), 0u) << "failed reads give their bytes back";
}

TEST(PhotoFileRoute, AReadAheadPhotoIsAnsweredWithoutTheDiskOnce) {
  FileRouteFixture f;
  // Atomic because the read-ahead runs on worker threads while the test polls the count.
  std::atomic<int> reads{0};
  auto gate = std::make_shared<VolumeGate>(
      [&](const std::filesystem::path& path) {
        auto bytes = read_whole_file(path);
        // Counted after the read, so a count of 1 means the bytes are in memory and the file may
        // be removed.
        ++reads;
        return bytes;
      },
      std::make_shared<ReadBudget>(1024 * 1024));
  f.state.photos.volume_gate = gate;
  // The cache and the route share one gate, so a read by either would be counted here.
  f.state.photos.prefetch = make_prefetch_cache(gate, {.byte_budget = 1024 * 1024});
  const auto file = f.photos / "a.jpg";
  write_text(file, "original");
  f.record(kServedPhoto, file, 8);
  const std::vector<std::string> ids{kServedPhoto};
  ASSERT_EQ(plan_prefetch(*f.state.photos.prefetch, ids, original_finder(f.state.photos)), 1u);
  ASSERT_TRUE(eventually([&] { return reads == 1; }));
  // With the file gone, a 200 can only come from the bytes read ahead.
  std::filesystem::remove(file);
  auto reply = f.get(kServedPhoto);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(body_of(reply), "original");
  EXPECT_EQ(f.get(kServedPhoto).status, 404) << "a second request reads the disk";
  // The gate's reader refers to the local counter, which is destroyed before the fixture that
  // holds the gate and the cache. The workers must therefore have ended before the test returns.
  shutdown_prefetch(*f.state.photos.prefetch);
  EXPECT_TRUE(wait_for_prefetch_workers(*f.state.photos.prefetch, std::chrono::seconds(20)));
}

}  // namespace
}  // namespace quilmora::photos

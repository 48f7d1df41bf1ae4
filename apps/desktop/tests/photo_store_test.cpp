// Storing originals: chunked uploads into the library folder and registration of the page's files, on real files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "photos/ledger_files.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_request.hpp"
#include "photos/register.hpp"
#include "photos/store_routes.hpp"
#include "support/api_request.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;
using testing_support::BodyOptions;
using testing_support::call;
using testing_support::FolderFixture;
using testing_support::kFolderId;
using testing_support::read_text;
using testing_support::write_text;

// The first two hex digits after "p_" name the subfolder a copy goes into, so these ids land in
// "3f", "bb" and "cc". The expected paths below are built on that.
const std::string kStoredA = "p_3faaaaaaaaaaaaaaaaaaaaaa";
const std::string kStoredB = "p_bbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kStoredC = "p_cccccccccccccccccccccccc";

// Takes ordered_body when it is set and falls back to body otherwise. The tests compare the dumped
// text, so key order and spacing count as well as the values.
std::string store_reply_text(const desktop_api::ApiReply& reply) {
  return reply.ordered_body ? reply.ordered_body->dump() : reply.body.dump();
}

// Blocks of 1 MiB, each of its own byte, after a random start: a chunk written at the wrong place shows.
std::string patterned_bytes(std::size_t size, unsigned seed) {
  // A fixed seed makes the bytes repeatable: the same size and seed give the same string, so a
  // test can build the expected content again instead of keeping it.
  std::mt19937 random(seed);
  std::string bytes;
  bytes.reserve(size);
  for (int i = 0; i < 64 && bytes.size() < size; ++i) bytes.push_back(static_cast<char>(random()));
  // The 64-byte start shifts the blocks off the 1 MiB grid, so a 32 MiB chunk boundary falls
  // inside a block. Since 37 is odd, the byte values repeat after 256 blocks; the 100 blocks of a
  // 100 MiB original all differ.
  for (unsigned block = 0; bytes.size() < size; ++block) {
    // The last block is cut to what is left, so the result has exactly `size` bytes.
    bytes.append(std::min<std::size_t>(1024 * 1024, size - bytes.size()), static_cast<char>(block * 37 + seed));
  }
  return bytes;
}

// Whether the file holds exactly `bytes`, without printing either when it does not.
bool file_holds(const std::filesystem::path& file, const std::string& bytes) {
  std::error_code error;
  // The error_code overload keeps a missing file from throwing; it becomes a plain false. The size
  // check also means the read below asks for exactly as many bytes as the file should hold.
  if (std::filesystem::file_size(file, error) != bytes.size() || error) return false;
  std::ifstream in(file, std::ios::binary);
  std::string read(bytes.size(), '\0');
  in.read(read.data(), static_cast<std::streamsize>(read.size()));
  // A short read sets the stream's fail bit, so a file that shrank after the size check gives
  // false instead of a comparison with zero padding.
  return in && read == bytes;
}

// Gives -1 when the file cannot be read by stat, a value that none of the times set in these tests
// can equal.
std::int64_t stored_mtime_ms(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? unix_ms(info.st_mtim) : -1;
}

void set_stored_mtime_ms(const std::filesystem::path& file, std::int64_t ms) {
  // UTIME_OMIT leaves the access time alone. The milliseconds are split into seconds and
  // nanoseconds: 1'600'000'000'500 becomes 1'600'000'000 s and 500'000'000 ns. The remainder must
  // not be negative, so times before 1970 work only in whole seconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {ms / 1000, (ms % 1000) * 1'000'000}};
  // A failed ASSERT returns from this helper alone; the calling test is marked failed but runs on.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Stands in for the page: the ledger asks the lambda below for the path behind a slot, and a test
// scripts the answers in page_files before it registers items.
struct StoreFixture : FolderFixture {
  // One entry per lookup call, holding the slots in the order asked. An unchanged count proves
  // that a request was answered without asking the page.
  std::vector<std::vector<std::uint32_t>> lookups;
  // Slot to answer; slots without one are "no_path".
  std::map<std::uint32_t, Result<std::string>> page_files;

  StoreFixture() {
    // The lambda captures `this`, so the fixture has to stay where it was built; a copy or move
    // would leave the ledger writing to the old object.
    state.photos = load_photo_ledger(
        data,
        [this](std::span<const std::uint32_t> slots) {
          lookups.emplace_back(slots.begin(), slots.end());
          std::vector<Result<std::string>> answers;
          for (const auto slot : slots) {
            const auto found = page_files.find(slot);
            // Both arms of the conditional need one type, so the error is wrapped in a Result
            // before it meets the stored answer.
            answers.push_back(found == page_files.end() ? Result<std::string>(make_error("no_path")) : found->second);
          }
          return answers;
        },
        {});
  }
  // Replaces the whole settings object, so a test that needs two settings has to pass both in one
  // call; a second call drops the first one's keys.
  void set_settings(json settings) {
    state.settings.with([&](json& mirror) { mirror = std::move(settings); });
  }
  desktop_api::ApiReply put(const std::string& query, std::string body, BodyOptions options = {}) {
    return call(state, "POST", "photos/put?" + query, std::move(body), options);
  }
  desktop_api::ApiReply register_items(std::vector<json> items) {
    json body = json::object();
    body["items"] = std::move(items);
    return call(state, "POST", "photos/register", body.dump());
  }
  std::optional<Record> record(const std::string& id) { return find_photo(state.photos, id); }
  // Where copies go while the settings name no library folder. Once storage.libraryFolder is set,
  // they go to the registered folder instead.
  std::filesystem::path library() { return data / "anh-goc"; }
};

// The defaults suit items whose time and name do not matter. A lastModified of 0 means the time is
// unknown: the file is then matched without comparing times.
json item(const std::string& id, std::uint32_t slot, std::uint64_t size, std::int64_t last_modified = 0,
          std::string name = "IMG_0001.JPG") {
  return {{"id", id}, {"slot", slot}, {"size", size}, {"lastModified", last_modified}, {"name", std::move(name)}};
}

TEST(PhotoPut, ChunksOfThirtyTwoMiBGiveTheRunningSizesAndStoreACopy) {
  StoreFixture f;
  constexpr std::size_t kChunk = 33'554'432;
  // 104'857'600 is three chunks of 33'554'432 plus 4'194'304, so the loop sends four requests and
  // the last one is short.
  const auto original = patterned_bytes(104'857'600, 1);
  const auto query = "id=" + kStoredA + "&ext=JPG";
  std::vector<std::string> replies;
  for (std::size_t off = 0; off < original.size(); off += kChunk) {
    // True for the first offset whose chunk reaches the end: 100'663'296 + 33'554'432 passes
    // 104'857'600. Only that request carries last=1 and the name, percent-encoded as UTF-8; substr
    // cuts its body to the bytes that remain.
    const bool last = off + kChunk >= original.size();
    replies.push_back(store_reply_text(
        f.put(query + "&off=" + std::to_string(off) + (last ? "&last=1&name=C%C6%B0%E1%BB%9Bi.JPG" : ""),
              original.substr(off, kChunk))));
  }
  // Each reply gives the total stored so far, not the size of the chunk, so a client can use it as
  // its next offset.
  EXPECT_EQ(replies, (std::vector<std::string>{R"({"ok":true,"size":33554432})", R"({"ok":true,"size":67108864})",
                                               R"({"ok":true,"size":100663296})", R"({"ok":true,"size":104857600})"}));
  // The extension came as "JPG" and is stored in lower case, while the original name in the record
  // keeps its capitals.
  const auto target = f.library() / "3f" / (kStoredA + ".jpg");
  EXPECT_TRUE(file_holds(target, original));
  const auto record = f.record(kStoredA);
  ASSERT_TRUE(record);
  // The recorded time is the one the finished file has on disk, so a later comparison of the two
  // finds no change.
  EXPECT_EQ(*record, (Record{target.native(), StorageMode::Copy, "Cưới.JPG", 104'857'600, stored_mtime_ms(target)}));
  EXPECT_TRUE(f.live_parts().empty());
  // The part file sits beside its target under the target's name plus a suffix; it must be gone
  // once the last chunk is in.
  EXPECT_FALSE(std::filesystem::exists(target.native() + ".quilmora-part"));
  EXPECT_NE(read_text(f.data / "photos.json").find("\"mode\":\"copy\""), std::string::npos);
}

TEST(PhotoPut, OffsetsThatDoNotMeetThePartFileAreRefusedAndLeaveItAsItWas) {
  StoreFixture f;
  const auto part = (f.library() / "3f" / (kStoredA + ".png")).native() + ".quilmora-part";
  // With no part file yet the expected offset is 0, so a chunk at 5 has nothing to follow. The
  // second call repeats the request to check the status, which also shows that the refusal left no
  // state behind.
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredA + "&ext=png&off=5", "xyz")), R"({"error":"offset"})");
  EXPECT_EQ(f.put("id=" + kStoredA + "&ext=png&off=5", "xyz").status, 409);

  const auto first = patterned_bytes(20'000'000, 2);
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredA + "&ext=png", first)), R"({"ok":true,"size":20000000})");
  // The part holds 20'000'000 bytes; writing at 33'554'432 would leave a hole, so the chunk is
  // refused although it lies beyond the present end.
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredA + "&ext=png&off=33554432", "more")), R"({"error":"offset"})");
  EXPECT_TRUE(file_holds(part, first));
  // The part stays listed as live after the refusal, since the upload can still go on from its
  // real length.
  EXPECT_EQ(f.live_parts(), (std::set<std::string>{part}));
  // The same chunk again at the right offset goes on.
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredA + "&ext=png&off=20000000&last=1", "tail")),
            R"({"ok":true,"size":20000004})");
  EXPECT_FALSE(f.record(kStoredA)->name.empty());
  // Without a name in the query, the id and extension serve as the name.
  EXPECT_EQ(f.record(kStoredA)->name, kStoredA + ".png") << "no name given";
}

TEST(PhotoPut, QueryExtensionsEmptyFilesAndTheChunkLimit) {
  StoreFixture f;
  struct Case {
    std::string query;
    int status;
  };
  // Each query breaks one rule: an extension outside the accepted set or empty, a capital in the
  // id, no id, and offsets that are not plain numbers. "%2B" decodes to a lone "+" without digits,
  // and 18446744073709551616 is 2^64, one more than 64 bits hold.
  for (const auto& c : std::vector<Case>{{"id=" + kStoredA + "&ext=tif&last=1", 400},
                                         {"id=" + kStoredA + "&ext=&last=1", 400},
                                         {"id=P_3faaaaaaaaaaaaaaaaaaaaaa&ext=jpg", 400},
                                         {"ext=jpg", 400},
                                         {"id=" + kStoredA + "&ext=jpg&off=-1", 400},
                                         {"id=" + kStoredA + "&ext=jpg&off=%2B", 400},
                                         {"id=" + kStoredA + "&ext=jpg&off=18446744073709551616", 400}}) {
    EXPECT_EQ(f.put(c.query, "").status, c.status) << c.query;
  }
  // An empty original is one request.
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredB + "&ext=JPEG&off=&last=1", "")), R"({"ok":true,"size":0})");
  // An empty `off` counted as 0 here, and "JPEG" became "jpeg", not "jpg": the extension is put in
  // lower case but otherwise kept.
  EXPECT_EQ(f.record(kStoredB)->path, (f.library() / "bb" / (kStoredB + ".jpeg")).native());
  EXPECT_EQ(f.record(kStoredB)->size, 0u);

  // Exactly 67'108'864 bytes still pass; the limit itself is allowed and one byte more is not. The
  // query's "%2B0" decodes to "+0", which is read as offset 0.
  const std::string limit(kPutChunkLimit, 'x');
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredC + "&ext=webp&off=%2B0", limit)), R"({"ok":true,"size":67108864})");
  // Without a declared length the excess shows only while the body is being read, so the reader
  // must have been touched; the answer is the same 413 either way.
  for (const bool declared : {true, false}) {
    bool touched = false;
    const auto reply = f.put("id=" + kStoredC + "&ext=webp", limit + "y",
                             BodyOptions{.declare_length = declared, .touched = &touched});
    EXPECT_EQ(store_reply_text(reply), R"({"error":"too_large"})") << declared;
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(touched, !declared) << "a declared length is refused before a byte is read";
  }
  // A bad query with a large body is still 400.
  EXPECT_EQ(f.put("id=" + kStoredC + "&ext=tif", limit + "y").status, 400);
}

TEST(PhotoPut, AClientThatStopsMidChunkLeavesNoPartFile) {
  StoreFixture f;
  const auto part = (f.library() / "cc" / (kStoredC + ".jpg")).native() + ".quilmora-part";
  ASSERT_EQ(f.put("id=" + kStoredC + "&ext=jpg", "first").status, 200);
  ASSERT_TRUE(std::filesystem::exists(part));
  // The body fails partway through the second chunk. The whole part goes, the five good bytes of
  // the first chunk included, so the client has to begin again at offset 0.
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredC + "&ext=jpg&off=5", "second", BodyOptions{.fail = true})),
            R"({"error":"io"})");
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_TRUE(f.live_parts().empty());
  // The list of live parts is also kept on disk and has to empty together with the one in memory.
  EXPECT_EQ(read_text(f.data / "folder-parts.json"), "[]");

  // A body shorter than it said.
  auto request = testing_support::api_request("POST", "photos/put?id=" + kStoredC + "&ext=jpg", "short");
  // Five bytes arrive where 100 were promised. Taking them as a complete chunk would store a
  // cut-off photo, so the request fails and its part is removed.
  request.declared_length = 100;
  EXPECT_EQ(desktop_api::dispatch_desktop_api(std::move(request), f.state).status, 500);
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_TRUE(f.live_parts().empty());
  EXPECT_FALSE(f.record(kStoredC));
}

TEST(PhotoPut, ALibraryFolderChangedMidUploadRefusesTheNextChunk) {
  StoreFixture f;
  ASSERT_EQ(f.put("id=" + kStoredA + "&ext=jpg", "first").status, 200);
  // The target path is worked out from the settings on each request. The five bytes already sent
  // lie in the old folder, so in the new one offset 5 meets no part file.
  f.set_settings({{"storage.libraryFolder", kFolderId}});
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredA + "&ext=jpg&off=5&last=1", "x")), R"({"error":"offset"})");
  // Starting over at offset 0 works, and the finished file lies in the newly chosen folder.
  EXPECT_EQ(store_reply_text(f.put("id=" + kStoredA + "&ext=jpg&last=1", "whole")), R"({"ok":true,"size":5})");
  EXPECT_EQ(f.record(kStoredA)->path, (f.photos / "3f" / (kStoredA + ".jpg")).native());
}

// A bulk import: many originals at once, several of them the same photo (identical files give the same id).
TEST(PhotoPut, ManyUploadsAtOnceAllStoreWholeFilesEvenForTheSamePhoto) {
  StoreFixture f;
  // 8 threads of 40 uploads make 320 requests over 24 ids, so each photo is uploaded 13 or 14
  // times.
  constexpr int kThreads = 8;
  constexpr int kPerThread = 40;
  std::vector<std::string> ids;
  for (int i = 0; i < 24; ++i) {
    // A shared first pair of hex digits puts many copies in one subfolder.
    char id[32];
    // i % 3 gives three subfolders with eight ids each, and the last 22 digits keep the ids apart:
    // 17 gives "p_02" followed by 20 zeros and "11". The result is 26 characters plus the
    // terminator, within the buffer.
    std::snprintf(id, sizeof id, "p_%02x%022x", i % 3, i);
    ids.emplace_back(id);
  }
  // Size and content both follow from the index, from 20'000 bytes for 0 up to 42'931 for 23, so a
  // file mixed from two photos fails the comparison.
  const auto bytes_of = [](std::size_t index) { return patterned_bytes(20'000 + index * 997, index + 1); };
  // One list per thread, made before the threads start, so each writes to its own without a lock.
  std::vector<std::vector<std::string>> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int n = 0; n < kPerThread; ++n) {
        // Threads 0, 3 and 6 start at 0, 120 and 240, all multiples of 24, so they go through the
        // same ids in step and often upload the same photo at the same moment.
        const auto index = static_cast<std::size_t>(t * kPerThread + n) % ids.size();
        const auto reply = f.put("id=" + ids[index] + "&ext=jpg&last=1&name=a.jpg", bytes_of(index));
        if (reply.status != 200) failures[t].push_back(ids[index] + " " + store_reply_text(reply));
      }
    });
  }
  // The failures and the ledger are read after the join, when nothing writes to them any more.
  for (auto& thread : threads) thread.join();
  for (const auto& failed : failures) EXPECT_EQ(failed, std::vector<std::string>{});
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto record = f.record(ids[i]);
    ASSERT_TRUE(record) << ids[i];
    EXPECT_TRUE(file_holds(record->path, bytes_of(i))) << ids[i];
    EXPECT_EQ(record->size, bytes_of(i).size());
  }
  EXPECT_TRUE(f.live_parts().empty());
}

TEST(PhotoRegister, RequestItemsAreCheckedWhole) {
  StoreFixture f;
  // A valid item; the cases change or drop one key at a time, so a refusal can be traced to that
  // key.
  const json ok = item(kStoredA, 0, 1);
  struct Case {
    std::string label;
    json body;
    int status;
  };
  auto with = [&](const char* key, json value) {
    auto changed = ok;
    changed[key] = std::move(value);
    return json({{"items", {changed}}});
  };
  auto without = [&](const char* key) {
    auto changed = ok;
    changed.erase(key);
    return json({{"items", {changed}}});
  };
  // Slots run from 0 to 10'000'000 inclusive. One bad item refuses the whole request, but a
  // missing name or an unreadable time does not. The accepted cases give 200 although the page
  // knows no path: a photo that cannot be stored is a result, not an error.
  const std::vector<Case> cases{
      {"no items", json::object(), 400},
      {"items not an array", {{"items", ok}}, 400},
      {"an item not an object", {{"items", {ok, 5}}}, 400},
      {"slot past the table", with("slot", 10'000'001), 400},
      {"negative slot", with("slot", -1), 400},
      {"fractional slot", with("slot", 1.5), 400},
      {"no slot", without("slot"), 400},
      {"negative size", with("size", -3), 400},
      {"upper-case id", with("id", "p_3FAAAAAAAAAAAAAAAAAAAAAA"), 400},
      {"largest slot", with("slot", 10'000'000), 200},
      {"no name, no time", without("name"), 200},
      {"time as text", with("lastModified", "yesterday"), 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(f.state, "POST", "photos/register", c.body.dump()).status, c.status) << c.label;
  }
  EXPECT_EQ(store_reply_text(f.register_items({})), R"({"results":[]})");
  EXPECT_EQ(f.register_items(std::vector<json>(kMaxRegisterItems, ok)).status, 200);
  EXPECT_EQ(store_reply_text(f.register_items(std::vector<json>(kMaxRegisterItems + 1, ok))),
            R"({"error":"too_large"})");

  // Times that do not fit are brought into range instead of being refused: -7.9 loses its fraction
  // towards zero, while 1e300 and 2^64 - 1 stop at INT64_MAX.
  const auto parsed = parse_register_items(json::parse(
      R"([{"id":")" + kStoredA + R"(","slot":3,"size":9,"lastModified":1.5e12},{"id":")" + kStoredA +
      R"(","slot":3,"size":9,"lastModified":-7.9},{"id":")" + kStoredA +
      R"(","slot":3,"size":9,"lastModified":1e300},{"id":")" + kStoredA +
      R"(","slot":3,"size":9,"lastModified":18446744073709551615,"name":")" + std::string(300, 'a') + "\"}]"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)[0].last_modified, 1'500'000'000'000);
  EXPECT_EQ((*parsed)[1].last_modified, -7);
  EXPECT_EQ((*parsed)[2].last_modified, INT64_MAX);
  EXPECT_EQ((*parsed)[3].last_modified, INT64_MAX);
  // The 300-letter name is cut to 255.
  EXPECT_EQ((*parsed)[3].name.size(), 255u);
  // The cut counts characters, not bytes: "Ả" takes several bytes in UTF-8, and a cut after four
  // bytes would not give "Ảnh ".
  EXPECT_EQ(first_characters("Ảnh cưới", 4), "Ảnh ");
}

TEST(PhotoRegister, LinksTheFileThePageReadAndAnswersTheRestNone) {
  StoreFixture f;
  const auto photo = f.photos / "IMG_0001.JPG";
  write_text(photo, "jpeg bytes");
  set_stored_mtime_ms(photo, 1'700'000'000'000);
  // A name that is nothing but ".jpg" has no extension, so it is refused like the .tif file.
  write_text(f.photos / ".jpg", "jpeg bytes");
  write_text(f.photos / "notes.tif", "jpeg bytes");
  // Recorded, a path that is not UTF-8 could only be stored altered, naming another file.
  const auto odd = f.photos / "\xff\xfe" / "a.jpg";
  write_text(odd, "jpeg bytes");
  f.page_files = {{1, photo.native()},
                  {2, photo.native()},
                  {3, photo.native()},
                  {4, (f.photos / ".jpg").native()},
                  {5, (f.photos / "notes.tif").native()},
                  {6, (f.photos).native()},
                  {7, photo.native()},
                  {8, odd.native()}};
  // The file was modified at 1'700'000'000'000. kStoredA's time is 2'000 ms later and still
  // matches; kStoredB's is 2'001 ms later and does not. kStoredC gives 11 bytes for a file of 10.
  // Slot 7 passes lastModified 0, which skips the time check.
  const auto reply = f.register_items(
      {item(kStoredA, 1, 10, 1'700'000'002'000), item(kStoredA, 9, 10), item(kStoredB, 2, 10, 1'700'000'002'001),
       item(kStoredC, 3, 11), item("p_" + std::string(24, '4'), 4, 10), item("p_" + std::string(24, '5'), 5, 10),
       item("p_" + std::string(24, '6'), 6, 10), item("p_" + std::string(24, '7'), 7, 10, 0),
       item("p_" + std::string(24, '8'), 8, 10)});
  EXPECT_EQ(store_reply_text(reply), R"({"results":[{"id":")" + kStoredA + R"(","stored":"link"},{"id":")" + kStoredA +
                                         R"(","stored":"link"},{"id":")" + kStoredB + R"(","stored":"none"},{"id":")" +
                                         kStoredC +
                                         R"(","stored":"none"},{"id":"p_444444444444444444444444","stored":"none"},)"
                                         R"({"id":"p_555555555555555555555555","stored":"none"},)"
                                         R"({"id":"p_666666666666666666666666","stored":"none"},)"
                                         R"({"id":"p_777777777777777777777777","stored":"link"},)"
                                         R"({"id":"p_888888888888888888888888","stored":"none"}]})");
  // One id twice is one slot of one lookup.
  ASSERT_EQ(f.lookups.size(), 1u);
  // Slot 9 came with the second item for kStoredA and is not asked for; the answer for slot 1
  // serves both.
  EXPECT_EQ(f.lookups[0], (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The record takes its time from the file on disk, not the page's value, which was two seconds
  // later, and its name from the item.
  EXPECT_EQ(*f.record(kStoredA), (Record{photo.native(), StorageMode::Link, "IMG_0001.JPG", 10, 1'700'000'000'000}));
  EXPECT_FALSE(f.record(kStoredB)) << "2,001 ms off";

  // Registered and unchanged in size: answered from the ledger, without a lookup or a save.
  std::filesystem::remove(f.data / "photos.json");
  // Copy mode is now on, yet the reply below still says "link": the setting applies to photos that
  // are not yet recorded and does not convert existing ones.
  f.set_settings({{"storage.originals", "copy"}});
  EXPECT_EQ(store_reply_text(f.register_items({item(kStoredA, 1, 10)})),
            R"({"results":[{"id":")" + kStoredA + R"(","stored":"link"}]})");
  EXPECT_EQ(f.lookups.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(f.data / "photos.json"));
}

TEST(PhotoRegister, PageTroubleIsAskedOnceMoreAndThenAnsweredNone) {
  StoreFixture f;
  const auto photo = f.photos / "a.jpg";
  write_text(photo, "12345");
  int calls = 0;
  // Replaces the fixture's scripted page. Answers are chosen by slot number, not position, so the
  // function also works if the second call asks for fewer slots.
  f.state.photos.lookup_paths = [&](std::span<const std::uint32_t> slots) {
    ++calls;
    std::vector<Result<std::string>> answers;
    for (const auto slot : slots) {
      // Slot 1 gets a different error the second time and slot 3 times out twice, so both end as
      // "none". Slot 4 times out once and then has a path, which makes the retry worthwhile.
      if (slot == 1) answers.push_back(make_error(calls == 1 ? "page_unavailable" : "no_path"));
      if (slot == 2) answers.push_back(make_error("no_path"));
      if (slot == 3) answers.push_back(make_error("timed_out"));
      if (slot == 4) answers.push_back(calls == 1 ? Result<std::string>(make_error("timed_out")) : photo.native());
    }
    return answers;
  };
  EXPECT_EQ(store_reply_text(f.register_items({item(kStoredA, 1, 5), item(kStoredB, 2, 5), item(kStoredC, 3, 5),
                                               item("p_" + std::string(24, '4'), 4, 5)})),
            R"({"results":[{"id":")" + kStoredA + R"(","stored":"none"},{"id":")" + kStoredB +
                R"(","stored":"none"},{"id":")" + kStoredC +
                R"(","stored":"none"},{"id":"p_444444444444444444444444","stored":"link"}]})");
  EXPECT_EQ(calls, 2) << "one retry, never a third call";
}

TEST(PhotoRegister, CopyModePlacesTheCopyWithTheSourcesTime) {
  StoreFixture f;
  f.set_settings({{"storage.originals", "copy"}});
  const auto photo = f.photos / "IMG_0002.JPEG";
  write_text(photo, "jpeg bytes");
  set_stored_mtime_ms(photo, 1'600'000'000'000);
  f.page_files = {{0, photo.native()}};
  // The page's time is 500 ms off the file's, within the allowed difference, so the copy goes
  // ahead.
  EXPECT_EQ(store_reply_text(f.register_items({item(kStoredA, 0, 10, 1'600'000'000'500)})),
            R"({"results":[{"id":")" + kStoredA + R"(","stored":"copy"}]})");
  const auto copy = f.library() / "3f" / (kStoredA + ".jpeg");
  EXPECT_EQ(read_text(copy), "jpeg bytes");
  // The copy carries the source's modification time, and the record agrees with it. A copy stamped
  // with the time of copying would lose when the photo was last changed.
  EXPECT_EQ(stored_mtime_ms(copy), 1'600'000'000'000);
  EXPECT_EQ(*f.record(kStoredA), (Record{copy.native(), StorageMode::Copy, "IMG_0001.JPG", 10, 1'600'000'000'000}));
  EXPECT_TRUE(f.live_parts().empty());
  EXPECT_EQ(read_text(photo), "jpeg bytes") << "the user's file stays";
}

TEST(PhotoRegister, AFullDiskAtTheThirdCopyStoresNothing) {
  StoreFixture f;
  // The sources are written outside this folder, so the copies are what fills the small disk.
  const auto disk = f.photos / "disk";
  ASSERT_TRUE(create_folders(disk));
  // Mounting needs privileges, so without them the test is skipped rather than failed.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    std::filesystem::path at;
    // Destroyed before the fixture, which was declared earlier, so the disk is detached first.
    // MNT_DETACH works even while something still has a file open there.
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  // Points the registered folder at the small disk; the data folder stays elsewhere, so a missing
  // photos.json cannot be blamed on lack of space.
  f.state.folders.with([&](FolderRegistry& folders) { folders[kFolderId] = disk.native(); });
  f.set_settings({{"storage.originals", "copy"}, {"storage.libraryFolder", kFolderId}});
  std::vector<json> items;
  // Three copies of 24 KiB need 72 KiB, and the disk holds 64: two fit and the third does not.
  for (std::uint32_t i = 0; i < 3; ++i) {
    const auto photo = f.photos / ("p" + std::to_string(i) + ".jpg");
    write_text(photo, std::string(24 * 1024, static_cast<char>('a' + i)));
    f.page_files.insert_or_assign(i, photo.native());
    items.push_back(item("p_" + std::string(24, static_cast<char>('a' + i)), i, 24 * 1024));
  }
  const auto reply = f.register_items(items);
  EXPECT_EQ(store_reply_text(reply), R"({"error":"disk_full"})");
  EXPECT_EQ(reply.status, 507);
  // The two photos whose copies fitted are not recorded either; the batch is recorded as a whole
  // or not at all.
  EXPECT_TRUE(f.state.photos.registry.with([](const PhotoRegistry& registry) { return registry.empty(); }));
  EXPECT_FALSE(std::filesystem::exists(f.data / "photos.json"));
  EXPECT_TRUE(f.live_parts().empty());
}

}  // namespace
}  // namespace quilmora::photos

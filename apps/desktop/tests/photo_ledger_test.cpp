/*
 * Checks how the photo ledger survives on disk: what is read, what is set aside as damaged, what a
 * save writes and what happens when a save fails. Most tests write a file into a temporary folder,
 * load a ledger from it, change a record and compare both the registry in memory and the text on
 * disk. A change goes into memory first and then the whole registry is saved, so the two can
 * differ after a failure. The last tests cover the two helpers that read a whole file and derive a
 * photo's id from its contents.
 */
#include "photos/photo_ledger.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/digest.hpp"
#include "photos/ledger_files.hpp"
#include "photos/photo_hash.hpp"
#include "temp_folder.hpp"

namespace quilmora::photos {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

// Sorts before the other id, an order the expected texts below rely on because records are written
// by id.
const std::string kId = "p_0123456789abcdef01234567";
const std::string kOtherId = "p_fedcba9876543210fedcba98";

// Wraps the members in a ledger of one record, so a case spells out only what matters to it.
std::string record_text(std::string_view members) { return "{\"" + kId + "\":{" + std::string(members) + "}}"; }

// Copies the registry out, so the caller compares a snapshot and keeps no reference into the
// ledger.
PhotoRegistry registry_of(const PhotoLedger& ledger) {
  return ledger.registry.with([](const PhotoRegistry& registry) { return registry; });
}

TEST(PhotoLedgerFile, DamagedFilesAreSetAsideAndTheLedgerStartsEmpty) {
  // A complete, valid record, so each case built on it is refused only for what is added.
  const std::string good = R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1,"mtime":2)";
  // One bad record condemns the whole file, even beside a good one, and an empty file is damage
  // too, unlike "{}". Numbers must be plain integers in range: 1.0 and 1e3 are refused although
  // their values are whole, 18446744073709551616 is one past the largest unsigned 64-bit value,
  // and 9223372036854775808 is one past the largest signed one. A member given twice is refused,
  // whether or not its value is the same.
  const std::vector<std::string> damaged{
      "",
      "[]",
      "{",
      "null",
      "{\"" + kId + "\":5}",
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1)"),
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":-1,"mtime":2)"),
      record_text(R"("path":"/a.jpg","mode":"move","name":"a.jpg","size":1,"mtime":2)"),
      record_text(R"("path":"/a.jpg","mode":"LINK","name":"a.jpg","size":1,"mtime":2)"),
      record_text(good) + " x",
      record_text(good) + "{}",
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1.0,"mtime":2)"),
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1e3,"mtime":2)"),
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":18446744073709551616,"mtime":2)"),
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1,"mtime":9223372036854775808)"),
      record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":"1","mtime":2)"),
      record_text(R"("path":["/a.jpg"],"mode":"link","name":"a.jpg","size":1,"mtime":2)"),
      record_text(good + R"(,"size":1)"),
      record_text(good + R"(,"path":"/b.jpg")"),
      "{\"" + kId + "\":{" + good + "},\"" + kOtherId + "\":[]}",
      "{\"" + kId + "\":{\"path\":\"\xff\",\"mode\":\"link\",\"name\":\"a\",\"size\":1,\"mtime\":2}}",
  };
  for (const auto& text : damaged) {
    // A new folder for each text, so the first aside name is free every time.
    TempFolder data;
    write_text(data / "photos.json", text);
    std::vector<std::string> logged;
    const auto ledger =
        load_photo_ledger(data.path(), {}, {}, [&](std::string_view line) { logged.emplace_back(line); });
    EXPECT_TRUE(registry_of(ledger).empty()) << text;
    EXPECT_FALSE(std::filesystem::exists(data / "photos.json")) << text;
    EXPECT_EQ(read_text(data / "photos.json.bad"), text);
    // The damaged file has been moved away, so a later save cannot destroy it and need not be
    // refused.
    EXPECT_FALSE(ledger.saves_refused) << text;
    EXPECT_EQ(logged.size(), 1u) << text;
  }
}

TEST(PhotoLedgerFile, ReadsWhatItMayAndWritesOneForm) {
  struct Case {
    std::string text;
    PhotoRegistry expected;
  };
  const Record a{"/a.jpg", StorageMode::Link, "a.jpg", 1, 2};
  // Marks the line between tolerated and damaged: a repeated id is accepted here, while a repeated
  // member within a record is refused in the test above.
  const std::vector<Case> cases{
      {"{}", {}},
      {" \n{ }\t", {}},
      // Any member order, white space anywhere, unknown members of any shape skipped.
      {"{ \"" + kId +
           "\" : { \"mtime\" : 2 , \"extra\" : {\"path\":[1,{\"mode\":2}]}, \"size\":1,\"name\":\"a.jpg\","
           "\"mode\":\"link\",\"path\":\"/a.jpg\", \"more\": null } }",
       {{kId, a}}},
      // A repeated id keeps the later record.
      {"{\"" + kId + R"(":{"path":"/old","mode":"copy","name":"o","size":9,"mtime":9},")" + kId +
           R"(":{"path":"/a.jpg","mode":"link","name":"a.jpg","size":1,"mtime":2}})",
       {{kId, a}}},
      // The whole ranges of both numbers; the form of member names is not the reader's business.
      {R"({"x":{"path":"","mode":"copy","name":"","size":18446744073709551615,"mtime":-9223372036854775808}})",
       {{"x", Record{"", StorageMode::Copy, "", 18446744073709551615ull, INT64_MIN}}}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_photo_registry(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }

  EXPECT_EQ(serialize_photo_registry({}), "{}");
  const PhotoRegistry one{{kId, Record{"/ảnh/\"x\"\\y\n\x01.jpg", StorageMode::Copy, "x.jpg", 12, -5}}};
  EXPECT_EQ(
      serialize_photo_registry(one),
      "{\"" + kId + R"(":{"path":"/ảnh/\"x\"\\y\n\u0001.jpg","mode":"copy","name":"x.jpg","size":12,"mtime":-5}})");
  // Records in id order, and what is written reads back as it was.
  const PhotoRegistry two{{kOtherId, a}, {kId, Record{"/b", StorageMode::Link, "b", 0, 0}}};
  const auto text = serialize_photo_registry(two);
  EXPECT_LT(text.find(kId), text.find(kOtherId));
  EXPECT_EQ(parse_photo_registry(text), two);
  // A path that is not UTF-8 cannot be written as it is; the file stays readable.
  const PhotoRegistry stray{{kId, Record{"/a\xff.jpg", StorageMode::Link, "a", 0, 0}}};
  // The stray byte 0xFF comes back as the three bytes EF BF BD, the UTF-8 form of the replacement
  // character U+FFFD. The path read back is therefore not the one recorded.
  EXPECT_EQ(parse_photo_registry(serialize_photo_registry(stray))->at(kId).path, "/a\xEF\xBF\xBD.jpg");
}

TEST(PhotoLedgerFile, ExtraMemberIsGoneAfterTheNextSave) {
  TempFolder data;
  write_text(data / "photos.json",
             record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1,"mtime":2,"note":"x")"));
  auto ledger = load_photo_ledger(data.path(), {}, {});
  ASSERT_EQ(registry_of(ledger).size(), 1u);
  // Any change rewrites the whole file from memory, where a record has no place for "note". That
  // is why changing another id also removes it from this one.
  ASSERT_TRUE(replace_photo_record(ledger, kOtherId, Record{"/b.png", StorageMode::Copy, "b.png", 3, 4}));
  EXPECT_EQ(read_text(data / "photos.json"),
            "{\"" + kId + R"(":{"path":"/a.jpg","mode":"link","name":"a.jpg","size":1,"mtime":2},")" + kOtherId +
                R"(":{"path":"/b.png","mode":"copy","name":"b.png","size":3,"mtime":4}})");
  // A finished save leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(data / "photos.json.tmp"));
}

TEST(PhotoLedgerFile, NoFileGivesAnEmptyLedgerAndNoFileUntilTheFirstChange) {
  TempFolder data;
  auto ledger = load_photo_ledger(data.path(), {}, {});
  EXPECT_TRUE(registry_of(ledger).empty());
  // Loading alone must not create the file; the first change does.
  EXPECT_FALSE(std::filesystem::exists(data / "photos.json"));
  const Record record{"/a.jpg", StorageMode::Link, "a.jpg", 1, 2};
  auto replaced = replace_photo_record(ledger, kId, record);
  ASSERT_TRUE(replaced);
  // The result has two layers: the outer one tells whether the save worked, the inner one holds
  // the record that was replaced. It is empty here because the id was new, and holds the old
  // record after the second call.
  EXPECT_EQ(*replaced, std::nullopt);
  EXPECT_EQ(parse_photo_registry(read_text(data / "photos.json")), (PhotoRegistry{{kId, record}}));
  replaced = replace_photo_record(ledger, kId, Record{"/b.jpg", StorageMode::Link, "b.jpg", 1, 2});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(*replaced, record);
}

// Aside names are tried in turn: ".bad", then ".bad.1", ".bad.2" and so on until one is free, so
// evidence of earlier damage is kept.
TEST(PhotoLedgerFile, AnOlderAsideFileIsNeverReplaced) {
  TempFolder data;
  write_text(data / "photos.json.bad", "first");
  write_text(data / "photos.json.bad.1", "second");
  write_text(data / "photos.json", "third");
  auto ledger = load_photo_ledger(data.path(), {}, {});
  EXPECT_EQ(read_text(data / "photos.json.bad"), "first");
  EXPECT_EQ(read_text(data / "photos.json.bad.1"), "second");
  EXPECT_EQ(read_text(data / "photos.json.bad.2"), "third");
  EXPECT_FALSE(std::filesystem::exists(data / "photos.json"));
  // The next damage takes the next free name.
  write_text(data / "photos.json", "fourth");
  ledger = load_photo_ledger(data.path(), {}, {});
  EXPECT_EQ(read_text(data / "photos.json.bad.3"), "fourth");
}

TEST(PhotoLedgerFile, AppListIsReadLeniently) {
  const auto app = R"({"path":"/usr/bin/gimp","x":[1],"name":"GIMP","id":"a_0123456789abcdef"})";
  TempFolder data;
  // The same app twice: entries are neither merged nor refused as duplicates. Their members may
  // come in any order, and the unknown "x" is skipped.
  write_text(data / "photo-apps.json", std::string("[") + app + "," + app + "]");
  auto ledger = load_photo_ledger(data.path(), {}, {});
  const AppEntry gimp{"a_0123456789abcdef", "GIMP", "/usr/bin/gimp"};
  EXPECT_EQ(ledger.apps.with([](const auto& apps) { return apps; }), (std::vector<AppEntry>{gimp, gimp}));

  // An unreadable list is empty and stays on disk as it is, to be replaced by the next change of the list.
  for (const std::string text : {R"({"id":"a","name":"b","path":"c"})", R"([{"id":"a","name":"b"}])",
                                 R"([{"id":"a","name":"b","path":"c","id":"d"}])", "[] []"}) {
    // One folder serves all the texts, since this list is not moved aside the way the ledger is.
    // The texts are an object instead of a list, an entry without a path, a repeated member, and a
    // second value after the list.
    write_text(data / "photo-apps.json", text);
    ledger = load_photo_ledger(data.path(), {}, {});
    EXPECT_TRUE(ledger.apps.with([](const auto& apps) { return apps.empty(); })) << text;
    EXPECT_EQ(read_text(data / "photo-apps.json"), text);
  }
}

TEST(PhotoLedgerFile, FailedSaveKeepsTheChangeInMemoryForTheNextSave) {
  TempFolder data;
  auto ledger = load_photo_ledger(data.path(), {}, {});
  ASSERT_TRUE(replace_photo_record(ledger, kId, Record{"/a.jpg", StorageMode::Link, "a.jpg", 1, 2}));
  const auto before = read_text(data / "photos.json");
  // Stands in for the real writer and touches nothing, so the file on disk must stay as it was.
  ledger.write_file = [](const std::filesystem::path&, std::string_view) -> Status {
    return make_error("disk_full", "No space left on device");
  };
  auto failed = replace_photo_record(ledger, kOtherId, Record{"/b.jpg", StorageMode::Link, "b.jpg", 1, 2});
  ASSERT_FALSE(failed);
  const auto reply = io_error_reply(failed.error());
  // Only a full disk gets 507 here; the general "io" error answers 500.
  EXPECT_EQ(reply.status, 507);
  EXPECT_EQ(reply.body, nlohmann::json({{"error", "disk_full"}}));
  EXPECT_EQ(io_error_reply(make_error("io")).status, 500);
  EXPECT_EQ(read_text(data / "photos.json"), before);
  // The call failed, yet its record stays in memory beside the first one.
  EXPECT_EQ(registry_of(ledger).size(), 2u);

  ledger.write_file = write_ledger_file;
  // Changes only the first id, but the save writes the whole registry, so the record whose save
  // failed reaches the disk as well. The file then holds two records.
  ASSERT_TRUE(replace_photo_record(ledger, kId, Record{"/c.jpg", StorageMode::Link, "c.jpg", 1, 2}));
  EXPECT_EQ(parse_photo_registry(read_text(data / "photos.json"))->size(), 2u);
}

// A ledger that exists but cannot be read is set aside like a damaged one; when even that fails, no save of the run
// may replace it. Runs in a child without root's rights, so that permissions apply.
TEST(PhotoLedgerFile, UnreadableLedgerIsNeverOverwritten) {
  TempFolder data;
  const std::string text = record_text(R"("path":"/a.jpg","mode":"link","name":"a.jpg","size":1,"mtime":2)");
  write_text(data / "photos.json", text);
  ::chmod((data / "photos.json").c_str(), 0);
  ::chmod(data.path().c_str(), 0555);
  // Root ignores permission bits, so a child started as root gives up its rights first. The group
  // must go before the user, because without user 0 the process may no longer change its group.
  // Exit code 2 tells a failure here from a failed check, which gives 1.
  const auto drop_rights = [] {
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
      std::_Exit(2);
    }
  };

  // The folder cannot be written: the file stays, and every save answers "io".
  EXPECT_EXIT(
      {
        drop_rights();
        auto ledger = load_photo_ledger(data.path(), {}, {});
        auto saved = replace_photo_record(ledger, kOtherId, Record{"/b.jpg", StorageMode::Link, "b.jpg", 1, 2});
        const bool refused =
            ledger.saves_refused && !saved && saved.error().code == "io" && registry_of(ledger).size() == 1;
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod((data / "photos.json").c_str(), 0644);
  // The child refused to save but still took the new record into memory, which is why it counted
  // one. The mode had to be restored before this read, since the test itself may run without
  // root's rights.
  EXPECT_EQ(read_text(data / "photos.json"), text);
  EXPECT_FALSE(std::filesystem::exists(data / "photos.json.bad"));

  // The folder can be written: the file goes aside and the ledger starts afresh.
  ::chmod((data / "photos.json").c_str(), 0);
  ::chmod(data.path().c_str(), 0777);
  // The child is a separate process: its dropped rights and its ledger end with it, and only the
  // files it leaves can be checked here. The folder is open to everyone because a child that gave
  // up root no longer owns it.
  EXPECT_EXIT(
      {
        drop_rights();
        auto ledger = load_photo_ledger(data.path(), {}, {});
        const bool fresh = !ledger.saves_refused && registry_of(ledger).empty() &&
                           replace_photo_record(ledger, kOtherId, Record{"/b", StorageMode::Link, "b", 1, 2}).ok();
        std::_Exit(fresh ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod((data / "photos.json.bad").c_str(), 0644);
  EXPECT_EQ(read_text(data / "photos.json.bad"), text);
  // Holds only the record the child added; the one set aside is not carried over.
  EXPECT_EQ(parse_photo_registry(read_text(data / "photos.json"))->size(), 1u);
}

TEST(ReadWholeFile, RefusesFoldersAndFilesPastTheLimit) {
  TempFolder temp;
  auto folder = read_whole_file(temp.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, "not_found");
  // The code is the same as for an absent file, so the detail is what tells a folder apart.
  EXPECT_EQ(folder.error().detail, kNotAFile);
  EXPECT_EQ(read_whole_file(temp / "absent").error().code, "not_found");

  write_text(temp / "small", "bytes");
  EXPECT_EQ(*read_whole_file(temp / "small"), "bytes");
  // A sparse file one byte past the limit costs no disk; reading it must not allocate its size.
  const auto big = temp / "big";
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kWholeFileLimit + 1)), 0);
    ::close(fd);
  }
  auto refused = read_whole_file(big);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "too_large");
}

TEST(PhotoHash, IdIsTheFirstTwelveBytesOfTheContentsSha256) {
  TempFolder temp;
  write_text(temp / "empty.jpg", "");
  // The ids are the opening 24 hex digits of the well-known SHA-256 digests of the empty input and
  // of "abc". An empty file thus has an id like any other.
  EXPECT_EQ(*hash_photo_file(temp / "empty.jpg"), "p_e3b0c44298fc1c149afbf4c8");
  write_text(temp / "abc.jpg", "abc");
  EXPECT_EQ(*hash_photo_file(temp / "abc.jpg"), "p_ba7816bf8f01cfea414140de");

  // Several buffers' worth, with a tail: the same id as a digest of the whole bytes at once, under any name.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  // Fills the buffer with changing values instead of zeros: index 1 gives 7919 >> 5 = 247, and
  // index 2 gives 494, which is kept as its low byte 238.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 5);
  write_text(temp / "a.jpg", bytes);
  write_text(temp / "b.png", bytes);
  const auto digest = sha256(bytes);
  // Twelve of the digest's 32 bytes make 24 hex digits.
  const auto expected = "p_" + to_hex(std::span<const std::uint8_t>(digest.data(), 12));
  EXPECT_EQ(*hash_photo_file(temp / "a.jpg"), expected);
  EXPECT_EQ(*hash_photo_file(temp / "b.png"), expected);
  // Flips one bit in the very last byte, so a hash that left out the tail after the last full
  // buffer would not notice the change.
  bytes.back() ^= 1;
  write_text(temp / "b.png", bytes);
  EXPECT_NE(*hash_photo_file(temp / "b.png"), expected);

  EXPECT_EQ(hash_photo_file(temp / "absent.jpg").error().code, "not_found");
  // A folder is "io" here, whereas reading one whole gives "not_found".
  EXPECT_EQ(hash_photo_file(temp.path()).error().code, "io");
}

}  // namespace
}  // namespace quilmora::photos

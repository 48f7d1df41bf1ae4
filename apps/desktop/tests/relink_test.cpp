// Relinking moved originals: a walk of a real folder tree, through the route.

#include "photos/relink.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "photos/photo_hash.hpp"
#include "photos/photo_request.hpp"
#include "photos/volume_gate.hpp"
#include "support/api_request.hpp"
#include "support/folder_fixture.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;
using testing_support::call;
using testing_support::FolderFixture;
using testing_support::kFolderId;
using testing_support::write_text;

// A reply fills either the ordered body or the plain one. Comparing the dumped text lets the tests
// check the order of fields and ids as well as the values.
std::string relink_reply_text(const desktop_api::ApiReply& reply) {
  return reply.ordered_body ? reply.ordered_body->dump() : reply.body.dump();
}

struct RelinkFixture : FolderFixture {
  // The base fixture is built first, so its data folder is already there when the ledger is loaded
  // from it.
  RelinkFixture() { state.photos = load_photo_ledger(data, {}, {}); }

  // A file with the content, and a record of it under its name elsewhere, as before it moved.
  std::string moved_photo(const std::filesystem::path& file, const std::string& content,
                          const std::string& recorded_name, std::uint64_t recorded_size = 0) {
    // The id comes from hashing the file just written, while the record points to a path under
    // /old/place. A recorded_size of 0 stands for the real size; any other value makes a record
    // that disagrees with the file.
    write_text(file, content);
    const auto id = *hash_photo_file(file);
    EXPECT_TRUE(replace_photo_record(state.photos, id,
                                     Record{"/old/place/" + recorded_name, StorageMode::Copy, recorded_name,
                                            recorded_size ? recorded_size : content.size(), 0}));
    return id;
  }
  desktop_api::ApiReply relink(const std::vector<std::string>& ids) {
    // Goes through the route, so the folder id and the list are checked as for a page request.
    // Tests that need their own hash function call relink_photos() directly.
    return call(state, "POST", "photos/relink", json({{"folder", kFolderId}, {"ids", ids}}).dump());
  }
  // Dereferences the lookup, so the id must be in the ledger.
  Record record(const std::string& id) { return *find_photo(state.photos, id); }
};

// Drops the record, as on a machine that never imported the photo.
bool forget_all(RelinkFixture& f, const std::string& id) {
  return f.state.photos.registry.with([&](PhotoRegistry& registry) { return registry.erase(id) == 1; });
}

// Gives the file time in the unit the ledger records, or -1 if the file cannot be examined.
std::int64_t relink_mtime_ms(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? unix_ms(info.st_mtim) : -1;
}

TEST(Relink, FindsByNameWithoutCaseAndSizeConfirmedByContent) {
  RelinkFixture f;
  const auto found_at = f.photos / "2023" / "Cưới" / "IMG_0001.JPG";
  const auto moved = f.moved_photo(found_at, "first photo", "img_0001.jpg");
  const auto other_size = f.moved_photo(f.photos / "b" / "IMG_0002.JPG", "second photo", "IMG_0002.JPG", 99);
  const auto hidden = f.moved_photo(f.photos / ".cache" / "c.jpg", "third photo", "c.jpg");
  const auto in_dot_named = f.moved_photo(f.photos / "x" / ".thumbs" / "d.webp", "fourth photo", "d.webp");
  // Reached only through a link, which the walk never follows.
  const auto linked = f.moved_photo(f.temp / "elsewhere" / "e.png", "fifth photo", "e.png");
  std::filesystem::create_symlink(f.temp / "elsewhere" / "e.png", f.photos / "e.png");
  std::filesystem::create_directory_symlink(f.temp / "elsewhere", f.photos / "linked-folder");
  // Same name and size, other content: an edited copy is never linked.
  const auto edited = f.moved_photo(f.temp / "kept" / "f.jpg", "sixth photo", "f.jpg");
  // Both texts are 11 bytes long, so name and size agree and only the content hash can tell them
  // apart.
  write_text(f.photos / "f.jpg", "SIXTH PHOTO");
  const auto unknown = "p_" + std::string(24, '0');
  write_text(f.photos / "notes.txt", "not a photo");

  const auto reply = f.relink({moved, other_size, hidden, in_dot_named, linked, edited, unknown});
  EXPECT_EQ(relink_reply_text(reply), R"({"found":[")" + moved + R"("],"notFound":[")" + other_size + R"(",")" +
                                          hidden + R"(",")" + in_dot_named + R"(",")" + linked + R"(",")" + edited +
                                          R"(",")" + unknown + R"("],"scanned":3})");
  // The record takes the path as found on disk and becomes a link, but keeps its recorded name in
  // lower case. 11 is the length of "first photo".
  EXPECT_EQ(f.record(moved),
            (Record{found_at.native(), StorageMode::Link, "img_0001.jpg", 11, relink_mtime_ms(found_at)}));
  EXPECT_NE(testing_support::read_text(f.data / "photos.json").find(found_at.native()), std::string::npos);
  // A photo that was not found keeps its old record unchanged.
  EXPECT_EQ(f.record(other_size).path, "/old/place/IMG_0002.JPG");
}

// Each folder lies inside the one before, with one photo at every level. d1 is depth 1, so the
// photo in d7, ids[6], is the only one missed.
TEST(Relink, DepthSixIsEnteredAndDepthSevenIsNot) {
  RelinkFixture f;
  auto folder = f.photos;
  std::vector<std::string> ids;
  for (int depth = 1; depth <= 7; ++depth) {
    folder /= "d" + std::to_string(depth);
    ids.push_back(f.moved_photo(folder / ("at-" + std::to_string(depth) + ".jpg"), "depth " + std::to_string(depth),
                                "at-" + std::to_string(depth) + ".jpg"));
  }
  const auto reply = json::parse(relink_reply_text(f.relink(ids)));
  EXPECT_EQ(reply["found"].size(), 6u);
  EXPECT_EQ(reply["notFound"], json::array({ids[6]}));
}

// One file fits both records by name and size, since "same size!" has 10 bytes. Its hash is
// computed once and compared with both, so the twin is not found. The id asked for twice is
// reported once.
TEST(Relink, TwoRecordsOfOneNameAndSizeCostOneHash) {
  RelinkFixture f;
  const auto file = f.photos / "IMG_1.jpg";
  const auto id = f.moved_photo(file, "same size!", "IMG_1.jpg");
  const auto twin = "p_" + std::string(24, '1');
  ASSERT_TRUE(
      replace_photo_record(f.state.photos, twin, Record{"/old/IMG_1.jpg", StorageMode::Link, "img_1.JPG", 10, 0}));
  int hashes = 0;
  // The hash function is passed in, which lets the test count the calls while still using the real
  // hash.
  auto relinked = relink_photos(f.state.photos, f.photos, {twin, id, id}, {}, [&](const std::filesystem::path& path) {
    ++hashes;
    return hash_photo_file(path);
  });
  ASSERT_TRUE(std::holds_alternative<nlohmann::ordered_json>(relinked));
  EXPECT_EQ(std::get<nlohmann::ordered_json>(relinked).dump(),
            R"({"found":[")" + id + R"("],"notFound":[")" + twin + R"("],"scanned":1})");
  EXPECT_EQ(hashes, 1);
}

TEST(Relink, HashesWhileHoldingTheFilesVolume) {
  RelinkFixture f;
  const auto id = f.moved_photo(f.photos / "a.jpg", "a photo", "a.jpg");
  bool held = false;
  auto relinked = relink_photos(f.state.photos, f.photos, {id}, {}, [&](const std::filesystem::path& path) {
    // Looks up the lock for the file's path through the same gate the walk uses, so both refer to
    // the same volume.
    const auto volume = volume_lock(*f.state.photos.volume_gate, path.native());
    // Asked from another thread: the walk's own thread may not probe a mutex it holds.
    held = !std::async(std::launch::async, [&] {
              if (!volume->try_lock()) return false;
              volume->unlock();
              return true;
            }).get();
    return hash_photo_file(path);
  });
  ASSERT_TRUE(std::holds_alternative<nlohmann::ordered_json>(relinked));
  EXPECT_EQ(std::get<nlohmann::ordered_json>(relinked)["found"].size(), 1u);
  EXPECT_TRUE(held);
}

TEST(Relink, UnreadableAndNonUtf8PlacesAreSkippedAndAFailedSaveReportsNothing) {
  RelinkFixture f;
  // These bytes are not valid UTF-8, so the path could not be stored as JSON text. The photo in
  // there is still counted as scanned but reported as not found.
  const auto odd_folder = f.photos / "\xff\xfe";
  const auto odd = f.moved_photo(odd_folder / "a.jpg", "odd place", "a.jpg");
  const auto fine = f.moved_photo(f.photos / "b.jpg", "fine place", "b.jpg");
  EXPECT_EQ(relink_reply_text(f.relink({odd, fine})),
            R"({"found":[")" + fine + R"("],"notFound":[")" + odd + R"("],"scanned":2})");

  const auto again = f.moved_photo(f.photos / "c.jpg", "again", "c.jpg");
  // Every save now fails. The reply must then be the error alone, without a list of found photos
  // that were never recorded.
  f.state.photos.write_file = [](const std::filesystem::path&, std::string_view) -> Status {
    return make_error("disk_full");
  };
  EXPECT_EQ(relink_reply_text(f.relink({again})), R"({"error":"disk_full"})");
  // The folder id is checked before anything is walked.
  EXPECT_EQ(call(f.state, "POST", "photos/relink", json({{"folder", "0123"}, {"ids", {again}}}).dump()).status, 404);
  EXPECT_EQ(call(f.state, "POST", "photos/relink", json({{"ids", {again}}}).dump()).status, 400);
}

// For an id without a record, the hint supplies the name and size to look for, and the content
// must still hash to the id. A hint of 0 bytes accepts any size, so "B.JPG" finds b.jpg. The hint
// of 5 bytes rules out c.jpg, which has 18.
TEST(Relink, AnIdTheLedgerLacksIsFoundByItsHintAndAddedInTheSameSave) {
  RelinkFixture f;
  const auto file = f.photos / "moved" / "DSC_0042.JPG";
  write_text(file, "restored elsewhere");
  const auto restored = *hash_photo_file(file);
  const auto any_size = f.moved_photo(f.photos / "b.jpg", "known", "b.jpg");
  // moved_photo() is used here only for the file and its id; dropping the record leaves the hint
  // as the only clue.
  ASSERT_TRUE(forget_all(f, any_size));
  write_text(f.photos / "c.jpg", "wrong size by hint");
  const auto sized = *hash_photo_file(f.photos / "c.jpg");
  // Same name and content but another size than the hint: never considered.
  const auto no_hint = "p_" + std::string(24, 'a');
  // no_hint is asked for without a hint and so cannot be found. The last hint belongs to an id
  // that was not asked for, and it must not appear in the reply.
  const auto body = json({{"folder", kFolderId},
                          {"ids", {restored, any_size, sized, no_hint}},
                          {"hints",
                           {{{"id", restored}, {"name", "dsc_0042.jpg"}, {"bytes", 18}},
                            {{"id", any_size}, {"name", "B.JPG"}, {"bytes", 0}},
                            {{"id", sized}, {"name", "c.jpg"}, {"bytes", 5}},
                            {{"id", "p_" + std::string(24, 'b')}, {"name", "x.jpg"}, {"bytes", 1}}}}});
  int saves = 0;
  // Keeps the real writer, so the replacement can count the calls and still save to disk.
  auto write = f.state.photos.write_file;
  f.state.photos.write_file = [&](const std::filesystem::path& path, std::string_view bytes) {
    ++saves;
    return write(path, bytes);
  };
  EXPECT_EQ(relink_reply_text(call(f.state, "POST", "photos/relink", body.dump())),
            R"({"found":[")" + restored + R"(",")" + any_size + R"("],"notFound":[")" + sized + R"(",")" + no_hint +
                R"("],"scanned":3})");
  // Two photos are added, yet the ledger is written once.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(f.record(restored), (Record{file.native(), StorageMode::Link, "dsc_0042.jpg", 18, relink_mtime_ms(file)}));
  // The ledger had no name for this id any more, so the new record takes the hint's spelling and
  // not that of the file on disk.
  EXPECT_EQ(f.record(any_size).name, "B.JPG");
  EXPECT_FALSE(find_photo(f.state.photos, sized));
  const auto saved = testing_support::read_text(f.data / "photos.json");
  EXPECT_NE(saved.find(restored), std::string::npos);
}

// The hint's name and its size of 1 byte fit no file here. The photo can be found only if the
// existing record is used for the search, and it must keep its name afterwards.
TEST(Relink, AHintNeverReplacesTheLedgersOwnRecord) {
  RelinkFixture f;
  const auto id = f.moved_photo(f.photos / "IMG_7.jpg", "ledger knows it", "IMG_7.jpg");
  auto relinked = relink_photos(f.state.photos, f.photos, {id}, {}, hash_photo_file,
                                std::vector<RelinkHint>{{id, "other-name.jpg", 1}});
  ASSERT_TRUE(std::holds_alternative<nlohmann::ordered_json>(relinked));
  EXPECT_EQ(std::get<nlohmann::ordered_json>(relinked)["found"], nlohmann::ordered_json::array({id}));
  EXPECT_EQ(f.record(id).name, "IMG_7.jpg");
}

// The cases are a value that is not a list, an entry that is not an object, a bad id, a missing
// name, a size given as text and a name of 2000 characters. Each one fails the whole request with
// 400 instead of being skipped.
TEST(Relink, MalformedHintsAreRefused) {
  RelinkFixture f;
  const auto id = "p_" + std::string(24, '0');
  for (const auto& hints : {json("x"), json::array({json("x")}), json::array({{{"id", "nope"}, {"name", "a.jpg"}}}),
                            json::array({{{"id", id}}}), json::array({{{"id", id}, {"name", "a"}, {"bytes", "1"}}}),
                            json::array({{{"id", id}, {"name", std::string(2000, 'a')}}})}) {
    EXPECT_EQ(
        call(f.state, "POST", "photos/relink", json({{"folder", kFolderId}, {"ids", {id}}, {"hints", hints}}).dump())
            .status,
        400)
        << hints.dump().substr(0, 80);
  }
}

TEST(Relink, TheWalkStopsPastTwoHundredThousandFiles) {
  RelinkFixture f;
  // A folder's files are all seen before its subfolders are entered: the wanted photo comes after the crowd.
  const auto crowd = f.photos / "crowd";
  const auto id = f.moved_photo(crowd / "sub" / "wanted.jpg", "wanted", "wanted.jpg");
  // Files are created relative to this open folder, which saves resolving the full path again for
  // each of the many files.
  const UniqueFd folder(::open(crowd.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const auto add_empty_photos = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      ::close(::openat(folder.get(), (std::to_string(i) + ".jpg").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  };
  // 199,999 empty files plus the wanted one make exactly 200,000. The empty ones cannot match,
  // because the wanted photo has 6 bytes.
  add_empty_photos(0, 199'999);
  EXPECT_EQ(relink_reply_text(f.relink({id})), R"({"found":[")" + id + R"("],"notFound":[],"scanned":200000})")
      << "the 200,000th file is still looked at";
  // The first walk pointed the record at the found file, so it is put back to a lost path before
  // the second walk.
  ASSERT_TRUE(
      replace_photo_record(f.state.photos, id, Record{"/old/wanted.jpg", StorageMode::Link, "wanted.jpg", 6, 0}));
  // Adds a single file. The crowd alone now uses up all 200,000 places, so the walk ends before it
  // enters the subfolder with the wanted photo.
  add_empty_photos(199'999, 200'000);
  EXPECT_EQ(relink_reply_text(f.relink({id})), R"({"found":[],"notFound":[")" + id + R"("],"scanned":200000})");
}

}  // namespace
}  // namespace quilmora::photos

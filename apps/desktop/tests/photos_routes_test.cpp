// The photos routes through the dispatcher, on real files in a scratch folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "photos/ledger_files.hpp"
#include "photos/ledger_routes.hpp"
#include "photos/library_folder.hpp"
#include "photos/photo_hash.hpp"
#include "photos/photo_request.hpp"
#include "photos/prefetch.hpp"
#include "photos/volume_gate.hpp"
#include "support/api_request.hpp"
#include "support/fake_wait_clock.hpp"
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

// Well-formed ids are "p_" and 24 lower-case hex digits. Their first pairs differ, so copies of
// them lie in different subfolders of a library.
const std::string kA = "p_aaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kB = "p_bbbbbbbbbbbbbbbbbbbbbbbb";
const std::string kC = "p_cccccccccccccccccccccccc";
const std::string kD = "p_dddddddddddddddddddddddd";
const std::string kE = "p_eeeeeeeeeeeeeeeeeeeeeeee";

// The reply as it goes on the wire.
std::string text(const desktop_api::ApiReply& reply) {
  return reply.ordered_body ? reply.ordered_body->dump() : reply.body.dump();
}

// The vector turns into a JSON array even when it is empty, so an empty list is sent as [] and not
// as null.
std::string ids_body(const std::vector<std::string>& ids) { return json({{"ids", ids}}).dump(); }

void set_mtime_ms(const std::filesystem::path& file, std::int64_t ms) {
  // The access time stays as it is. 1'700'000'000'123 splits into 1'700'000'000 s and 123'000'000
  // ns.
  const timespec times[2] = {{0, UTIME_OMIT}, {ms / 1000, (ms % 1000) * 1'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Follows symbolic links, as stat does, and gives -1 for a file that is not there.
std::int64_t mtime_ms(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? unix_ms(info.st_mtim) : -1;
}

struct PhotosFixture : FolderFixture {
  // The ledger is loaded without a page lookup: these tests put their records in directly instead
  // of registering files.
  PhotosFixture() { state.photos = load_photo_ledger(data, {}, {}); }

  // Goes through the ledger's own replace function, so the record is also saved to photos.json.
  // Size and time are taken as given, which lets a test record values that disagree with the disk
  // or a path that does not exist.
  void record(const std::string& id, const std::filesystem::path& path, StorageMode mode, std::uint64_t size,
              std::int64_t mtime) {
    ASSERT_TRUE(
        replace_photo_record(state.photos, id, Record{path.native(), mode, path.filename().native(), size, mtime}));
  }
  // Records the file as it is on disk now.
  void record_file(const std::string& id, const std::filesystem::path& path, StorageMode mode = StorageMode::Link) {
    // The file must exist, since file_size throws for a missing one. For a symbolic link, size and
    // time are those of its target.
    record(id, path, mode, std::filesystem::file_size(path), mtime_ms(path));
  }
  PhotoRegistry registry() {
    // Hands out a copy, so a test can compare or search it after `with` has returned.
    return state.photos.registry.with([](const PhotoRegistry& registry) { return registry; });
  }
  desktop_api::ApiReply post(const std::string& command, const std::string& body, BodyOptions options = {}) {
    return call(state, "POST", "photos/" + command, body, options);
  }
};

TEST(PhotosRoutes, BodyLimitAndMalformedBodies) {
  PhotosFixture f;
  const std::string head = "{\"ids\":[]}";
  // Spaces after the object are valid JSON, so the body can be filled to exactly the limit and
  // still parse. One more space then fails for its length alone.
  const auto exact = head + std::string(kPhotosBodyLimit - head.size(), ' ');
  struct Case {
    std::string command;
    std::string body;
    bool declared;
    int status;
  };
  // The limit is checked with and without a declared length. The 400 cases cover a body that is
  // empty, has text after the object, is not an object, or has a wanted key missing or of the
  // wrong type, down to one number among the ids.
  const std::vector<Case> cases{
      {"status", exact, true, 200},
      {"status", exact, false, 200},
      {"status", exact + " ", true, 413},
      {"status", exact + " ", false, 413},
      {"status", "", true, 400},
      {"status", "{\"ids\":[]} x", true, 400},
      {"status", "[]", true, 400},
      {"status", "{\"ids\":\"" + kA + "\"}", true, 400},
      {"status", "{\"ids\":[\"" + kA + "\",1]}", true, 400},
      {"info", "{}", true, 400},
      {"info", "{\"id\":7}", true, 400},
      {"rekey", "{\"from\":\"" + kA + "\"}", true, 400},
  };
  for (const auto& c : cases) {
    bool touched = false;
    const auto reply = f.post(c.command, c.body, BodyOptions{.declare_length = c.declared, .touched = &touched});
    EXPECT_EQ(reply.status, c.status) << c.command << " " << c.body.substr(0, 40) << " " << c.body.size();
    // A declared length past the limit is refused before a byte is read.
    if (c.declared && c.status == 413) {
      EXPECT_FALSE(touched);
    }
  }
  // A body that breaks off while being read is also a bad request, not a server error.
  EXPECT_EQ(f.post("status", "{}", BodyOptions{.fail = true}).status, 400);
}

TEST(PhotosRoutes, MalformedIdsAreRefusedBeforeTheLedger) {
  PhotosFixture f;
  // In turn: a capital prefix, capital digits, one digit too few, one too many, an app id, and
  // nothing at all.
  for (const std::string id : {"P_aaaaaaaaaaaaaaaaaaaaaaaa", "p_AAAAAAAAAAAAAAAAAAAAAAAA", "p_aaaaaaaaaaaaaaaaaaaaaaa",
                               "p_aaaaaaaaaaaaaaaaaaaaaaaaa", "a_aaaaaaaaaaaaaaaa", ""}) {
    EXPECT_EQ(text(f.post("info", json({{"id", id}}).dump())), R"({"error":"bad_request"})") << id;
    for (const std::string command : {"status", "forget", "prefetch"}) {
      // A valid id stands beside the bad one, so this also shows that the list is refused as a
      // whole and not filtered.
      EXPECT_EQ(f.post(command, ids_body({kA, id})).status, 400) << command << " " << id;
    }
    EXPECT_EQ(f.post("rekey", json({{"from", kA}, {"to", id}}).dump()).status, 400) << id;
    EXPECT_EQ(f.post("rekey", json({{"from", id}, {"to", kA}}).dump()).status, 400) << id;
  }
  // App ids are "a_" and 16 lower-case hex digits; the refused ones have capitals, 15 digits, or
  // the form of a photo id.
  EXPECT_TRUE(is_app_id("a_0123456789abcdef"));
  for (const std::string& id : {std::string("a_0123456789ABCDEF"), std::string("a_0123456789abcde"), kA}) {
    EXPECT_FALSE(is_app_id(id)) << id;
  }
}

TEST(PhotosRoutes, EmptyIdListsAreAccepted) {
  PhotosFixture f;
  const auto empty = ids_body({});
  EXPECT_EQ(text(f.post("status", empty)), R"({"ok":[],"missing":[],"changed":[],"unknown":[]})");
  EXPECT_EQ(text(f.post("forget", empty)), R"({"ok":true})");
  EXPECT_EQ(text(f.post("prefetch", empty)), R"({"ok":true,"queued":0})");
  EXPECT_EQ(text(f.post("relink", json({{"folder", kFolderId}, {"ids", json::array()}}).dump())),
            R"({"found":[],"notFound":[],"scanned":0})");
}

TEST(PhotosRoutes, SummaryCountsTheLedgerAlone) {
  PhotosFixture f;
  // The path is put into the expected text through json's dump, so characters that need escaping
  // are quoted as they are in the reply.
  const auto library = (f.data / "anh-goc").native();
  EXPECT_EQ(text(call(f.state, "GET", "photos/summary")),
            R"({"link":0,"copy":0,"copyBytes":0,"libraryDir":)" + json(library).dump() + "}");
  // None of these paths exists, and the counts still include them: the summary adds up what is
  // recorded and does not look at the files.
  f.record(kA, "/nowhere/a.jpg", StorageMode::Link, 10, 0);
  // Adding the next copy's 10 bytes to UINT64_MAX - 5 would wrap round to 4, and a huge library
  // would look almost empty.
  f.record(kB, "/nowhere/b.jpg", StorageMode::Copy, UINT64_MAX - 5, 0);
  f.record(kC, "/nowhere/c.jpg", StorageMode::Copy, 10, 0);
  f.state.settings.with([](json& settings) { settings["storage.libraryFolder"] = kFolderId; });
  // The bytes stop at the largest number rather than wrapping.
  EXPECT_EQ(
      text(call(f.state, "GET", "photos/summary")),
      R"({"link":1,"copy":2,"copyBytes":18446744073709551615,"libraryDir":)" + json(f.photos.native()).dump() + "}");
}

TEST(PhotosRoutes, InfoReadsTheDiskWhileTheFileIsThere) {
  PhotosFixture f;
  const auto file = f.photos / "a.jpg";
  write_text(file, "12345");
  set_mtime_ms(file, 1'700'000'000'123);
  // Size 3 and time 42 are wrong on purpose: the file has 5 bytes and another time, so the reply
  // shows which source was used.
  f.record(kA, file, StorageMode::Link, 3, 42);
  EXPECT_EQ(text(f.post("info", json({{"id", kA}}).dump())),
            R"({"exists":true,"path":)" + json(file.native()).dump() +
                R"(,"name":"a.jpg","size":5,"mtime":1700000000123,"mode":"link"})");
  // With the file gone, the same request answers from the record and gives 3 and 42. The photo is
  // still known, so this is exists:false and not the "missing" error an unrecorded id gets.
  std::filesystem::remove(file);
  EXPECT_EQ(text(f.post("info", json({{"id", kA}}).dump())),
            R"({"exists":false,"path":)" + json(file.native()).dump() +
                R"(,"name":"a.jpg","size":3,"mtime":42,"mode":"link"})");
  EXPECT_EQ(text(f.post("info", json({{"id", kB}}).dump())), R"({"error":"missing"})");
}

TEST(PhotosRoutes, StatusComparesSizeAndTimeWithinTwoSeconds) {
  PhotosFixture f;
  const std::int64_t recorded = 1'700'000'000'000;
  const auto touched_early = f.photos / "early.jpg";
  const auto touched_late = f.photos / "late.jpg";
  const auto grown = f.photos / "grown.jpg";
  const auto untimed = f.photos / "untimed.jpg";
  const auto folder = f.photos / "folder.jpg";
  for (const auto& file : {touched_early, touched_late, grown, untimed}) write_text(file, "same");
  // A folder with a photo's name counts as missing, not as changed, because there is no plain file
  // to read.
  ASSERT_TRUE(create_folders(folder));
  // 1'500 ms off still counts as unchanged; the 2'500 ms of the next file does not.
  set_mtime_ms(touched_early, recorded + 1500);
  set_mtime_ms(touched_late, recorded + 2500);
  set_mtime_ms(grown, recorded);
  f.record(kA, touched_early, StorageMode::Link, 4, recorded);
  f.record(kB, touched_late, StorageMode::Link, 4, recorded);
  // The time matches exactly but the file has 4 bytes and not 3, so the size alone makes it
  // "changed".
  f.record(kC, grown, StorageMode::Copy, 3, recorded);
  // A recorded time of 0 means it was not known, so the size alone is compared and the file is
  // "ok".
  f.record(kD, untimed, StorageMode::Link, 4, 0);
  f.record(kE, folder, StorageMode::Link, 0, 0);
  const std::string gone = "p_0000000000000000000000aa";
  f.record(gone, f.photos / "gone.jpg", StorageMode::Link, 4, recorded);
  const std::string unknown = "p_0000000000000000000000bb";

  // The ids are out of order and kA comes twice: within each list the reply keeps the order asked
  // and repeats a repeated id.
  const auto reply = f.post("status", ids_body({kE, unknown, kA, kB, gone, kC, kD, kA}));
  // The outer object is put together by hand below because a plain json object sorts its keys and
  // would put "changed" before "ok".
  const json expected = {{"ok", {kA, kD, kA}}, {"missing", {kE, gone}}, {"changed", {kB, kC}}, {"unknown", {unknown}}};
  EXPECT_EQ(text(reply), R"({"ok":)" + expected["ok"].dump() + R"(,"missing":)" + expected["missing"].dump() +
                             R"(,"changed":)" + expected["changed"].dump() + R"(,"unknown":)" +
                             expected["unknown"].dump() + "}");
}

TEST(PhotosRoutes, ForgetDeletesOnlyTheShellsOwnCopies) {
  PhotosFixture f;
  const auto library = f.data / "anh-goc";
  // Builds the path a copy of this id would have, library/aa/<id>.jpg. Forget deletes a file only
  // if its record says copy and it lies at such a place under a library folder.
  const std::filesystem::path copy = copy_target_path(library, kA, "jpg");
  const std::filesystem::path linked = f.photos / "user.jpg";
  const std::filesystem::path planted =
      f.temp / "elsewhere" / (kC + ".jpg");  // named like a copy, outside both library folders
  const std::filesystem::path misnamed = library / "bb" / "holiday.jpg";  // inside, but not named after its id
  const std::filesystem::path chosen =
      copy_target_path(f.photos, kE, "png");  // in the library folder the settings name
  for (const auto& file : {copy, linked, planted, misnamed, chosen}) write_text(file, "x");
  f.record_file(kA, copy, StorageMode::Copy);
  f.record_file(kB, linked, StorageMode::Link);
  f.record_file(kC, planted, StorageMode::Copy);
  f.record_file(kD, misnamed, StorageMode::Copy);
  f.record_file(kE, chosen, StorageMode::Copy);
  // Set after the records were made: forget goes by the library folder named now as well as the
  // default one. The setting is nested here and a dotted key in the summary test; both forms are
  // read.
  f.state.settings.with([](json& settings) { settings["storage"] = {{"libraryFolder", kFolderId}}; });

  // The last id was not recorded, which is no error.
  EXPECT_EQ(text(f.post("forget", ids_body({kA, kB, kC, kD, kE, "p_000000000000000000000000"}))), R"({"ok":true})");
  // The records go even where the file stays, so a file the shell may not delete does not keep its
  // photo in the ledger.
  EXPECT_TRUE(f.registry().empty());
  EXPECT_EQ(read_text(f.data / "photos.json"), "{}");
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(chosen));
  EXPECT_TRUE(std::filesystem::exists(linked));
  EXPECT_TRUE(std::filesystem::exists(planted));
  EXPECT_TRUE(std::filesystem::exists(misnamed));

  // Forgetting again changes nothing.
  EXPECT_EQ(text(f.post("forget", ids_body({kA}))), R"({"ok":true})");
  EXPECT_EQ(read_text(f.data / "photos.json"), "{}");
}

TEST(PhotosRoutes, ForgetNeverFollowsALinkOutOfTheLibrary) {
  PhotosFixture f;
  const auto victim = f.photos / "victim.jpg";
  write_text(victim, "the user's photo");
  // A copy's name inside the library that is a link to a user file, and a library sub-folder that is a link out.
  const auto link = f.data / "anh-goc/aa" / (kA + ".jpg");
  // The link sits exactly where the copy of kA belongs, so the name and place checks alone would
  // let it through.
  ASSERT_TRUE(create_folders(link.parent_path()));
  std::filesystem::create_symlink(victim, link);
  const auto outside = f.temp / "outside";
  write_text(outside / (kB + ".jpg"), "x");
  std::filesystem::create_directory_symlink(outside, f.data / "anh-goc/bb");
  // 16 is the length of the victim's text, so the size agrees too; being a link is the one thing
  // that gives it away.
  f.record(kA, link, StorageMode::Copy, 16, 0);
  // As text this path lies inside the library, but its folder leads outside. Looking at the last
  // component alone would find a plain file and delete it.
  f.record(kB, f.data / "anh-goc/bb" / (kB + ".jpg"), StorageMode::Copy, 1, 0);

  EXPECT_EQ(text(f.post("forget", ids_body({kA, kB}))), R"({"ok":true})");
  EXPECT_EQ(read_text(victim), "the user's photo");
  EXPECT_TRUE(std::filesystem::exists(outside / (kB + ".jpg")));
}

TEST(PhotosRoutes, FailedForgetDeletesNothing) {
  PhotosFixture f;
  const auto copy = copy_target_path(f.data / "anh-goc", kA, "jpg");
  write_text(copy, "x");
  f.record_file(kA, copy, StorageMode::Copy);
  const auto saved = read_text(f.data / "photos.json");
  // Put in after the record was saved, so the forget is the write that fails.
  f.state.photos.write_file = [](const std::filesystem::path&, std::string_view) -> Status {
    return make_error("io", "Input/output error");
  };
  EXPECT_EQ(text(f.post("forget", ids_body({kA}))), R"({"error":"io"})");
  // The ledger has to be saved before files are deleted. The other way round, a failed save would
  // leave a record whose copy is already gone.
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(read_text(f.data / "photos.json"), saved);
}

// Starts with a linked file recorded under the id that its content really hashes to, the state
// before a user edits a photo in another program.
struct RekeyFixture : PhotosFixture {
  // Uses `photos` from the base fixture, which is already built when this member is set.
  std::filesystem::path file = photos / "edited.jpg";
  std::string old_id;

  RekeyFixture() {
    write_text(file, "before the edit");
    old_id = *hash_photo_file(file);
    record_file(old_id, file);
  }
  // Calls the function behind the route directly, so a test can pass its own hasher and act at the
  // moment the file is being read.
  desktop_api::ApiReply rekey(const std::string& from, const std::string& to,
                              const PhotoHasher& hash = hash_photo_file) {
    return rekey_photo(state.photos, json({{"from", from}, {"to", to}}), hash);
  }
};

TEST(PhotosRekey, RecordsTheEditedFileUnderItsNewId) {
  RekeyFixture f;
  write_text(f.file, "after the edit, longer");
  set_mtime_ms(f.file, 1'700'000'000'000);
  const auto new_id = *hash_photo_file(f.file);
  // 22 is the length of the new text: the size in the reply comes from the file as it is now.
  EXPECT_EQ(text(f.post("rekey", json({{"from", f.old_id}, {"to", new_id}}).dump())), R"({"ok":true,"size":22})");
  // Comparing the whole registry shows that the old id is gone; mode and name carry over from its
  // record.
  EXPECT_EQ(f.registry(),
            (PhotoRegistry{{new_id, Record{f.file.native(), StorageMode::Link, "edited.jpg", 22, 1'700'000'000'000}}}));
  EXPECT_EQ(parse_photo_registry(read_text(f.data / "photos.json")), f.registry());
  EXPECT_EQ(text(f.post("status", ids_body({f.old_id, new_id}))),
            R"({"ok":[")" + new_id + R"("],"missing":[],"changed":[],"unknown":[")" + f.old_id + R"("]})");

  // An editor that saved the same bytes: one record under the same id, with the new time.
  set_mtime_ms(f.file, 1'700'000'009'000);
  // The old and new ids are equal here. Removing the old record after adding the new one would
  // leave nothing, which the size check below would catch.
  EXPECT_EQ(f.rekey(new_id, new_id).status, 200);
  EXPECT_EQ(f.registry().size(), 1u);
  EXPECT_EQ(f.registry().at(new_id).mtime, 1'700'000'009'000);
}

TEST(PhotosRekey, HashesWhileHoldingTheFilesVolume) {
  RekeyFixture f;
  bool held = false;
  const auto checking = [&](const std::filesystem::path& path) {
    // Gets the lock for the volume this path is on from the same gate the rekey uses; without that
    // the probe would test an unrelated lock.
    const auto volume = volume_lock(*f.state.photos.volume_gate, path.native());
    // Asked from another thread: the rekey's own thread may not probe a mutex it holds.
    held = !std::async(std::launch::async, [&] {
              if (!volume->try_lock()) return false;
              // Reached only if the lock was free; it is given back so that the failing test does
              // not also hang.
              volume->unlock();
              return true;
            }).get();
    return hash_photo_file(path);
  };
  EXPECT_EQ(f.rekey(f.old_id, f.old_id, checking).status, 200);
  EXPECT_TRUE(held);
}

TEST(PhotosRekey, RefusesWhatItCannotVouchFor) {
  RekeyFixture f;
  const auto same = [](const std::filesystem::path& path) { return hash_photo_file(path); };
  // The file grows between the readings around the hash.
  const auto growing = [&](const std::filesystem::path& path) {
    // The hash is taken before the bytes are added, so the id is right for the content that was
    // read. Only a second look at the file after hashing can notice the change.
    auto id = hash_photo_file(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    EXPECT_EQ(::write(fd, "more", 4), 4);
    ::close(fd);
    return id;
  };
  // The file is unchanged and hashes to its old id, so a claim that it is now kB does not hold.
  EXPECT_EQ(text(f.rekey(f.old_id, kB, same)), R"({"error":"changed_again"})");
  EXPECT_EQ(text(f.rekey(f.old_id, f.old_id, growing)), R"({"error":"changed_again"})");
  EXPECT_EQ(text(f.rekey(kB, kB)), R"({"error":"missing"})");

  const auto copy = copy_target_path(f.data / "anh-goc", kC, "jpg");
  write_text(copy, "copied");
  f.record_file(kC, copy, StorageMode::Copy);
  // A copy is the shell's own file under a name made from its id, so it cannot be moved to another
  // id this way.
  EXPECT_EQ(text(f.rekey(kC, kC)), R"({"error":"not_link"})");

  const auto target = f.photos / "target.jpg";
  write_text(target, "x");
  std::filesystem::create_symlink(target, f.photos / "link.jpg");
  f.record_file(kD, f.photos / "link.jpg");
  // The target's true hash is passed, and the recorded size and time are the target's too, so the
  // refusal comes from the path being a symbolic link.
  EXPECT_EQ(text(f.rekey(kD, *hash_photo_file(target))), R"({"error":"missing"})");

  std::filesystem::remove(f.file);
  EXPECT_EQ(text(f.rekey(f.old_id, f.old_id)), R"({"error":"missing"})");
  // A failed rekey leaves the old record in place, so the photo is still known if its file comes
  // back.
  EXPECT_EQ(f.registry().count(f.old_id), 1u);
}

TEST(PhotosRoutes, RelinkAnswersTheFolderRegistrysRefusal) {
  PhotosFixture f;
  // kA is not in the ledger; relink looks for the ids it is given and lists those it cannot find
  // under notFound.
  const auto body = [](const std::string& folder) { return json({{"folder", folder}, {"ids", {kA}}}).dump(); };
  EXPECT_EQ(text(f.post("relink", body("ffffffffffffffffffffffff"))), R"({"error":"not_found"})");
  EXPECT_EQ(text(f.post("relink", json({{"folder", 5}, {"ids", {kA}}}).dump())), R"({"error":"bad_request"})");
  EXPECT_EQ(text(f.post("relink", body(kFolderId))), R"({"found":[],"notFound":[")" + kA + R"("],"scanned":0})");
  // The folder stays registered while it vanishes from the disk, which gives "gone"; an id that
  // was not registered gives "not_found".
  std::filesystem::remove_all(f.photos);
  EXPECT_EQ(text(f.post("relink", body(kFolderId))), R"({"error":"gone"})");
}

TEST(PhotosRoutes, PrefetchTakesAtMostTwentyThousandIds) {
  PhotosFixture f;
  // The same id throughout: the limit counts the ids as sent, before repeats are dropped. kA is
  // not recorded, so nothing is queued even at exactly the limit.
  std::vector<std::string> ids(kPrefetchIdLimit, kA);
  EXPECT_EQ(text(f.post("prefetch", ids_body(ids))), R"({"ok":true,"queued":0})");
  ids.push_back(kA);
  EXPECT_EQ(text(f.post("prefetch", ids_body(ids))), R"({"error":"too_large"})");
}

TEST(PhotosRoutes, PrefetchPlansTheLedgersOriginalsAndAnEmptyListStopsIt) {
  PhotosFixture f;
  write_text(f.photos / "a.jpg", "first original");
  write_text(f.photos / "b.jpg", "second");
  f.record_file(kA, f.photos / "a.jpg");
  f.record_file(kB, f.photos / "b.jpg");
  const auto& cache = *f.state.photos.prefetch;
  // Repeated and unknown ids are left out.
  EXPECT_EQ(text(f.post("prefetch", ids_body({kA, kA, kC, kB}))), R"({"ok":true,"queued":2})");
  // Loading goes on in the background after the reply, so the test waits for it. The two files
  // hold 14 and 6 bytes, 20 together.
  EXPECT_TRUE(testing_support::eventually([&] { return cache.bytes_in_use() == 20; }));
  EXPECT_EQ(text(f.post("prefetch", ids_body({}))), R"({"ok":true,"queued":0})");
  // Checked without waiting: the memory has to be free by the time the empty list is answered.
  EXPECT_EQ(cache.bytes_in_use(), 0u);
}

TEST(PhotosRoutes, FindPhotoFileWantsAPhotoExtensionAndAPlainFile) {
  PhotosFixture f;
  // Mixed-case endings show that the extension is compared without regard to case.
  for (const std::string name : {"a.JPG", "b.jpeg", "c.png", "d.WebP"}) write_text(f.photos / name, "x");
  for (const std::string name : {"e.tif", ".jpg", "noext"}) write_text(f.photos / name, "x");
  std::filesystem::create_symlink(f.photos / "a.JPG", f.photos / "link.jpg");
  ASSERT_TRUE(create_folders(f.photos / "dir.jpg"));
  const std::vector<std::pair<std::string, bool>> cases{
      {"a.JPG", true}, {"b.jpeg", true}, {"c.png", true},     {"d.WebP", true},   {"e.tif", false},
      {".jpg", false}, {"noext", false}, {"link.jpg", false}, {"dir.jpg", false}, {"gone.jpg", false},
  };
  // Counting from 10 gives two digits for ten cases, 10 to 19; with 22 zeros that makes the 24
  // digits a valid id needs.
  int n = 0;
  for (const auto& [name, found] : cases) {
    const auto id = "p_" + std::string(22, '0') + std::to_string(10 + n++);
    f.record(id, f.photos / name, StorageMode::Link, 1, 0);
    // Returns either the file or a ready error reply, so the variant's type tells whether the
    // photo was found.
    const auto result = find_photo_file(f.state.photos, id);
    EXPECT_EQ(std::holds_alternative<PhotoFile>(result), found) << name;
  }
  EXPECT_EQ(std::get<desktop_api::ApiReply>(find_photo_file(f.state.photos, kA)).status, 404);
  EXPECT_EQ(photo_extension("JPEG"), "jpeg");
  EXPECT_EQ(photo_extension(""), std::nullopt);
}

// A real full disk: a small tmpfs, filled. Needs the right to mount, which a container may not give.
TEST(PhotosRoutes, FullDiskAnswers507AndLeavesTheLedgerAsItWas) {
  PhotosFixture f;
  const auto disk = f.temp / "disk";
  ASSERT_TRUE(create_folders(disk));
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    std::filesystem::path at;
    // Runs before the fixture's own clean-up, as locals are destroyed in reverse order, so the
    // disk is no longer mounted when the scratch folder goes.
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};

  // Loads the ledger again with the small disk as its data folder; from here on saves go there.
  // The first record is saved while there is still room.
  f.state.photos = load_photo_ledger(disk, {}, {});
  f.record(kA, "/a.jpg", StorageMode::Link, 1, 2);
  const auto before = read_text(disk / "photos.json");
  ASSERT_FALSE(before.empty());
  {
    const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'x');
    // Writes until one fails. A short write still counts as progress, so the loop goes on until
    // the last free bytes are taken.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  auto stored = replace_photo_record(f.state.photos, kB, Record{"/b.jpg", StorageMode::Link, "b.jpg", 1, 2});
  ASSERT_FALSE(stored);
  EXPECT_EQ(text(io_error_reply(stored.error())), R"({"error":"disk_full"})");
  EXPECT_EQ(io_error_reply(stored.error()).status, 507);
  // Forgetting makes the ledger smaller and still fails: the new content is written to a file of
  // its own before the old one is given up.
  EXPECT_EQ(text(f.post("forget", ids_body({kA}))), R"({"error":"disk_full"})");
  EXPECT_EQ(read_text(disk / "photos.json"), before);
  // The half-written temporary file is removed, so it does not hold on to space on a disk that has
  // none.
  EXPECT_FALSE(std::filesystem::exists(disk / "photos.json.tmp"));
}

}  // namespace
}  // namespace quilmora::photos

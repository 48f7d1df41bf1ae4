/*
 * Runs the installer download against a loopback server and checks the files, requests, pauses and
 * final phase it leaves. The fixture prepares an Updater already in the Downloading phase, and
 * download() runs the job on the test's own thread, so results can be read as soon as it returns.
 * Tests replace the server's handler to cut, shift or mislabel replies, or put files in the
 * updates folder first. The last test goes through the start and apply routes instead, with their
 * effects replaced by lambdas.
 */
#include "update/update_download.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/server_state.hpp"
#include "common/digest.hpp"
#include "desktop_api/update_routes.hpp"
#include "support/release_server.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::cut_reply;
using testing_support::mode_of;
using testing_support::read_text;
using testing_support::release_reply;
using testing_support::ReleaseReply;
using testing_support::ReleaseRequest;
using testing_support::ReleaseServer;
using testing_support::TempFolder;
using testing_support::write_text;

// An installer larger than one network read, so progress moves several times.
std::string installer_bytes() {
  std::string bytes;
  // The unsigned product wraps modulo 2^32, so the text is the same on every run:
  // "0,2654435761,1013904226," and so on. Since the content varies along its length, a piece
  // written at the wrong offset shows up in a comparison. The loop stops at the first size of at
  // least 614400 bytes.
  for (std::uint32_t i = 0; bytes.size() < 600 * 1024; ++i) bytes += std::to_string(i * 2654435761u) + ",";
  return bytes;
}

// The offset N of "bytes=N-", or 0.
std::uint64_t range_start(const ReleaseRequest& request) {
  const auto range = request.header("range");
  // substr(6) skips "bytes=", and stoull stops at the dash: "bytes=300000-" gives 300000.
  return range.starts_with("bytes=") ? std::stoull(range.substr(6)) : 0;
}

// The installer from where the request asks, as a well-behaved server sends it.
ReleaseReply serve_from(const std::string& installer, const ReleaseRequest& request) {
  const auto from = range_start(request);
  if (from == 0) return release_reply(200, installer);
  // The last position in Content-Range is inclusive, hence size - 1, while the number after the
  // slash is the full size.
  return release_reply(206, std::string_view(installer).substr(from),
                       "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(installer.size() - 1) +
                           "/" + std::to_string(installer.size()) + "\r\n");
}

struct DownloadFixture {
  TempFolder temp;
  const std::string installer = installer_bytes();
  // The mutex and handler are declared before the server, so they outlive it.
  std::mutex mutex;
  std::function<ReleaseReply(const ReleaseRequest&)> handler = [this](const ReleaseRequest& request) {
    return serve_from(installer, request);
  };
  ReleaseServer server{[this](const ReleaseRequest& request) {
    // The lock is held while the handler runs, so handlers run one at a time and may change plain
    // captured variables.
    std::lock_guard lock(mutex);
    return handler(request);
  }};
  std::shared_ptr<Updater> updater = std::make_shared<Updater>();
  // The updater's pause is replaced by one that records the seconds and returns at once, so the
  // retry schedule is tested without waiting.
  std::vector<int> pauses;
  // The bytes on disk that the status showed at each pause.
  std::vector<std::uint64_t> progress_at_pause;
  // The fixture does not create data/updates; the download has to. The partial file lies in the
  // same folder as the final one, so a rename between them stays on one file system.
  std::filesystem::path final_path = temp / "data/updates/Quilmora-Setup-1.4.0";
  std::filesystem::path partial_path = temp / "data/updates/Quilmora-Setup-1.4.0.part";

  DownloadFixture() {
    updater->site_origin = server.origin();
    updater->updates_dir = temp / "data/updates";
    updater->installed_exe = temp / "Programs/Quilmora/quilmora";
    write_text(*updater->installed_exe, "installed 1.3.0");
    updater->pause = [this](std::chrono::seconds length) {
      pauses.push_back(static_cast<int>(length.count()));
      // The pause takes the updater's mutex, so the download must not hold it while pausing, or
      // both would wait forever.
      std::lock_guard lock(updater->mutex);
      progress_at_pause.push_back(updater->progress_done);
    };
    // The size and digest come from the real installer, so an unchanged fixture downloads
    // successfully.
    updater->latest = UpdateManifestEntry{.version = "1.4.0",
                                          .url = server.origin() + "/ban-cai/Quilmora-Setup-1.4.0",
                                          .size = installer.size(),
                                          .sha256 = to_hex(sha256(installer))};
    // Normally the start route sets this phase before the job runs; calling the job directly means
    // setting it here.
    updater->phase = UpdatePhase::Downloading;
  }

  void serve(std::function<ReleaseReply(const ReleaseRequest&)> next) {
    std::lock_guard lock(mutex);
    handler = std::move(next);
  }

  DownloadJob job() const {
    // The job copies its values from latest when it is made, so a test that wants a different
    // digest or size must change latest before download().
    const auto& entry = *updater->latest;
    return {.updater = updater, .version = entry.version, .url = entry.url, .sha256 = entry.sha256, .size = entry.size};
  }

  void download() { download_update(job()); }

  std::string phase_and_error() {
    // Gives "ready/" when there is no error and, for example, "error/sha" when there is one, so
    // one comparison covers both.
    std::lock_guard lock(updater->mutex);
    return std::string(update_phase_text(updater->phase)) + "/" + updater->error.value_or("");
  }

  void expect_installed_untouched() { EXPECT_EQ(read_text(*updater->installed_exe), "installed 1.3.0"); }
};

TEST(UpdateDownload, FetchesVerifiesAndMarksReady) {
  DownloadFixture f;
  f.download();
  EXPECT_EQ(f.phase_and_error(), "ready/");
  EXPECT_EQ(f.updater->downloaded, f.final_path);
  EXPECT_EQ(f.updater->progress_done, f.installer.size());
  EXPECT_EQ(read_text(f.final_path), f.installer);
  EXPECT_EQ(mode_of(f.final_path), 0700u);
  EXPECT_EQ(mode_of(f.updater->updates_dir), 0700u);
  EXPECT_FALSE(std::filesystem::exists(f.partial_path));
  const auto seen = f.server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/ban-cai/Quilmora-Setup-1.4.0");
  EXPECT_EQ(seen[0].header("range"), "");
  // Resuming counts bytes of the file itself; a compressed body would make offsets and sizes
  // disagree with it.
  EXPECT_EQ(seen[0].header("accept-encoding"), "identity");
  EXPECT_TRUE(f.pauses.empty());
  f.expect_installed_untouched();
}

TEST(UpdateDownload, AWrongDigestLeavesNoFile) {
  DownloadFixture f;
  // Only the expected digest is changed; the server still sends the full, correct size, so the
  // failure can come only from the digest check.
  f.updater->latest->sha256 = to_hex(sha256("something else"));
  f.download();
  EXPECT_EQ(f.phase_and_error(), "error/sha");
  EXPECT_FALSE(std::filesystem::exists(f.final_path));
  EXPECT_FALSE(std::filesystem::exists(f.partial_path));
  EXPECT_EQ(f.server.seen().size(), 1u);  // a mismatch is not tried again
  f.expect_installed_untouched();

  // More bytes than announced in the manifest: at most one byte past the size is kept, then it fails the check.
  DownloadFixture longer;
  longer.serve([&](const ReleaseRequest&) { return release_reply(200, longer.installer + std::string(5000, 'x')); });
  longer.download();
  EXPECT_EQ(longer.phase_and_error(), "error/sha");
  EXPECT_FALSE(std::filesystem::exists(longer.partial_path));
  // The progress shown must not pass the announced size, even when the server sends 5000 bytes
  // more.
  EXPECT_LE(longer.updater->progress_done, longer.installer.size());
}

// Every reply ends early: each attempt resumes where the last stopped, after pauses of 2, 4, 8, 15 and 30 seconds,
// and the sixth failure ends in "net" with the partial file kept for the next start.
TEST(UpdateDownload, ABodyCutEveryTimeGivesUpAfterSixAttempts) {
  DownloadFixture f;
  f.serve([&](const ReleaseRequest& request) {
    const auto from = range_start(request);
    // Each reply carries 1000 bytes but announces everything from the requested offset to the end,
    // so the client sees the connection end too soon. Attempt one stores bytes 0 to 999, attempt
    // two asks from 1000, and the sixth ends at 6000.
    const auto piece = std::string_view(f.installer).substr(from, 1000);
    if (from == 0) return cut_reply(200, f.installer.size(), piece);
    return cut_reply(206, f.installer.size() - from, piece,
                     "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(f.installer.size() - 1) +
                         "/" + std::to_string(f.installer.size()) + "\r\n");
  });
  f.download();
  EXPECT_EQ(f.phase_and_error(), "error/net");
  // Six attempts have five pauses between them; there is none after the last failure.
  EXPECT_EQ(f.pauses, (std::vector<int>{2, 4, 8, 15, 30}));
  EXPECT_EQ(f.progress_at_pause, (std::vector<std::uint64_t>{1000, 2000, 3000, 4000, 5000}));
  const auto seen = f.server.seen();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].header("range"), "");
  // The request at index 3, for example, must ask for "bytes=3000-", which shows that the bytes
  // stored by the first three attempts were kept.
  for (std::size_t k = 1; k < seen.size(); ++k)
    EXPECT_EQ(seen[k].header("range"), "bytes=" + std::to_string(1000 * k) + "-");
  EXPECT_EQ(read_text(f.partial_path), f.installer.substr(0, 6000));
  EXPECT_FALSE(std::filesystem::exists(f.final_path));
  f.expect_installed_untouched();
}

// A partial file holding the installer's first bytes, and the server's ways of answering its range request.
TEST(UpdateDownload, ResumesOrRestartsAPartialFile) {
  struct Case {
    const char* name;
    // Answers the first request only; later ones get the correct reply from serve_from.
    std::function<ReleaseReply(const std::string& installer, const ReleaseRequest&)> first_reply;
    std::vector<std::string> ranges;  // Range of each request
    // An empty list means the first reply was usable. {2} means it counted as a failed attempt,
    // followed by the first pause and a second request.
    std::vector<int> pauses;
  };
  // Less than half of the installer, so there is always a rest to fetch.
  const std::uint64_t have = 300000;
  const auto range_of = [](std::uint64_t first, std::uint64_t total) {
    return "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(total - 1) + "/" +
           std::to_string(total) + "\r\n";
  };
  const std::vector<Case> cases = {
      {"206 appends",
       [](const std::string& installer, const ReleaseRequest& r) { return serve_from(installer, r); },
       {"bytes=300000-"},
       {}},
      {"200 starts again",
       [](const std::string& installer, const ReleaseRequest&) { return release_reply(200, installer); },
       {"bytes=300000-"},
       {}},
      {"416 deletes the file",
       [](const std::string& installer, const ReleaseRequest&) {
         // The server rejects the range, so the partial file cannot be continued. The second
         // request has no Range, which shows the file was dropped.
         return release_reply(416, "", "Content-Range: bytes */" + std::to_string(installer.size()) + "\r\n");
       },
       {"bytes=300000-", ""},
       {2}},
      {"206 from another offset",
       [&](const std::string& installer, const ReleaseRequest&) {
         // Header and body agree with each other, but start at 300010 instead of 300000. Appending
         // them would leave a gap of 10 bytes.
         return release_reply(206, std::string_view(installer).substr(have + 10),
                              range_of(have + 10, installer.size()));
       },
       {"bytes=300000-", ""},
       {2}},
      {"206 without a range",
       [&](const std::string& installer, const ReleaseRequest&) {
         // The bytes are the right ones, but without Content-Range the client has no proof of
         // where they belong and must start again.
         return release_reply(206, std::string_view(installer).substr(have));
       },
       {"bytes=300000-", ""},
       {2}},
      {"206 with another total",
       [&](const std::string& installer, const ReleaseRequest&) {
         // The offset is right, but a total one byte larger than the manifest's size means the
         // server holds a different file.
         return release_reply(206, std::string_view(installer).substr(have), range_of(have, installer.size() + 1));
       },
       {"bytes=300000-", ""},
       {2}},
  };
  for (const auto& c : cases) {
    DownloadFixture f;
    // The partial file holds the right bytes except where a restart must overwrite them.
    write_text(f.partial_path, f.installer.substr(0, have));
    bool first = true;
    f.serve([&](const ReleaseRequest& request) {
      // exchange returns true once and leaves false behind, so the first reply is used for a
      // single request. The fixture's lock around the handler guards this flag.
      if (std::exchange(first, false)) return c.first_reply(f.installer, request);
      return serve_from(f.installer, request);
    });
    f.download();
    EXPECT_EQ(f.phase_and_error(), "ready/") << c.name;
    EXPECT_EQ(read_text(f.final_path), f.installer) << c.name;
    std::vector<std::string> ranges;
    for (const auto& request : f.server.seen()) ranges.push_back(request.header("range"));
    EXPECT_EQ(ranges, c.ranges) << c.name;
    EXPECT_EQ(f.pauses, c.pauses) << c.name;
  }
}

TEST(UpdateDownload, FilesAlreadyThere) {
  {
    // A complete installer: ready without a request.
    DownloadFixture f;
    write_text(f.final_path, f.installer);
    f.download();
    EXPECT_EQ(f.phase_and_error(), "ready/");
    // Progress is filled in although nothing was transferred, so the status shows a finished
    // download.
    EXPECT_EQ(f.updater->progress_done, f.installer.size());
    EXPECT_TRUE(f.server.seen().empty());
  }
  {
    // A complete partial file: checked and renamed without a request; a stale final file makes way.
    DownloadFixture f;
    write_text(f.partial_path, f.installer);
    write_text(f.final_path, "stale");
    f.download();
    EXPECT_EQ(f.phase_and_error(), "ready/");
    EXPECT_EQ(read_text(f.final_path), f.installer);
    EXPECT_FALSE(std::filesystem::exists(f.partial_path));
    EXPECT_TRUE(f.server.seen().empty());
  }
  {
    // A partial file longer than the installer is dropped and the download starts from zero.
    DownloadFixture f;
    // Four bytes too many: no range request could repair such a file, so the request must come
    // without a Range.
    write_text(f.partial_path, f.installer + "tail");
    f.download();
    EXPECT_EQ(f.phase_and_error(), "ready/");
    ASSERT_EQ(f.server.seen().size(), 1u);
    EXPECT_EQ(f.server.seen()[0].header("range"), "");
  }
  {
    // The manifest's digest in upper case matches.
    DownloadFixture f;
    for (auto& c : f.updater->latest->sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    f.download();
    EXPECT_EQ(f.phase_and_error(), "ready/");
  }
}

TEST(UpdateDownload, AnUncreatableFolderFailsAtOnce) {
  DownloadFixture f;
  // A regular file takes the folder's own path, so creating the folder cannot succeed.
  write_text(f.temp / "data/updates", "a file where the folder belongs");
  f.download();
  EXPECT_EQ(f.phase_and_error(), "error/disk");
  // Another attempt would meet the same obstacle, so there is neither a request nor a retry pause.
  EXPECT_TRUE(f.server.seen().empty());
  EXPECT_TRUE(f.pauses.empty());
}

// The routes around the download: start marks "downloading" before the thread runs, so a second start is
// refused; apply checks the file and starts it through one descriptor.
TEST(UpdateDownload, StartAndApplyRoutes) {
  DownloadFixture f;
  DesktopApiState state;
  state.updater = f.updater;
  int exits = 0;
  state.request_exit = [&] { ++exits; };
  f.updater->phase = UpdatePhase::Available;
  // An error left from an earlier check, so the reply below can show that starting a download
  // clears it.
  f.updater->error = "offline";
  // Work is collected instead of run, which lets the test look at the state between the start
  // reply and the download itself.
  std::vector<std::function<void()>> background;
  std::string started_bytes;
  std::filesystem::path started_path;
  const desktop_api::UpdateEffects effects{
      .open_url = [](std::string_view) { return false; },
      .start_installer =
          [&](int fd, const std::filesystem::path& installer) {
            // Whatever takes the file's place after the check, the descriptor still reads what was checked.
            write_text(installer, "swapped in after the check");
            started_path = installer;
            // The buffer has 100 bytes to spare, so a file longer than the installer would show up
            // as a difference instead of being cut to fit.
            started_bytes.resize(f.installer.size() + 100);
            // pread takes its own offset, so it reads from the beginning wherever the digest check
            // left the descriptor's position.
            const auto got = ::pread(fd, started_bytes.data(), started_bytes.size(), 0);
            started_bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            return true;
          },
      .run_in_background =
          [&](std::function<void()> work) {
            background.push_back(std::move(work));
            return true;
          },
  };

  auto reply = desktop_api::update_start_route(state, effects);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body["state"], "downloading");
  EXPECT_EQ(reply.body["error"], nullptr);
  EXPECT_EQ(reply.body["progress"], nlohmann::json({{"done", 0}, {"total", f.installer.size()}}));
  EXPECT_EQ(desktop_api::update_start_route(state, effects).body,
            nlohmann::json({{"ok", false}, {"reason", "no_update"}}));
  EXPECT_EQ(desktop_api::update_apply_route(state, effects).status, 409);  // not ready yet
  // The refused second start must not have queued a second download.
  ASSERT_EQ(background.size(), 1u);
  // Runs the whole download here, on the test's thread, so the phase is final on return.
  background[0]();
  EXPECT_EQ(desktop_api::update_status(*f.updater)["state"], "ready");
  EXPECT_EQ(desktop_api::update_status(*f.updater)["progress"], nullptr);

  reply = desktop_api::update_apply_route(state, effects);
  EXPECT_EQ(reply.body, nlohmann::json({{"manual", false}, {"ok", true}}));
  EXPECT_EQ(started_path, f.final_path);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of about 600 KiB.
  EXPECT_TRUE(started_bytes == f.installer);
  EXPECT_EQ(exits, 1);

  // Now the file at that path no longer matches: the next apply refuses it.
  reply = desktop_api::update_apply_route(state, effects);
  // The start_installer lambda above overwrote the file during the first apply, so the digest
  // taken now differs from the manifest's.
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, nlohmann::json({{"ok", false}, {"reason", "sha"}}));
  EXPECT_EQ(desktop_api::update_status(*f.updater)["error"], "sha");
}

}  // namespace
}  // namespace quilmora

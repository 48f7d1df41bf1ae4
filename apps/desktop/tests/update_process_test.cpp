// The installed 1.3.0 test build as a user runs it: started from its install folder without a display, its update
// feed a loopback server signed with the build's own key pair.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "common/digest.hpp"
#include "common/file_io.hpp"
#include "support/release_server.hpp"
#include "support/shell_under_test.hpp"
#include "support/update_signing.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::cut_reply;
using testing_support::http_exchange;
using testing_support::read_text;
using testing_support::release_reply;
using testing_support::ReleaseReply;
using testing_support::ReleaseRequest;
using testing_support::ReleaseServer;
using testing_support::ShellUnderTest;
using testing_support::TempFolder;
using testing_support::TestKeyPair;

// An upper bound for each polled wait. A condition that comes true earlier ends its wait at the
// next poll.
constexpr auto kWaitLimit = std::chrono::seconds(90);

// Fills in the secret half alone, which is what signing the manifest takes; the matching public
// key is the one the tested build carries.
TestKeyPair build_keys() {
  TestKeyPair keys;
  const auto text = read_file_bytes(std::filesystem::path(QUILMORA_UPDATE_KEYS) / "secret.key");
  if (text) (void)decode_base64_exact(*text, keys.secret_key);
  return keys;
}

// Gives 0 for a file that does not exist yet, so a caller can poll for a length before the
// download has created the file.
std::uint64_t length_of(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Polls until `done` holds or the limit passes.
template <class Probe>
bool eventually(Probe done) {
  // A steady clock keeps the limit right when the system time is changed during the test.
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// A download killed halfway (SIGKILL, so nothing is cleaned up) resumes at the next start from the partial file.
TEST(UpdateProcess, AKilledDownloadResumesAtTheNextStart) {
  TempFolder home;
  std::string installer(4 * 1024 * 1024, '\0');
  // Neighbouring bytes differ (index 1 gives 247, index 2 gives 238), so a byte lost or doubled
  // where the two halves join changes the contents.
  for (std::size_t i = 0; i < installer.size(); ++i) installer[i] = static_cast<char>((i * 7919) >> 5);
  const std::uint64_t half = installer.size() / 2;
  std::string manifest;
  // The handler refers to installer, half and manifest, so they are declared before the server and
  // outlive it. The manifest is filled in later because its signed address needs the server's
  // origin; that is done before the shell starts.
  ReleaseServer server([&](const ReleaseRequest& request) -> ReleaseReply {
    if (request.target == "/ban-cai/quilmora-latest.json") return release_reply(200, manifest);
    const auto range = request.header("range");
    // A request without a range is promised the full length but gets the first 2 MiB, which leaves
    // the download unfinished at a known point.
    if (range.empty())
      return {cut_reply(200, installer.size(), std::string_view(installer).substr(0, half)).bytes, true};
    // Skips the six characters of "bytes="; for "bytes=2097152-" the number ends at the dash.
    const auto from = std::stoull(range.substr(6));
    // The end position in Content-Range is inclusive, hence size - 1: "bytes
    // 2097152-4194303/4194304".
    return release_reply(206, std::string_view(installer).substr(from),
                         "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(installer.size() - 1) +
                             "/" + std::to_string(installer.size()) + "\r\n");
  });
  const auto keys = build_keys();
  manifest = testing_support::manifest_text(keys.sign({.version = "1.3.1",
                                                       .url = server.origin() + "/ban-cai/Quilmora-Setup-1.3.1",
                                                       .size = installer.size(),
                                                       .sha256 = to_hex(sha256(installer)),
                                                       .notes_vi = {"Sửa lỗi"}}));

  // The shell has to start from this folder to count as an installed copy, which the "manual"
  // check below confirms.
  const auto install = home / "local/Programs/Quilmora";
  ASSERT_TRUE(create_folders(install));
  std::filesystem::copy_file(QUILMORA_UPDATE_BUILD, install / "quilmora");
  // The name while the download is unfinished; the complete file drops ".part".
  const auto partial = home / "local/com.quilmora.desktop/updates/Quilmora-Setup-1.3.1.part";
  const std::vector<std::string> environment = {"QUILMORA_UPDATE_ORIGIN=" + server.origin()};

  const auto status_of = [](std::uint16_t port, const std::string& key) {
    const auto answer = http_exchange(port, key, "GET", "/__desktop/update");
    return answer.status == 200 ? nlohmann::json::parse(answer.body, nullptr, false) : nlohmann::json();
  };
  // The start request waits for the state "available", since the answer to the check request does
  // not yet mean that the manifest has been read.
  const auto start_download = [&](std::uint16_t port, const std::string& key) {
    EXPECT_EQ(http_exchange(port, key, "POST", "/__desktop/update/check").status, 200);
    EXPECT_TRUE(eventually([&] { return status_of(port, key).value("state", "") == "available"; }));
    const auto started = http_exchange(port, key, "POST", "/__desktop/update/start");
    EXPECT_EQ(started.status, 200) << started.body;
  };

  {
    // The inner scope ends the first shell before the second one starts on the same home folder.
    ShellUnderTest shell(home, environment, (install / "quilmora").native(), {});
    const auto session = shell.session();
    ASSERT_TRUE(session) << read_text(home / "stderr.txt");
    const auto& [port, key] = *session;
    EXPECT_EQ(status_of(port, key)["manual"], false);
    start_download(port, key);
    // The server sends no more than this, so the file stops growing at exactly half and the kill
    // lands at a known offset.
    ASSERT_TRUE(eventually([&] { return length_of(partial) == half; }));
    const auto status = status_of(port, key);
    EXPECT_EQ(status["state"], "downloading");
    EXPECT_EQ(status["progress"], nlohmann::json({{"done", half}, {"total", installer.size()}}));
    shell.kill();
  }

  ShellUnderTest again(home, environment, (install / "quilmora").native(), {});
  const auto session = again.session();
  ASSERT_TRUE(session) << read_text(home / "stderr.txt");
  const auto& [port, key] = *session;
  // The new process has to check the manifest again before it can continue the download.
  start_download(port, key);
  ASSERT_TRUE(eventually([&] { return status_of(port, key).value("state", "") == "ready"; }))
      << status_of(port, key).dump();
  std::vector<std::string> ranges;
  // Manifest requests are left out. What remains must be exactly two requests: one without a
  // range, then one from byte 2097152 onwards. Loading from the start again would show up as an
  // empty range.
  for (const auto& request : server.seen()) {
    if (request.target != "/ban-cai/quilmora-latest.json") ranges.push_back(request.header("range"));
  }
  EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=" + std::to_string(half) + "-"}));
  // Compared inside EXPECT_TRUE, so a failure does not print two texts of 4 MiB.
  EXPECT_TRUE(read_text(home / "local/com.quilmora.desktop/updates/Quilmora-Setup-1.3.1") == installer);
}

}  // namespace
}  // namespace quilmora

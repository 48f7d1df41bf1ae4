/*
 * Checks how an update check turns the feed's answer into the status shown to the user. The
 * fixture points an Updater at a loopback server; a test publishes a body, calls check(), and
 * reads the resulting state, error and latest version. Two outcomes are kept apart throughout: a
 * manifest that arrives but is refused withdraws the offer without an error, while a fetch that
 * fails keeps the offer and reports "offline".
 */
#include "update/update_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/product.hpp"
#include "desktop_api/update_routes.hpp"
#include "support/release_server.hpp"
#include "support/update_signing.hpp"
#include "temp_folder.hpp"
#include "update/update_client.hpp"

namespace quilmora {
namespace {

using testing_support::manifest_text;
using testing_support::read_text;
using testing_support::release_reply;
using testing_support::ReleaseReply;
using testing_support::ReleaseRequest;
using testing_support::ReleaseServer;
using testing_support::TempFolder;
using testing_support::TestKeyPair;
using testing_support::write_text;

// An installed copy whose feed is a loopback server answering what the test puts in `reply`.
struct CheckFixture {
  TempFolder temp;
  TestKeyPair keys = TestKeyPair::make();
  // The mutex and reply are declared before the server, so they are destroyed after it and its
  // handler never sees them gone.
  std::mutex mutex;
  ReleaseReply reply = release_reply(404, "");
  ReleaseServer server{[this](const ReleaseRequest&) {
    std::lock_guard lock(mutex);
    return reply;
  }};
  Updater updater;

  CheckFixture() {
    updater.verifying_key = keys.public_key;
    // Entries are accepted only for this origin, so the fixture's own server must be both the site
    // and the feed's host.
    updater.site_origin = server.origin();
    updater.feed_url = server.origin() + "/ban-cai/quilmora-latest.json";
    updater.updates_dir = temp / "updates";
    updater.installed_exe = temp / "quilmora";
    // Known text stands in for the program, so a test can show that a check left the file alone.
    write_text(*updater.installed_exe, "installed 1.3.0");
  }

  // The entry comes without a signature and must go through keys.sign() to be accepted. Its digest
  // only has the right length: no test here downloads the file.
  UpdateManifestEntry entry(std::string version = "1.4.0") const {
    return {.version = version,
            .url = server.origin() + "/ban-cai/Quilmora-Setup-" + version,
            .size = 4096,
            .sha256 = std::string(64, 'c'),
            .notes_vi = {"Sửa lỗi"},
            .notes_en = {"Fixes"}};
  }

  void publish(std::string body, int status = 200) {
    // The handler copies the reply under the same mutex, so a request gets either the old answer
    // or the new one, not a mix.
    std::lock_guard lock(mutex);
    reply = release_reply(status, body);
  }

  nlohmann::json check() {
    // The check runs to its end on this thread, so the status read next already shows its result.
    check_for_update(updater);
    return desktop_api::update_status(updater);
  }
};

TEST(UpdateCheck, OffersASignedNewerVersion) {
  CheckFixture f;
  f.publish(manifest_text(f.keys.sign(f.entry())));
  const auto status = f.check();
  EXPECT_EQ(status["state"], "available");
  EXPECT_EQ(status["error"], nullptr);
  // The whole object is compared, so the url, digest and signature must not appear in the status.
  EXPECT_EQ(status["latest"],
            nlohmann::json({{"notesEn", {"Fixes"}}, {"notesVi", {"Sửa lỗi"}}, {"size", 4096}, {"version", "1.4.0"}}));
  const auto seen = f.server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/ban-cai/quilmora-latest.json");
}

// Each refusal withdraws the offer shown before and leaves the installed program as it was.
TEST(UpdateCheck, RefusedManifestsWithdrawTheOffer) {
  CheckFixture f;
  const auto signed_entry = f.keys.sign(f.entry());
  // The copy keeps the signature made for the old note.
  auto changed_note = signed_entry;
  changed_note.notes_en[0] = "Fixes!";
  auto windows_signed = f.entry();
  auto windows_text = signed_update_text(windows_signed);
  // The signed text names the platform on a line of its own; the 7 characters replaced are "linux"
  // and its two line breaks. The signature is then valid for Windows text while the entry is
  // published under "linux".
  windows_text.replace(windows_text.find("\nlinux\n"), 7, "\nwindows\n");
  windows_signed.sig = f.keys.sign_text(windows_text);
  auto off_site = f.entry();
  // The url is changed before signing, so the signature holds and the foreign origin is the reason
  // for the refusal.
  off_site.url = "https://quilmora.com/ban-cai/Quilmora-Setup-1.4.0";

  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"a note changed after signing", manifest_text(changed_note)},
      {"1.2.9", manifest_text(f.keys.sign(f.entry("1.2.9")))},
      {"1.3.0", manifest_text(f.keys.sign(f.entry("1.3.0")))},
      {"only windows", manifest_text(signed_entry, "windows")},
      {"linux signed over windows", manifest_text(windows_signed)},
      {"another site", manifest_text(f.keys.sign(off_site))},
      {"not JSON", "<html>"},
  };
  for (const auto& [name, body] : refusals) {
    // The good manifest is offered again before each bad one. Without it, "idle" could be left
    // over from the previous case instead of showing that this one withdrew the offer.
    f.publish(manifest_text(signed_entry));
    ASSERT_EQ(f.check()["state"], "available") << name;
    f.publish(body);
    const auto status = f.check();
    EXPECT_EQ(status["state"], "idle") << name;
    EXPECT_EQ(status["latest"], nullptr) << name;
    EXPECT_EQ(status["error"], nullptr) << name;
    EXPECT_EQ(read_text(*f.updater.installed_exe), "installed 1.3.0") << name;
  }
}

TEST(UpdateCheck, AFailedFetchKeepsTheOfferAndSaysOffline) {
  CheckFixture f;
  // With no earlier offer to keep, a failed fetch leaves the state idle and sets only the error.
  f.publish("", 503);
  auto status = f.check();
  EXPECT_EQ(status["state"], "idle");
  EXPECT_EQ(status["error"], "offline");

  f.publish(manifest_text(f.keys.sign(f.entry())));
  // A fetch that succeeds clears the earlier "offline".
  EXPECT_EQ(f.check()["error"], nullptr);
  f.publish("gone", 404);
  status = f.check();
  EXPECT_EQ(status["state"], "available");
  EXPECT_EQ(status["error"], "offline");
  EXPECT_EQ(status["latest"]["version"], "1.4.0");

  // Not UTF-8 reads as a failed fetch too.
  f.publish(manifest_text(f.keys.sign(f.entry())) + "\xff");
  EXPECT_EQ(f.check()["error"], "offline");

  // The test counts on nothing listening on port 1, so the connection itself fails and there is no
  // HTTP status at all.
  f.updater.feed_url = "http://127.0.0.1:1/ban-cai/quilmora-latest.json";
  EXPECT_EQ(f.check()["error"], "offline");
}

// A manifest past 256 KiB is refused as a whole. Here the limit falls inside a two-byte character, which read up to
// the limit would look like a broken transfer ("offline").
TEST(UpdateCheck, AnOversizedManifestIsRefusedNotOffline) {
  CheckFixture f;
  auto body = nlohmann::json::parse(manifest_text(f.keys.sign(f.entry())));
  body["zz"] = "";  // the last member
  // The size with an empty "zz" is the base; each 'a' added needs no escaping and adds one byte,
  // so limit - base of them give exactly the limit. That size must still be accepted.
  const auto base = body.dump().size();
  body["zz"] = std::string(kManifestByteLimit - base, 'a');
  ASSERT_EQ(body.dump().size(), kManifestByteLimit);
  f.publish(body.dump());
  EXPECT_EQ(f.check()["state"], "available");

  // One 'a' more than the limit allows, plus the two bytes of "ă", makes limit + 3. The body ends
  // in a quote and a brace, so "ă" sits at offsets limit - 1 and limit, and a cut at the limit
  // would split it.
  body["zz"] = std::string(kManifestByteLimit + 1 - base, 'a') + "ă";
  const auto text = body.dump();
  ASSERT_EQ(text.size(), kManifestByteLimit + 3);
  ASSERT_EQ(text.substr(kManifestByteLimit - 1, 2), "ă");
  f.publish(text);
  const auto status = f.check();
  EXPECT_EQ(status["state"], "idle");
  EXPECT_EQ(status["error"], nullptr);
  EXPECT_EQ(status["latest"], nullptr);
}

TEST(UpdateCheck, FollowsRedirectsOnTheSite) {
  CheckFixture f;
  const auto body = manifest_text(f.keys.sign(f.entry()));
  // The Location has no host, so the second request comes back to this server, which then answers
  // with the manifest.
  ReleaseServer redirecting([&](const ReleaseRequest& request) {
    if (request.target == "/feed") return release_reply(302, "", "Location: /ban-cai/quilmora-latest.json\r\n");
    return release_reply(200, body);
  });
  f.updater.feed_url = redirecting.origin() + "/feed";
  // The entry's url is on the fixture's server, so the site must stay there although the feed is
  // elsewhere.
  f.updater.site_origin = f.server.origin();
  EXPECT_EQ(f.check()["state"], "available");
  EXPECT_EQ(redirecting.seen().size(), 2u);
}

TEST(UpdateCheck, PhaseRules) {
  CheckFixture f;
  f.publish(manifest_text(f.keys.sign(f.entry())));

  // A running or finished download is never touched, and nothing is fetched.
  for (const auto phase : {UpdatePhase::Downloading, UpdatePhase::Ready, UpdatePhase::Checking}) {
    f.updater.phase = phase;
    f.check();
    EXPECT_EQ(f.updater.phase, phase);
  }
  EXPECT_TRUE(f.server.seen().empty());

  // After a failed download the same version stays an error ("net"); a newer one is offered afresh.
  f.updater.phase = UpdatePhase::Error;
  // The feed still offers 1.4.0, the version that failed, so the check keeps the error state but
  // replaces "sha" with "net".
  f.updater.error = "sha";
  f.updater.latest = f.entry();
  auto status = f.check();
  EXPECT_EQ(status["state"], "error");
  EXPECT_EQ(status["error"], "net");
  f.publish(manifest_text(f.keys.sign(f.entry("1.4.1"))));
  status = f.check();
  EXPECT_EQ(status["state"], "available");
  EXPECT_EQ(status["latest"]["version"], "1.4.1");

  // Updating disabled: nothing at all.
  f.updater.verifying_key.reset();
  f.updater.phase = UpdatePhase::Idle;
  const auto requests = f.server.seen().size();
  f.check();
  EXPECT_EQ(f.server.seen().size(), requests);
  EXPECT_EQ(f.updater.phase, UpdatePhase::Idle);
}

// An installed copy needs the size and digest to download; a copy that only opens the download page does not.
TEST(UpdateCheck, ManualCopiesAcceptEntriesWithoutSizeOrDigest) {
  CheckFixture f;
  auto bare = f.entry();
  // Both fields are emptied before signing, so the signature is valid and cannot be what refuses
  // the entry.
  bare.size = 0;
  bare.sha256.clear();
  f.publish(manifest_text(f.keys.sign(bare)));
  EXPECT_EQ(f.check()["state"], "idle");
  // Without an installed program the copy counts as manual, and the same published manifest is now
  // accepted.
  f.updater.installed_exe.reset();
  EXPECT_EQ(f.check()["state"], "available");
}

// The feed's site can be a local stand-in (http on 127.0.0.1) or another https site, given as a bare origin;
// anything else keeps the maker's site.
TEST(UpdateCheck, SiteOriginFromTheEnvironment) {
  // The refused forms each differ from a bare origin in one way, such as a trailing slash, a path,
  // a user name, an upper-case scheme, or plain http to a host other than 127.0.0.1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://updates.example", "https://updates.example"},
      {"https://updates.example:8443", "https://updates.example:8443"},
      {"http://127.0.0.1:47999", "http://127.0.0.1:47999"},
      {"http://127.0.0.1", "http://127.0.0.1"},
      {"", std::string(kSiteOrigin)},
      {"http://localhost:47999", std::string(kSiteOrigin)},
      {"http://updates.example", std::string(kSiteOrigin)},
      {"https://updates.example/", std::string(kSiteOrigin)},
      {"https://updates.example/ban-cai", std::string(kSiteOrigin)},
      {"https://user@updates.example", std::string(kSiteOrigin)},
      {"HTTPS://updates.example", std::string(kSiteOrigin)},
      {"ftp://updates.example", std::string(kSiteOrigin)},
      {"updates.example", std::string(kSiteOrigin)},
  };
  for (const auto& [given, origin] : cases) {
    // The lookup answers for one variable and reports the others as unset, so the real environment
    // cannot change the result.
    const platform::EnvironmentLookup environment = [&](std::string_view name) -> std::optional<std::string> {
      if (name == "QUILMORA_UPDATE_ORIGIN") return given;
      return std::nullopt;
    };
    EXPECT_EQ(update_site_origin(environment), origin) << given;
  }
}

}  // namespace
}  // namespace quilmora

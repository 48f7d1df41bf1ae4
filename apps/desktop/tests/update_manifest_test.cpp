/*
 * Covers the path of an update entry from manifest text to acceptance. read_manifest_entry picks
 * this platform's entry and refuses bad shapes, signed_update_text turns the entry into the exact
 * bytes that are signed, and is_update_acceptable checks signature, version, address and, for an
 * installed copy, size and digest. Most tests change a field of one sample entry and sign it
 * again, so that the changed field alone decides the result. The last test runs real OpenSSL and
 * signing-tool processes and passes keys, texts and signatures between them as files in a
 * temporary folder.
 */
#include "update/update_manifest.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/digest.hpp"
#include "context/product.hpp"
#include "platform/spawn.hpp"
#include "support/update_signing.hpp"
#include "temp_folder.hpp"

namespace quilmora {
namespace {

using testing_support::manifest_text;
using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::TestKeyPair;
using testing_support::write_text;

// Has no closing slash; the address rule expects "/" right after it.
constexpr std::string_view kOrigin = "https://quilmora.com";

// A complete but unsigned entry. Callers change fields first and sign last, because a change after
// signing breaks the signature. Its version is above the 1.3.0 that the acceptance tests use as
// the running one, and the digest has the right shape without belonging to a real file.
UpdateManifestEntry sample_entry() {
  return {.version = "1.4.0",
          .url = "https://quilmora.com/ban-cai/Quilmora-Setup-1.4.0",
          .size = 2048,
          .sha256 = std::string(64, 'a'),
          .notes_vi = {"Sửa lỗi xuất file", "Nhanh hơn"},
          .notes_en = {"Export fixes"}};
}

// Returns the program's exit code, or -1 both when it cannot be started and when no exit code can
// be had. Only a result of 0 therefore shows that the program ran and succeeded.
int run(const std::string& program, const std::vector<std::string>& arguments) {
  auto child = platform::spawn_process(program, arguments);
  if (!child) return -1;
  auto code = platform::wait_for_exit(*child);
  return code ? *code : -1;
}

TEST(UpdateManifest, ReadsThisPlatformsEntryOnly) {
  // The windows entry has a numeric url, which would be refused under linux, yet reading succeeds:
  // entries of other platforms are not checked. Unknown members, nested or null, are skipped as
  // well. The size is 2^64 - 1, the largest value the field can hold, and must arrive without
  // rounding. The two-letter digest passes because its shape is judged at acceptance, not while
  // reading.
  const auto entry = read_manifest_entry(R"({
    "windows": {"version": "9.9.9", "url": 1},
    "linux": {"version": "1.4.0", "url": "https://quilmora.com/x", "size": 18446744073709551615,
              "sha256": "AB", "notes_vi": ["một", "hai"], "notes_en": [], "sig": "c2ln",
              "extra": {"nested": [1, {"version": null}]}, "channel": null}
  })");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->version, "1.4.0");
  EXPECT_EQ(entry->url, "https://quilmora.com/x");
  EXPECT_EQ(entry->size, 18446744073709551615u);
  EXPECT_EQ(entry->sha256, "AB");
  EXPECT_EQ(entry->notes_vi, (std::vector<std::string>{"một", "hai"}));
  EXPECT_TRUE(entry->notes_en.empty());
  EXPECT_EQ(entry->sig, "c2ln");

  // version, url and sig are the required members; an absent size reads as 0 and absent texts or
  // lists as empty.
  const auto bare = read_manifest_entry(R"({"linux": {"version": "1.4.0", "url": "u", "sig": "s"}})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->size, 0u);
  EXPECT_EQ(bare->sha256, "");
  EXPECT_TRUE(bare->notes_vi.empty());
}

TEST(UpdateManifest, RefusesMalformedEntries) {
  // The three required members, valid on their own, so a case built on them fails for the one
  // thing it adds. An unknown member may appear once, but a repeated one is refused even though
  // its value is not used.
  const std::string ok = R"("version": "1.4.0", "url": "u", "sig": "s")";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", R"({"linux": {)" + ok},
      {"an array", R"([{"linux": {)" + ok + "}}]"},
      {"a string", R"("linux")"},
      {"no entry", R"({"windows": {)" + ok + "}}"},
      {"entry not an object", R"({"linux": [1]})"},
      {"entry null", R"({"linux": null})"},
      {"entry twice", R"({"linux": {)" + ok + R"(}, "linux": {)" + ok + "}}"},
      {"version missing", R"({"linux": {"url": "u", "sig": "s"}})"},
      {"url missing", R"({"linux": {"version": "1.4.0", "sig": "s"}})"},
      {"sig missing", R"({"linux": {"version": "1.4.0", "url": "u"}})"},
      {"member twice", R"({"linux": {)" + ok + R"(, "url": "v"}})"},
      {"unknown member twice", R"({"linux": {)" + ok + R"(, "x": 1, "x": 1}})"},
      {"null version", R"({"linux": {"version": null, "url": "u", "sig": "s"}})"},
      {"numeric url", R"({"linux": {"version": "1.4.0", "url": 5, "sig": "s"}})"},
      {"sig object", R"({"linux": {"version": "1.4.0", "url": "u", "sig": {}}})"},
      {"negative size", R"({"linux": {)" + ok + R"(, "size": -1}})"},
      {"fractional size", R"({"linux": {)" + ok + R"(, "size": 1.5}})"},
      {"size past 2^64", R"({"linux": {)" + ok + R"(, "size": 18446744073709551616}})"},
      {"size as text", R"({"linux": {)" + ok + R"(, "size": "5"}})"},
      {"null digest", R"({"linux": {)" + ok + R"(, "sha256": null}})"},
      {"notes as text", R"({"linux": {)" + ok + R"(, "notes_vi": "một"}})"},
      {"number in notes", R"({"linux": {)" + ok + R"(, "notes_en": ["a", 1]}})"},
      {"nested notes", R"({"linux": {)" + ok + R"(, "notes_en": [["a"]]}})"},
      {"line feed in a note", R"({"linux": {)" + ok + R"(, "notes_vi": ["a\nb"]}})"},
      {"carriage return in a note", R"({"linux": {)" + ok + R"(, "notes_en": ["a\rb"]}})"},
      {"separator as a note", R"({"linux": {)" + ok + R"(, "notes_vi": ["---"]}})"},
  };
  for (const auto& [name, body] : cases) EXPECT_FALSE(read_manifest_entry(body).has_value()) << name;
  // Only a note that is exactly "---" collides with the separator line of the signed text, so "--"
  // and "---x" stay allowed.
  EXPECT_TRUE(read_manifest_entry(R"({"linux": {)" + ok + R"(, "notes_vi": ["--", "---x"]}})"));
}

TEST(UpdateManifest, SignedTextHasNineLines) {
  // The notes take one line each, with "---" between the languages. This is why a note may hold no
  // line break and may not be "---": the single note "a\nb" would give the same text as the two
  // notes "a" and "b", and one signature would fit both entries. The sample's three notes bring
  // this text to ten lines.
  EXPECT_EQ(signed_update_text(sample_entry()),
            std::string(kUpdateSignaturePrefix) +
                "\nlinux\n1.4.0\nhttps://quilmora.com/ban-cai/Quilmora-Setup-1.4.0\n2048\n" + std::string(64, 'a') +
                "\nSửa lỗi xuất file\nNhanh hơn\n---\nExport fixes");
  EXPECT_EQ(kUpdateSignaturePrefix.size(), 18u);
  // Without notes the text has nine lines: an empty one stands before "---" and another after it.
  // The digest keeps its letter case, and a size left out is written as 0.
  const UpdateManifestEntry bare{.version = "1.4.0", .url = "u", .sha256 = "AbC"};
  EXPECT_EQ(signed_update_text(bare), std::string(kUpdateSignaturePrefix) + "\nlinux\n1.4.0\nu\n0\nAbC\n\n---\n");
}

TEST(UpdateManifest, AddressMustLieOnTheSite) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://quilmora.com/ban-cai/Quilmora-Setup-1.4.0", true},
      {"https://quilmora.com/", true},
      {"https://quilmora.com", false},
      {"https://quilmora.com.evil.example/x", false},
      {"https://quilmora.community/x", false},
      {"http://quilmora.com/x", false},
      {"HTTPS://quilmora.com/x", false},
      {"", false},
      {"https://quilmora.com/a b", false},
      {"https://quilmora.com/a\tb", false},
      {"https://quilmora.com/a\\b", false},
      {"https://quilmora.com/a\x7f", false},
      {"https://quilmora.com/a\xc2\x85", false},      // U+0085
      {"https://quilmora.com/a\xc2\xa0", false},      // U+00A0
      {"https://quilmora.com/a\xe2\x80\xa8", false},  // U+2028
      {"https://quilmora.com/a\xe3\x80\x80", false},  // U+3000
      {"https://quilmora.com/a\xff", false},
      {"https://quilmora.com/bản-cài", true},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_update_address_allowed(url, kOrigin), allowed) << url;
}

TEST(UpdateManifest, AcceptsOnlySignedNewerEntriesOnTheSite) {
  const auto keys = TestKeyPair::make();
  // The copy kind is left at its default, which stands for a manual copy; the variant below
  // differs from it in that field alone.
  const UpdateAcceptance manual{.key = keys.public_key, .site_origin = kOrigin, .running = {1, 3, 0}};
  auto installed = manual;
  installed.copy = CopyKind::Installed;

  const auto entry = keys.sign(sample_entry());
  EXPECT_TRUE(is_update_acceptable(entry, installed));

  // The note changes after signing. One letter without its diacritic gives other bytes in the
  // signed text, so the old signature no longer fits.
  auto changed_note = entry;
  changed_note.notes_vi[1] = "Nhanh hon";
  EXPECT_FALSE(is_update_acceptable(changed_note, manual));
  auto other_platform = entry;
  auto windows_text = signed_update_text(entry);
  // 7 is the length of "\nlinux\n". The text is signed with the right key but names another
  // platform; the shell rebuilds the text with its own platform line, so such a signature cannot
  // be carried over.
  windows_text.replace(windows_text.find("\nlinux\n"), 7, "\nwindows\n");
  other_platform.sig = keys.sign_text(windows_text);
  EXPECT_FALSE(is_update_acceptable(other_platform, manual));
  auto other_key = installed;
  other_key.key = TestKeyPair::make().public_key;
  EXPECT_FALSE(is_update_acceptable(entry, other_key));

  // The signature text: white space around it and trailing "=" are ignored, anything else is not.
  for (const auto& [sig, accepted] : std::vector<std::pair<std::string, bool>>{
           {" \n" + entry.sig + "\t", true},
           {entry.sig.substr(0, entry.sig.find('=')), true},
           {entry.sig + "==", true},
           {entry.sig.substr(0, 10) + "*" + entry.sig.substr(11), false},
           {entry.sig.substr(0, 40), false},
           {"", false},
       }) {
    // A 64-byte signature is 88 characters of base64, the last two being "=". Cutting at the first
    // "=" leaves 86 characters that still hold the 64 bytes, while 40 characters decode to just
    // 30.
    auto variant = entry;
    variant.sig = sig;
    EXPECT_EQ(is_update_acceptable(variant, manual), accepted) << sig;
  }

  // Parts compare as numbers: 1.10.0 is newer than 1.3.0 although it sorts earlier as text, and
  // 01.3.0 equals the running version, so it is not newer. The last five are not three parts of
  // one to nine digits and are refused despite a valid signature.
  for (const auto& [version, newer] : std::vector<std::pair<std::string, bool>>{
           {"1.2.9", false},
           {"1.3.0", false},
           {"01.3.0", false},
           {"1.3.1", true},
           {"1.10.0", true},
           {"01.4.0", true},
           {"1.4", false},
           {"1.4.0.0", false},
           {"v1.4.0", false},
           {"1.4.0-beta", false},
           {"1234567890.0.0", false},
       }) {
    auto variant = sample_entry();
    variant.version = version;
    EXPECT_EQ(is_update_acceptable(keys.sign(variant), manual), newer) << version;
  }

  // A manual copy only opens the download page, so it needs neither size nor digest; an installed copy does.
  auto bare = sample_entry();
  bare.size = 0;
  bare.sha256.clear();
  EXPECT_TRUE(is_update_acceptable(keys.sign(bare), manual));
  EXPECT_FALSE(is_update_acceptable(keys.sign(bare), installed));
  // Hex digits of either case count, but there must be exactly 64 of them. Each variant is signed
  // again, so the digest's shape decides.
  for (const auto& [digest, valid] : std::vector<std::pair<std::string, bool>>{
           {std::string(64, 'F'), true},
           {std::string(63, 'a'), false},
           {std::string(65, 'a'), false},
           {std::string(63, 'a') + "g", false},
       }) {
    auto variant = sample_entry();
    variant.sha256 = digest;
    EXPECT_EQ(is_update_acceptable(keys.sign(variant), installed), valid) << digest;
  }
  // The signature covers this address and is valid, yet the entry is refused: signing does not
  // replace the address check.
  auto http_site = sample_entry();
  http_site.url = "http://quilmora.com/ban-cai/Quilmora-Setup-1.4.0";
  EXPECT_FALSE(is_update_acceptable(keys.sign(http_site), manual));
}

// The shell and the signing tool speak plain Ed25519 (RFC 8032): OpenSSL's signatures verify in the shell and the
// tool's verify in OpenSSL.
TEST(UpdateManifest, SignaturesInteroperateWithOpenSsl) {
  TempFolder temp;
  const std::string openssl = "/usr/bin/openssl";
  const auto key = (temp / "key.pem").native();
  ASSERT_EQ(run(openssl, {"genpkey", "-algorithm", "ed25519", "-out", key}), 0);
  const auto der = (temp / "public.der").native();
  ASSERT_EQ(run(openssl, {"pkey", "-in", key, "-pubout", "-outform", "DER", "-out", der}), 0);
  const auto der_bytes = read_text(der);
  // The DER form is a 12-byte header followed by the 32 raw key bytes, so the key is the last 32
  // of 44.
  ASSERT_EQ(der_bytes.size(), 44u);
  Ed25519PublicKey public_key{};
  std::copy(der_bytes.end() - 32, der_bytes.end(), public_key.begin());

  auto entry = sample_entry();
  // The file must hold exactly the signed text; an extra line feed at the end would be signed too.
  // With -rawin, OpenSSL takes the file as the message itself and not as a finished digest.
  write_text(temp / "text", signed_update_text(entry));
  const auto signature = (temp / "signature").native();
  ASSERT_EQ(
      run(openssl, {"pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", (temp / "text").native(), "-out", signature}),
      0);
  const auto signature_bytes = read_text(signature);
  // OpenSSL writes the signature as raw bytes, while the manifest carries it as base64.
  entry.sig =
      to_base64(std::span(reinterpret_cast<const std::uint8_t*>(signature_bytes.data()), signature_bytes.size()));
  // Uses the installed kind, so the size and digest rules are applied along with the signature.
  const UpdateAcceptance acceptance{
      .key = public_key, .site_origin = kOrigin, .running = {1, 3, 0}, .copy = CopyKind::Installed};
  EXPECT_TRUE(is_update_acceptable(entry, acceptance));

  // The tool: a key pair, then a manifest for an installer.
  const std::string tool = QUILMORA_SIGN_TOOL;
  const auto keys = (temp / "keys").native();
  ASSERT_EQ(run(tool, {"keygen", keys}), 0);
  // The secret key may be read and written by its owner alone.
  EXPECT_EQ(testing_support::mode_of(temp / "keys/secret.key"), 0600u);
  EXPECT_NE(run(tool, {"keygen", keys}), 0);  // a key pair is never overwritten
  const std::string installer_bytes(3000, 'q');
  write_text(temp / "Quilmora-Setup-1.4.0", installer_bytes);
  const auto manifest = (temp / "quilmora-latest.json").native();
  // No size or digest is passed: the tool takes both from the installer file, and the checks below
  // compare them with the 3000 bytes written above.
  ASSERT_EQ(run(tool, {"sign", "--key", keys + "/secret.key", "--version", "1.4.0", "--url", entry.url, "--installer",
                       (temp / "Quilmora-Setup-1.4.0").native(), "--note-vi", "Sửa lỗi", "--note-en", "Fixes", "--out",
                       manifest}),
            0);
  const auto signed_entry = read_manifest_entry(read_text(manifest));
  ASSERT_TRUE(signed_entry);
  EXPECT_EQ(signed_entry->size, installer_bytes.size());
  EXPECT_EQ(signed_entry->sha256, to_hex(sha256(installer_bytes)));
  EXPECT_EQ(signed_entry->notes_vi, std::vector<std::string>{"Sửa lỗi"});

  const auto tool_key = read_text(temp / "keys/public.txt");
  Ed25519PublicKey tool_public{};
  ASSERT_TRUE(decode_base64_exact(tool_key, tool_public));
  // The length 12 has to be given because the header ends in a zero byte, where a string built
  // from the literal alone would stop. With the 32 key bytes appended, the file has the same
  // 44-byte form that OpenSSL wrote for its own key.
  std::string tool_der = std::string("\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00", 12);
  tool_der.append(reinterpret_cast<const char*>(tool_public.data()), tool_public.size());
  write_text(temp / "tool.der", tool_der);
  write_text(temp / "tool-text", signed_update_text(*signed_entry));
  std::array<std::uint8_t, 64> tool_signature{};
  ASSERT_TRUE(decode_base64_exact(signed_entry->sig, tool_signature));
  write_text(temp / "tool-signature", std::string(tool_signature.begin(), tool_signature.end()));
  // The arguments name files, not contents, so the same command runs again below after the text
  // file is rewritten.
  const std::vector<std::string> verify = {"pkeyutl",
                                           "-verify",
                                           "-pubin",
                                           "-keyform",
                                           "DER",
                                           "-inkey",
                                           (temp / "tool.der").native(),
                                           "-rawin",
                                           "-in",
                                           (temp / "tool-text").native(),
                                           "-sigfile",
                                           (temp / "tool-signature").native()};
  EXPECT_EQ(run(openssl, verify), 0);
  // One added space must be enough to make the verification fail.
  write_text(temp / "tool-text", signed_update_text(*signed_entry) + " ");
  EXPECT_NE(run(openssl, verify), 0);

  // Notes that would make the signed text ambiguous are refused before anything is signed.
  EXPECT_NE(run(tool, {"sign", "--key", keys + "/secret.key", "--version", "1.4.0", "--url", entry.url, "--installer",
                       (temp / "Quilmora-Setup-1.4.0").native(), "--note-vi", "---"}),
            0);
}

}  // namespace
}  // namespace quilmora

/*
 * Turns a manifest body into this platform's entry and decides whether that entry may be offered
 * as an update. The parser feeds events to a reader that tracks nesting depth and stops at the
 * first breach of the format, so the caller gets a complete entry or none. Acceptance then
 * rebuilds the signed text from the entry's fields, checks the signature over it, and only
 * afterwards looks at version, address and, for an installed copy, size and digest.
 */
#include "update/update_manifest.hpp"

#include <sodium.h>

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "common/utf8.hpp"
#include "common/white_space.hpp"
#include "context/product.hpp"

namespace quilmora {
namespace {

// Reads the manifest event by event, because nlohmann's DOM parser keeps the last of two equal members and a
// member given twice must refuse the entry. Everything outside this platform's entry is only checked for syntax.
class ManifestEntryReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return scalar(Kind::Other); }
  bool boolean(bool) override { return scalar(Kind::Other); }
  bool number_integer(number_integer_t) override { return scalar(Kind::Other); }
  bool number_unsigned(number_unsigned_t value) override {
    number_ = value;
    return scalar(Kind::Unsigned);
  }
  bool number_float(number_float_t, const string_t&) override { return scalar(Kind::Other); }
  // Only the address of the parser's string is kept, so it must be used within this same event;
  // scalar() copies the text before returning.
  bool string(string_t& value) override {
    text_ = &value;
    return scalar(Kind::Text);
  }
  bool binary(binary_t&) override { return scalar(Kind::Other); }

  // Returning false from an event stops the parse. An object is refused as a second platform
  // entry, as the value of a known member, or inside a notes list; elsewhere it only deepens the
  // nesting.
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      top_is_object_ = true;
    } else if (depth_ == 1 && top_key_ == kPlatformWord) {
      if (found_) return false;
      found_ = in_entry_ = true;
    } else if (is_entry_member_value() && is_known_member(entry_key_)) {
      return false;
    } else if (notes_) {
      return false;
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    // Back at depth 1 the entry is closed. An object nested in an unknown member of the entry ends
    // at depth 2 and leaves the flag set.
    if (depth_ == 1) in_entry_ = false;
    return true;
  }
  // The two notes members are the only known ones that may be arrays; notes_ then points at the
  // list to fill. An array under an unknown member is just walked through.
  bool start_array(std::size_t) override {
    if (depth_ == 0 || (depth_ == 1 && top_key_ == kPlatformWord) || notes_) return false;
    if (is_entry_member_value()) {
      if (entry_key_ == "notes_vi") {
        notes_ = &entry_.notes_vi;
      } else if (entry_key_ == "notes_en") {
        notes_ = &entry_.notes_en;
      } else if (is_known_member(entry_key_)) {
        return false;
      }
    }
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    // A notes list admits no nested array or object, so the first array to end while notes_ is set
    // is that list itself.
    notes_ = nullptr;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) top_key_ = name;
    if (in_entry_ && depth_ == 2) {
      // Names are recorded at depth 2 only, so a repeated name refuses the entry even if it is
      // unknown, while repeats inside nested objects do not matter.
      if (!entry_keys_.insert(name).second) return false;
      entry_key_ = name;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  std::optional<UpdateManifestEntry> result() const {
    // Presence is judged by the names seen, not by the values: an empty "url" gets past this point
    // and is refused by the address test later.
    if (!top_is_object_ || !found_) return std::nullopt;
    for (const char* required : {"version", "url", "sig"}) {
      if (!entry_keys_.contains(required)) return std::nullopt;
    }
    return entry_;
  }

 private:
  enum class Kind { Text, Unsigned, Other };

  static bool is_known_member(std::string_view name) {
    return name == "version" || name == "url" || name == "size" || name == "sha256" || name == "sig" ||
           name == "notes_vi" || name == "notes_en";
  }

  bool is_entry_member_value() const { return in_entry_ && depth_ == 2; }

  // The order of the tests matters. Elements of a notes list sit at depth 3, so they must be taken
  // before the test for direct members of the entry, which would wave them through as ignored
  // content.
  bool scalar(Kind kind) {
    if (depth_ == 0) return false;  // the body is not an object
    if (depth_ == 1) return top_key_ != kPlatformWord;
    if (notes_) {
      if (kind != Kind::Text || !is_valid_note_line(*text_)) return false;
      notes_->push_back(*text_);
      return true;
    }
    if (!is_entry_member_value()) return true;
    if (entry_key_ == "size") {
      if (kind != Kind::Unsigned) return false;
      entry_.size = number_;
      return true;
    }
    std::string* field = entry_key_ == "version"  ? &entry_.version
                         : entry_key_ == "url"    ? &entry_.url
                         : entry_key_ == "sha256" ? &entry_.sha256
                         : entry_key_ == "sig"    ? &entry_.sig
                                                  : nullptr;
    if (field) {
      if (kind != Kind::Text) return false;
      *field = *text_;
      return true;
    }
    return !is_known_member(entry_key_);  // notes given as a scalar are wrong; unknown members are ignored
  }

  // Number of containers open around the current event: 0 before the top object, 1 among its
  // members, 2 among the members of the entry, 3 inside a notes list.
  int depth_ = 0;
  bool top_is_object_ = false;
  bool found_ = false;
  bool in_entry_ = false;
  std::string top_key_;
  std::string entry_key_;
  std::set<std::string, std::less<>> entry_keys_;
  std::vector<std::string>* notes_ = nullptr;
  UpdateManifestEntry entry_;
  std::uint64_t number_ = 0;
  string_t* text_ = nullptr;
};

void append_lines(std::string& out, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
}

bool is_hex_digest(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

std::optional<UpdateManifestEntry> read_manifest_entry(std::string_view body) {
  ManifestEntryReader reader;
  // The parse fails both for malformed JSON and when the reader returns false, so result() never
  // sees a half-read entry.
  if (!nlohmann::json::sax_parse(body, &reader)) return std::nullopt;
  return reader.result();
}

bool is_valid_note_line(std::string_view line) {
  return line != "---" && line.find_first_of("\r\n") == std::string_view::npos;
}

std::string signed_update_text(const UpdateManifestEntry& entry) {
  std::string text;
  text += kUpdateSignaturePrefix;
  text += '\n';
  text += kPlatformWord;
  // An absent size is signed as "0" and an absent digest as an empty line, because the entry keeps
  // its defaults. Changing any separator or the field order here invalidates existing signatures.
  text += '\n' + entry.version + '\n' + entry.url + '\n' + std::to_string(entry.size) + '\n' + entry.sha256 + '\n';
  append_lines(text, entry.notes_vi);
  text += "\n---\n";
  append_lines(text, entry.notes_en);
  return text;
}

bool decode_base64_exact(std::string_view text, std::span<std::uint8_t> out) {
  if (sodium_init() < 0) return false;
  // White space goes first, so that padding before a final line break is at the end of the text
  // when "=" is stripped.
  text = trim_white_space(text);
  while (text.ends_with('=')) text.remove_suffix(1);
  if (text.empty()) return false;
  const std::string input(text);
  std::size_t length = 0;
  const char* end = nullptr;
  // Without padding libsodium also refuses non-zero leftover bits.
  return sodium_base642bin(out.data(), out.size(), input.data(), input.size(), nullptr, &length, &end,
                           sodium_base64_VARIANT_ORIGINAL_NO_PADDING) == 0 &&
         end == input.data() + input.size() && length == out.size();
}

bool is_update_address_allowed(std::string_view url, std::string_view site_origin) {
  if (url.empty()) return false;
  for (std::size_t at = 0; at < url.size();) {
    const auto decoded = decode_utf8_at(url, at);
    // A zero length refuses the address; the loop could not advance past such a position either.
    if (decoded.length == 0) return false;
    const char32_t c = decoded.value;
    if (c < 0x21 || (c >= 0x7F && c <= 0x9F) || c == U'\\' || leading_white_space_char(url.substr(at)) > 0) {
      return false;
    }
    at += decoded.length;
  }
  // The "/" right after the origin keeps out a longer host name that merely begins with the same
  // text. The size test comes first so that the index stays in range.
  return url.size() > site_origin.size() && url.starts_with(site_origin) && url[site_origin.size()] == '/';
}

bool is_update_acceptable(const UpdateManifestEntry& entry, const UpdateAcceptance& acceptance) {
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  if (!decode_base64_exact(entry.sig, signature)) return false;
  const auto text = signed_update_text(entry);
  if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                  acceptance.key.data()) != 0) {
    return false;
  }
  const auto version = parse_version(entry.version);
  // An equal version is refused too, so a correctly signed older entry cannot bring about a
  // downgrade or a reinstall.
  if (!version || *version <= acceptance.running) return false;
  if (!is_update_address_allowed(entry.url, acceptance.site_origin)) return false;
  // Size 0 is also what an entry without "size" holds, so for an installed copy this makes both
  // optional members required.
  if (acceptance.copy == CopyKind::Installed && (entry.size == 0 || !is_hex_digest(entry.sha256))) return false;
  return true;
}

}  // namespace quilmora

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "update/updater.hpp"
#include "update/version.hpp"

namespace quilmora {

// Only this much of a manifest is read; a longer one is refused as a whole.
inline constexpr std::size_t kManifestByteLimit = 262144;

// This platform's entry ("linux") of a manifest body. None when the body is not a JSON object, names the entry
// twice or not at all, or the entry breaks the format: "version", "url" or "sig" missing, any member given twice
// or of the wrong type (a null, a negative or fractional "size", a non-string note), or a note line that holds a
// line break or is "---", which would make the signed text ambiguous.
std::optional<UpdateManifestEntry> read_manifest_entry(std::string_view body);

// The text the signature covers: the signature prefix, "linux", version, url, size, sha256, the Vietnamese notes,
// "---" and the English notes, joined with line feeds.
std::string signed_update_text(const UpdateManifestEntry& entry);

// A note line the signed text can carry unambiguously.
bool is_valid_note_line(std::string_view line);

// Standard base64 with white space around it and trailing "=" ignored. True only when the text decodes to
// exactly `out.size()` bytes with no stray character or leftover bits.
bool decode_base64_exact(std::string_view text, std::span<std::uint8_t> out);

// The installer's address lies on the site: no control, space, backslash or other white-space character, and the
// site origin followed by "/" at its start.
bool is_update_address_allowed(std::string_view url, std::string_view site_origin);

enum class CopyKind { Manual, Installed };

struct UpdateAcceptance {
  Ed25519PublicKey key{};
  std::string_view site_origin;
  Version running{};
  // An installed copy downloads the installer, so it needs its size and digest.
  CopyKind copy = CopyKind::Manual;
};

// The signature, version, address and digest tests an entry must pass before it is offered.
bool is_update_acceptable(const UpdateManifestEntry& entry, const UpdateAcceptance& acceptance);

}  // namespace quilmora

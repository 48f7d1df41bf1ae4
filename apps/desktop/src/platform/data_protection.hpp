#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quilmora::platform {

// Encrypts small secrets for the current user: XChaCha20-Poly1305 under a random 32-byte key kept in a file
// of the user's own (mode 0600) outside the folder holding the sealed data, so a copied data folder opens
// nowhere else. The associated text binds a sealed blob to its purpose.
class DataProtection {
 public:
  explicit DataProtection(std::filesystem::path key_file) : key_file_(std::move(key_file)) {}

  // Nothing when no key can be made or stored.
  std::optional<std::string> seal(std::string_view plain, std::string_view associated) const;
  // Nothing for a damaged blob, another key or another associated text, or when there is no key.
  std::optional<std::string> open(std::string_view sealed, std::string_view associated) const;

 private:
  std::optional<std::string> load_key(bool create) const;

  std::filesystem::path key_file_;
};

}  // namespace quilmora::platform

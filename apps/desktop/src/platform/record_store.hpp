#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quilmora::platform {

// A text value (REG_SZ) or a 32-bit number (REG_DWORD).
using RecordValue = std::variant<std::string, std::uint32_t>;

// The per-user key-value records that stand in for the registry: one JSON object of keys ("HKCU\..." as the
// registry names them), each an object of named values, held in one file written atomically (mode 0600).
// Changes are serialised across processes with a lock on the file's folder. A file that does not parse is set
// aside as "<name>.bad" (or the next free numbered name) by the next change, never silently overwritten; while the
// file cannot be read, changes fail and it stays as it is.
class RecordStore {
 public:
  explicit RecordStore(std::filesystem::path file) : file_(std::move(file)) {}

  // The store in the roaming application folder ("registry.json"), or one that reads nothing and refuses every
  // change when that folder is unknown.
  static RecordStore for_current_user();

  // A text value, with trailing NUL characters removed; none when the key does not begin "HKCU\", the store, key
  // or value is missing, or the value is a number.
  std::optional<std::string> read_string(std::string_view key, std::string_view name) const;

  // Adds or replaces one value of a key, creating the key. False when the store cannot be written.
  bool set_value(std::string_view key, std::string_view name, const RecordValue& value);

  // Removes a key with its values. True also when it did not exist; a missing folder is not created for it.
  bool delete_key(std::string_view key);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

// The registry read of the system helpers, against the current user's store.
std::optional<std::string> read_registry_string(std::string_view key, std::string_view name);

}  // namespace quilmora::platform

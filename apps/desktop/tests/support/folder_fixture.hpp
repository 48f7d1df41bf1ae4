#pragma once

// A desktop state with one registered folder in a scratch folder, a fake folder dialog on a search path, and a
// request body that streams a pattern of any length without holding it.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/server_state.hpp"
#include "common/file_io.hpp"
#include "server/reply.hpp"
#include "temp_folder.hpp"
#include "window/dialog_callbacks.hpp"

namespace quilmora::testing_support {

// The byte at position `at` of every pattern body: chunks that land in the wrong place show up.
inline char pattern_byte(std::uint64_t at) { return static_cast<char>((at * 2654435761u >> 13) & 0xFF); }

// `size` pattern bytes starting at position `from`; fails after `fail_after` bytes when that is set.
class PatternBody final : public server::ByteReader {
 public:
  PatternBody(std::uint64_t from, std::uint64_t size, std::optional<std::uint64_t> fail_after = std::nullopt)
      : at_(from), end_(from + size), fail_at_(fail_after ? std::optional(from + *fail_after) : std::nullopt) {}

  Result<std::size_t> read(std::span<std::byte> out) override {
    if (fail_at_ && at_ >= *fail_at_) return make_error("io", "request body ended early");
    auto stop = std::min<std::uint64_t>(end_, at_ + out.size());
    if (fail_at_) stop = std::min(stop, *fail_at_);
    const auto count = static_cast<std::size_t>(stop - at_);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::byte>(pattern_byte(at_ + i));
    at_ = stop;
    return count;
  }

 private:
  std::uint64_t at_;
  std::uint64_t end_;
  std::optional<std::uint64_t> fail_at_;
};

// True when the file holds exactly `size` pattern bytes from position 0.
inline bool holds_pattern(const std::filesystem::path& file, std::uint64_t size) {
  auto bytes = read_file_bytes(file, size + 1);
  if (!bytes || bytes->size() != size) return false;
  for (std::uint64_t i = 0; i < size; ++i) {
    if ((*bytes)[i] != pattern_byte(i)) return false;
  }
  return true;
}

inline const std::string kFolderId = "00112233445566778899aabb";

struct FolderFixture {
  TempFolder temp;
  std::filesystem::path data = temp / "data";
  std::filesystem::path photos = temp / "Ảnh cưới";
  DesktopApiState state;

  FolderFixture() {
    create_folders(data);
    create_folders(photos);
    state.folders_file = data / "folders.json";
    state.parts_file = data / "folder-parts.json";
    state.folders.with([&](FolderRegistry& folders) { folders[kFolderId] = photos.native(); });
  }

  std::set<std::string> live_parts() {
    return state.live_parts.with([](const std::set<std::string>& parts) { return parts; });
  }
  FolderRegistry folders() {
    return state.folders.with([](const FolderRegistry& folders) { return folders; });
  }
};

// A stand-in for zenity in `bin`: records its arguments one per line in `bin/arguments`, prints the text of
// `bin/answer` and ends with 0 (1, a cancel, when there is no answer file).
inline void install_fake_zenity(const std::filesystem::path& bin) {
  const auto tool = bin / "zenity";
  write_text(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (bin / "arguments").native() +
                       "'\n[ -f '" + (bin / "answer").native() + "' ] || exit 1\ncat '" + (bin / "answer").native() +
                       "'\n");
  ::chmod(tool.c_str(), 0755);
}

// The folder dialog as set-up builds it, finding the fake zenity through PATH, with a display.
inline PickFolder fake_pick_folder(const std::filesystem::path& bin) {
  install_fake_zenity(bin);
  const std::map<std::string, std::string> variables = {{"PATH", bin.native()}, {"DISPLAY", ":99"}};
  return make_pick_folder(platform::DialogTools::find([variables](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    return found == variables.end() ? std::nullopt : std::optional(found->second);
  }));
}

}  // namespace quilmora::testing_support

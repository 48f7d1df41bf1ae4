/*
 * Reduces a path to a key that names its disk volume, so that work on one volume can share a lock.
 * disk_volume_key first judges the text alone through volume_key, which knows drive letters,
 * network shares and /Volumes; an absolute path left at "/" is then looked up in the process's
 * mount table. That table is one shared object behind a mutex, parsed again when poll reports a
 * change. "/" is also the answer when nothing better is known.
 */
#include "photos/volume_key.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/ascii.hpp"
#include "common/unicode_case.hpp"
#include "common/unique_fd.hpp"
#include "common/utf8.hpp"

namespace quilmora::photos {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// mountinfo writes space, tab, newline and backslash in a mount point as three octal digits after a backslash.
std::string decode_mount_escapes(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t k) { return field[i + k] >= '0' && field[i + k] <= '7'; };
    // A backslash followed by 040 gives (0 << 6) | (4 << 3) | 0 = 32, a space. A backslash without
    // three octal digits after it is kept as it is.
    if (field[i] == '\\' && i + 3 < field.size() && octal(1) && octal(2) && octal(3)) {
      out.push_back(
          static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(field[i]);
  }
  return out;
}

// The fields are views into the line and live only as long as its text. Runs of spaces count as
// one separator.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const auto end = line.find(' ');
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end);
  }
  return fields;
}

// Compares whole path parts: /mnt/a holds /mnt/a/x but not /mnt/ab. The index is in range because
// the equal case is taken before it. The root needs its own line, as no second slash follows it in
// a normal path.
bool holds(std::string_view point, std::string_view path) {
  if (point == "/") return true;
  return path == point || (path.starts_with(point) && path[point.size()] == '/');
}

std::string normal_absolute(std::string_view path) {
  std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// The process's mount table, re-read when the kernel flags the open table file after a mount or unmount.
class LiveMountTable {
 public:
  std::string volume_of(std::string_view absolute_path) {
    std::lock_guard lock(mutex_);
    if (!fd_) {
      fd_ = UniqueFd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
      // fd_ stays empty, so the next call tries to open the table again.
      if (!fd_) return "/";
      reload();
    } else {
      pollfd watch{fd_.get(), POLLPRI, 0};
      if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)) != 0) reload();
    }
    return table_.volume_of(absolute_path);
  }

 private:
  void reload() {
    std::string text;
    // The descriptor is kept open across reloads, so each one must go back to the beginning.
    if (::lseek(fd_.get(), 0, SEEK_SET) == 0) {
      char buffer[16 * 1024];
      for (;;) {
        const auto got = ::read(fd_.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
      }
    }
    table_ = MountTable::parse(text);
  }

  std::mutex mutex_;
  UniqueFd fd_;
  MountTable table_;
};

}  // namespace

std::string unc_volume_key(std::string_view remainder) {
  std::string pieces[2];
  std::size_t found = 0;
  std::size_t start = 0;
  // Runs one step past the end so that the last piece is closed too. Server\Share\dir gives
  // \\server\share; empty pieces between separators are skipped.
  for (std::size_t i = 0; i <= remainder.size() && found < 2; ++i) {
    if (i == remainder.size() || remainder[i] == '\\' || remainder[i] == '/') {
      if (i > start) pieces[found++] = std::string(remainder.substr(start, i - start));
      start = i + 1;
    }
  }
  return "\\\\" + unicode_lowercase(pieces[0]) + "\\" + unicode_lowercase(pieces[1]);
}

std::string volume_key(std::string_view path) {
  const std::string text = sanitize_utf8(path);
  std::string_view rest = text;
  if (rest.size() >= 4 && (rest.starts_with("\\\\?\\") || rest.starts_with("\\\\.\\"))) rest.remove_prefix(4);
  if (rest.size() >= 4 && ascii_lower(rest[0]) == 'u' && ascii_lower(rest[1]) == 'n' && ascii_lower(rest[2]) == 'c' &&
      rest[3] == '\\') {
    return unc_volume_key(rest.substr(4));
  }
  if (rest.size() >= 2 && is_ascii_letter(rest[0]) && rest[1] == ':') {
    // Clearing bit 0x20 makes an ASCII letter upper case: c (0x63) becomes C (0x43).
    return std::string(1, static_cast<char>(rest[0] & ~0x20)) + ":\\";
  }
  if (rest.starts_with("\\\\") || rest.starts_with("//")) return unc_volume_key(rest.substr(2));
  if (rest.size() >= 9 && rest.starts_with("/Volumes/")) {
    // In /Volumes/USB/a the next slash is at 12, so 12 - 9 = 3 characters are taken. Without a
    // slash the count is huge and substr stops at the end of the text.
    const auto name = rest.substr(9, rest.find('/', 9) - 9);
    return name.empty() ? "/" : "/Volumes/" + std::string(name);
  }
  return "/";
}

MountTable MountTable::parse(std::string_view mountinfo) {
  MountTable table;
  while (!mountinfo.empty()) {
    const auto end = mountinfo.find('\n');
    const auto line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(end == std::string_view::npos ? mountinfo.size() : end + 1);
    // id, parent id, major:minor, root, mount point, ...
    const auto fields = split_fields(line);
    if (fields.size() < 5 || fields[2].find(':') == std::string_view::npos) continue;
    auto point = decode_mount_escapes(fields[4]);
    if (!point.starts_with('/')) continue;
    table.mounts_.push_back({std::move(point), std::string(fields[2])});
  }
  return table;
}

std::string MountTable::volume_of(std::string_view absolute_path) const {
  const std::string path = normal_absolute(absolute_path);
  // A later mount on the same point hides the earlier one.
  std::unordered_map<std::string_view, std::size_t> visible;
  for (std::size_t i = 0; i < mounts_.size(); ++i) visible[mounts_[i].point] = i;

  const Mount* holder = nullptr;
  for (const auto& [point, index] : visible) {
    // The deepest mount point wins: with / and /mnt/usb both mounted, /mnt/usb/a belongs to the
    // latter.
    if (holds(point, path) && (holder == nullptr || point.size() > holder->point.size())) holder = &mounts_[index];
  }
  if (holder == nullptr) return "/";
  // A device mounted at two places must give one key, or its work would run under two locks. With
  // 8:1 at /data and later at /srv/data, a path under either answers /data. Hidden mounts are
  // passed over.
  for (std::size_t i = 0; i < mounts_.size(); ++i) {
    if (mounts_[i].device == holder->device && visible.at(mounts_[i].point) == i) return mounts_[i].point;
  }
  return holder->point;
}

std::string disk_volume_key(std::string_view path) {
  auto key = volume_key(path);
  if (key != "/" || !path.starts_with('/')) return key;
  // Read-ahead workers are detached and may still be asking while the process exits and destroys its statics:
  // the table is never destroyed.
  static LiveMountTable& table = *std::make_unique<LiveMountTable>().release();
  return table.volume_of(path);
}

}  // namespace quilmora::photos

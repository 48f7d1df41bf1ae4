#pragma once

// Which disk volume a path lies on, so that reads of one disk take turns while reads of two disks run together.

#include <string>
#include <string_view>
#include <vector>

namespace quilmora::photos {

// The volume key from the path's text alone: "C:\" for a drive letter, "\\server\share" (lower case) for a
// network share, "/Volumes/<name>" for a mounted volume in the macOS style, "/" for every other path.
std::string volume_key(std::string_view path);

// "\\server\share" from what follows the leading separators of a share path; names lower-cased.
std::string unc_volume_key(std::string_view remainder);

// The mounts of a process as /proc/self/mountinfo lists them.
class MountTable {
 public:
  MountTable() = default;
  // Lines that cannot be read are skipped.
  static MountTable parse(std::string_view mountinfo);

  // The key of the mount holding an absolute path: the mount point that is its longest whole-component prefix.
  // Several mounts of one device (bind mounts) share the key of the first of them that is still visible, since
  // they read the same disk.
  std::string volume_of(std::string_view absolute_path) const;

 private:
  struct Mount {
    std::string point;
    std::string device;  // "major:minor"
  };
  std::vector<Mount> mounts_;  // in table order
};

// `volume_key`, except that any other absolute path is keyed by the mount point holding it in the process's
// current mount table (re-read after the system reports a mount or unmount). Reads no file of the path.
std::string disk_volume_key(std::string_view path);

}  // namespace quilmora::photos

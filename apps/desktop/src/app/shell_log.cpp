/*
 * Adds one timestamped line per call to a size-capped log, opening the file afresh each time so no
 * descriptor is kept between calls.
 */
#include "app/shell_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/file_io.hpp"
#include "common/unique_fd.hpp"

namespace quilmora {

void append_shell_log(const std::filesystem::path& data_folder, std::string_view message,
                      std::chrono::system_clock::time_point now) {
  const auto file = data_folder / "shell.log";
  struct stat info {};
  // Checked before the write, so the file may pass the limit by one line; exactly 262144 bytes is
  // still kept.
  if (::stat(file.c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kShellLogLimit) {
    ::unlink(file.c_str());
  }
  create_folders(data_folder);
  // O_NOFOLLOW fails the open when the name is a symbolic link, so the line is dropped.
  UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  std::string line = std::to_string(seconds > 0 ? seconds : 0);
  line += ' ';
  line += message;
  line += '\n';
  // One write, so lines of two processes appending at once do not interleave.
  [[maybe_unused]] const auto written = ::write(fd.get(), line.data(), line.size());
}

}  // namespace quilmora

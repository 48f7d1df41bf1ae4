#include "window/dialog_callbacks.hpp"

#include <atomic>

namespace quilmora {
namespace {

std::atomic<bool> folder_picker_busy{false};
std::atomic<bool> file_picker_busy{false};

// Clears the busy flag on every way out.
class BusyFlag {
 public:
  explicit BusyFlag(std::atomic<bool>& flag) : flag_(flag), held_(!flag.exchange(true)) {}
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  ~BusyFlag() {
    if (held_) flag_ = false;
  }
  bool held() const { return held_; }

 private:
  std::atomic<bool>& flag_;
  bool held_;
};

}  // namespace

PickFolder make_pick_folder(platform::DialogTools tools) {
  return [tools = std::move(tools)](
             std::string_view title,
             const std::optional<std::filesystem::path>& start) -> std::optional<std::filesystem::path> {
    const BusyFlag busy(folder_picker_busy);
    if (!busy.held()) return std::nullopt;
    return platform::run_folder_dialog(tools, title, start);
  };
}

PickFile make_pick_file(platform::DialogTools tools) {
  return [tools = std::move(tools)](std::string_view title) -> std::optional<std::filesystem::path> {
    const BusyFlag busy(file_picker_busy);
    if (!busy.held()) return std::nullopt;
    // The desktop's own launchers are there: a desktop entry serves as well as a program.
    return platform::run_file_dialog(tools, title, "Ứng dụng", std::filesystem::path("/usr/share/applications"));
  };
}

}  // namespace quilmora

/*
 * Finds the browser and tells the user when it is missing. The lookup yields a path only if it is
 * executable, and the installed check is that lookup reduced to yes or no. The message tries a
 * dialog first, whose answer decides between opening the download page, doing nothing and printing
 * the text.
 */
#include "platform/browser_runtime.hpp"

#include <iostream>
#include <vector>

#include "platform/spawn.hpp"

namespace quilmora::platform {
namespace {

constexpr std::string_view kDebianBrowser = "/usr/lib/chromium/chromium";

bool has_display(const EnvironmentLookup& environment) {
  return non_empty(environment, "DISPLAY") || non_empty(environment, "WAYLAND_DISPLAY");
}

// NotShown covers a failed spawn, a wait without an exit code and any code but 0 or 1, so a broken
// dialog is not taken for a refusal and the text still gets printed.
enum class Answer { Yes, No, NotShown };

Answer ask_with_zenity(const std::string& text) {
  const std::vector<std::string> arguments = {"--question",    "--title=Quilmora", "--icon-name=dialog-error",
                                              "--no-markup",   "--ok-label=Có",    "--cancel-label=Không",
                                              "--text=" + text};
  auto child = spawn_process(system_tool_path("zenity"), arguments);
  if (!child) return Answer::NotShown;
  const auto code = wait_for_exit(*child);
  if (!code) return Answer::NotShown;
  if (*code == 0) return Answer::Yes;
  if (*code == 1) return Answer::No;
  return Answer::NotShown;
}

}  // namespace

std::optional<std::filesystem::path> browser_executable(const EnvironmentLookup& environment) {
  // An override replaces the Debian path outright: if it names nothing executable the result is
  // empty, with no fallback to the default.
  const std::filesystem::path candidate(
      non_empty(environment, "QUILMORA_CHROMIUM").value_or(std::string(kDebianBrowser)));
  if (!is_executable_file(candidate)) return std::nullopt;
  return candidate;
}

bool browser_runtime_installed(const EnvironmentLookup& environment) {
  return browser_executable(environment).has_value();
}

std::string missing_runtime_text() {
  std::string text = "Máy của bạn chưa có thành phần Chromium (gói chromium) nên Quilmora chưa mở được.";
  text += "\n\n";
  text += "Bấm \"Có\" để mở trang tải của Debian (";
  text += kBrowserRuntimePage;
  text += "), cài xong rồi mở lại Quilmora.";
  text += "\n\n";
  text +=
      "Chromium (the chromium package) is missing, so Quilmora cannot start. Choose Yes to open Debian's download "
      "page, install it, then open Quilmora again.";
  return text;
}

void show_missing_runtime_message(const EnvironmentLookup& environment) {
  const auto text = missing_runtime_text();
  const auto answer = has_display(environment) ? ask_with_zenity(text) : Answer::NotShown;
  // No matches neither branch: the user has already seen the text in the dialog.
  if (answer == Answer::Yes) {
    const std::vector<std::string> arguments = {std::string(kBrowserRuntimePage)};
    spawn_detached(system_tool_path("xdg-open"), arguments);
  } else if (answer == Answer::NotShown) {
    std::cerr << text << std::endl;
  }
}

}  // namespace quilmora::platform

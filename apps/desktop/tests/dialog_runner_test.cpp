/*
 * Checks the folder and file dialogs with shell scripts standing in for the external dialog
 * programs. A script records its arguments in a file of the temporary folder, prints a preset
 * answer and ends with a preset status, so a test can compare both the command line and the path
 * that comes back. The last test goes through the callbacks that wrap the dialogs and checks that
 * two of the same kind cannot be open together.
 */
#include "platform/dialog_runner.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "temp_folder.hpp"
#include "window/dialog_callbacks.hpp"

namespace quilmora::platform {
namespace {

using testing_support::read_text;
using testing_support::TempFolder;
using testing_support::write_text;

// A stand-in for the dialog tool: writes its arguments one per line, then prints `answer` and ends with `code`.
std::filesystem::path fake_tool(const TempFolder& scratch, std::string_view name, std::string_view answer, int code,
                                std::string_view delay = "0") {
  const auto tool = scratch / name;
  write_text(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (scratch / "arguments").native() +
                       "'\nsleep " + std::string(delay) + "\nprintf '%s\\n' '" + std::string(answer) + "'\nexit " +
                       std::to_string(code) + "\n");
  ::chmod(tool.c_str(), 0755);
  return tool;
}

TEST(DialogRunner, AsksZenityWithAnArgumentVectorAndReadsThePath) {
  TempFolder scratch;
  const auto start = scratch / "Ảnh cưới";
  ASSERT_TRUE(create_folders(start));
  DialogTools tools{fake_tool(scratch, "zenity", "/home/u/Albums $(x)", 0), scratch / "kdialog", true};

  // The backquotes and `$(x)` must come through unchanged, which shows that no shell reads the
  // title or the answer. The newline the tool prints after the path is cut off.
  EXPECT_EQ(run_folder_dialog(tools, "Chọn thư mục; `id`", start), std::filesystem::path("/home/u/Albums $(x)"));
  EXPECT_EQ(read_text(scratch / "arguments"),
            "--file-selection\n--directory\n--modal\n--title=Chọn thư mục; `id`\n"
            "--filename=" +
                start.native() + "/\n");

  // A start that is no folder is left out.
  EXPECT_TRUE(run_folder_dialog(tools, "T", scratch / "missing").has_value());
  EXPECT_EQ(read_text(scratch / "arguments").find("--filename"), std::string::npos);

  EXPECT_TRUE(run_file_dialog(tools, "Chọn ứng dụng", "Ứng dụng").has_value());
  EXPECT_EQ(read_text(scratch / "arguments"),
            "--file-selection\n--modal\n--title=Chọn ứng dụng\n--file-filter=Ứng dụng | *\n");
  EXPECT_TRUE(run_file_dialog(tools, "T", "Ứng dụng", start).has_value());
  EXPECT_NE(read_text(scratch / "arguments").find("\n--filename=" + start.native() + "/\n"), std::string::npos);
}

TEST(DialogRunner, CancelFailureOddAnswersAndNoDisplayGiveNothing) {
  TempFolder scratch;
  // The tool prints a path here as well, so the exit status alone must discard it.
  EXPECT_FALSE(run_folder_dialog({fake_tool(scratch, "zenity", "/picked", 1), {}, true}, "T", {}));  // cancel
  EXPECT_FALSE(run_folder_dialog({fake_tool(scratch, "zenity", "/picked", 5), {}, true}, "T", {}));
  EXPECT_FALSE(run_folder_dialog({fake_tool(scratch, "zenity", "relative/path", 0), {}, true}, "T", {}));
  EXPECT_FALSE(run_folder_dialog({fake_tool(scratch, "zenity", "", 0), {}, true}, "T", {}));
  // Earlier runs left this file behind; it is removed so that its absence below proves something.
  std::filesystem::remove(scratch / "arguments");
  EXPECT_FALSE(run_file_dialog({fake_tool(scratch, "zenity", "/picked", 0), {}, false}, "T", "Ứng dụng"));
  EXPECT_FALSE(std::filesystem::exists(scratch / "arguments"));  // without a display nothing is started
  EXPECT_FALSE(run_file_dialog({scratch / "none", scratch / "none2", true}, "T", "Ứng dụng"));
}

TEST(DialogRunner, KdialogStandsInWhenZenityIsMissing) {
  TempFolder scratch;
  DialogTools tools{scratch / "no-zenity", fake_tool(scratch, "kdialog", "/home/u/app", 0), true};
  EXPECT_EQ(run_file_dialog(tools, "Chọn", "Ứng dụng"), std::filesystem::path("/home/u/app"));
  // The filter puts the pattern before the label, the reverse of the zenity form, and the start
  // folder falls back to ".".
  EXPECT_EQ(read_text(scratch / "arguments"), "--getopenfilename\n.\n*|Ứng dụng\n--title\nChọn\n");
}

TEST(DialogCallbacks, OneDialogOfAKindAtATime) {
  TempFolder scratch;
  // The one-second delay keeps the first dialog open while the calls below are made.
  DialogTools tools{fake_tool(scratch, "zenity", "/picked", 0, "1"), {}, true};
  const auto pick_folder = make_pick_folder(tools);
  const auto pick_file = make_pick_file(tools);
  auto first = std::async(std::launch::async, [&] { return pick_folder("T", std::nullopt); });
  // Gives the other thread time to start its dialog, well inside that second.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The tool would answer "/picked": nothing means no dialog was started.
  EXPECT_FALSE(pick_folder("T", std::nullopt).has_value());
  EXPECT_EQ(pick_file("T"), std::filesystem::path("/picked"));  // the other kind may be open beside it
  EXPECT_EQ(first.get(), std::filesystem::path("/picked"));
  // first.get() has returned by now, so the first folder dialog is over and the kind can be used
  // again.
  EXPECT_EQ(pick_folder("T", std::nullopt), std::filesystem::path("/picked"));  // free again
}

}  // namespace
}  // namespace quilmora::platform

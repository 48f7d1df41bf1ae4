/*
 * Passes the command-line arguments, without the program name, and the embedded files to the
 * application, whose result becomes the exit code.
 */
#include <string>
#include <vector>

#include "app/run.hpp"
#include "platform/desktop_icons.hpp"
#include "web/embedded_files.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quilmora::run(
      arguments, [](std::string_view path) { return quilmora::web::lookup_asset(path); },
      quilmora::platform::embedded_desktop_icons());
}

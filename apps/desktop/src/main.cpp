#include <string>
#include <vector>

#include "lib/run.hpp"
#include "web/embedded_files.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quilmora::run(arguments, quilmora::web::lookup_asset);
}

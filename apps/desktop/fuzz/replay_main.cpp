// Runs the named fuzz target once over every file of the folders (or files) it is given, without libFuzzer: the test
// build replays the committed corpora with its own compiler and sanitizers, and only `make fuzz` needs clang's engine.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "replay_targets.hpp"

namespace {

using quilmora::fuzz::ReplayTarget;

bool replay_file(const ReplayTarget& target, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An empty input still gets a valid pointer, as libFuzzer gives one.
  static const std::uint8_t kNoBytes = 0;
  const auto* data = bytes.empty() ? &kNoBytes : reinterpret_cast<const std::uint8_t*>(bytes.data());
  target.run(data, bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 1 ? argv[1] : "";
  const ReplayTarget* target = nullptr;
  for (const auto& candidate : quilmora::fuzz::replay_targets()) {
    if (candidate.name == std::string_view(name)) target = &candidate;
  }
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s TARGET INPUT...; no fuzz target is named '%s'\n", argv[0], name);
    return 1;
  }
  std::size_t inputs = 0;
  for (int at = 2; at < argc; ++at) {
    const std::filesystem::path root(argv[at]);
    std::error_code error;
    if (std::filesystem::is_directory(root, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        if (!replay_file(*target, entry.path())) return 1;
        ++inputs;
      }
    } else {
      if (!replay_file(*target, root)) return 1;
      ++inputs;
    }
  }
  if (inputs == 0) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::printf("%zu inputs replayed\n", inputs);
  return 0;
}

// Drives the decoded-preview route handler and the read-ahead in a fresh process, for bench/previews/run.
//   previews_probe decode <file> <w> <h> <space>   one request; prints its time, the process's memory before and
//                                                   its peak after, and the status
//   previews_probe readahead <file>...              plans the files, then takes each in order as the original-file
//                                                   route does (reading a miss itself); prints time and bytes
//   previews_probe photo <out.ppm> <w> <h>          writes a synthetic photograph: gradients, texture and grain
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/resource_limits.hpp"
#include "common/compute_pool.hpp"
#include "common/file_io.hpp"
#include "common/unique_fd.hpp"
#include "photos/decoded_route.hpp"
#include "photos/prefetch.hpp"

namespace {

using namespace quilmora;
using namespace quilmora::photos;
constexpr std::uint64_t kBudget = 2ull * 1024 * 1024 * 1024;

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// As the ledger reads originals: one buffer of the file's size. It is filled in 128 KiB reads, which keep the
// kernel's read-ahead streaming on a cold disk as `cat` does; single reads of the whole size came out about 40%
// slower on the machine these figures were first taken on.
Result<std::string> read_whole(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return make_error("not_found");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxWholeRead) return make_error("too_large");
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const auto got = ::read(fd.get(), bytes.data() + filled, std::min<std::size_t>(128 * 1024, bytes.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return make_error("io");
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

std::shared_ptr<VolumeGate> make_gate() {
  return std::make_shared<VolumeGate>(read_whole, std::make_shared<ReadBudget>(kBudget));
}

std::string id_of(std::size_t n) {
  char id[32];
  std::snprintf(id, sizeof id, "p_%024zx", n);
  return id;
}

int decode(const std::string& file, const std::string& w, const std::string& h, const std::string& space) {
  const auto size = std::filesystem::file_size(file);
  DecodedPreviewServices services{[&](std::string_view) { return OriginalRef{file, size}; }, make_gate(), nullptr};
  const long rss_before = status_kib("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  auto reply = serve_decoded_preview("id=" + id_of(1) + "&w=" + w + "&h=" + h + "&space=" + space, services);
  // A streamed answer counts once its last byte is read, as a whole one once it is made.
  std::size_t bytes = 0;
  if (const auto* whole = std::get_if<std::string>(&reply.body)) {
    bytes = whole->size();
  } else if (auto& stream = std::get<server::StreamBody>(reply.body); stream.reader) {
    std::vector<std::byte> piece(256 * 1024);
    for (;;) {
      const auto got = stream.reader->read(piece);
      if (!got || *got == 0) break;
      bytes += *got;
    }
  }
  const double elapsed = ms_since(start);
  std::printf("ms=%.2f rss_before_kib=%ld hwm_after_kib=%ld status=%d bytes=%zu\n", elapsed, rss_before,
              status_kib("VmHWM:"), reply.status, bytes);
  return reply.status == 200 ? 0 : 1;
}

int readahead(const std::vector<std::string>& files) {
  std::vector<std::string> ids;
  std::vector<OriginalRef> originals;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ids.push_back(id_of(i));
    originals.push_back({files[i], std::filesystem::file_size(files[i])});
  }
  const auto find = [&](std::string_view id) -> std::optional<OriginalRef> {
    return originals[std::stoul(std::string(id.substr(2)), nullptr, 16)];
  };
  const auto gate = make_gate();
  const auto cache = make_prefetch_cache(gate, PrefetchSettings{.byte_budget = kBudget});
  const auto start = std::chrono::steady_clock::now();
  plan_prefetch(*cache, ids, find);
  std::uint64_t bytes = 0, misses = 0, touched = 0;
  for (const auto& id : ids) {
    std::string data;
    PrefetchLease lease;
    BudgetPermit permit;
    if (auto taken = take_prefetched(*cache, id)) {
      data = std::move(taken->bytes);
      lease = std::move(taken->lease);
    } else {
      ++misses;
      const auto original = *find(id);
      permit = acquire_read_budget(gate->budget(), original.size);
      auto read = read_on_volume(*gate, original.path);
      if (!read) return 1;
      data = std::move(*read);
    }
    // Stands in for sending the bytes: every page is looked at once.
    for (std::size_t i = 0; i < data.size(); i += 4096) touched += static_cast<unsigned char>(data[i]);
    bytes += data.size();
  }
  std::printf("ms=%.2f bytes=%llu misses=%llu touched=%llu\n", ms_since(start), static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(misses), static_cast<unsigned long long>(touched));
  return 0;
}

// Smooth light, some structure and fine grain, so that it compresses like a photograph rather than a test card.
int photo(const std::string& out_path, std::uint32_t width, std::uint32_t height) {
  std::ofstream out(out_path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  std::vector<std::uint8_t> row(std::size_t{width} * 3);
  std::uint32_t noise = 2463534242u;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      const double u = double(x) / width, v = double(y) / height;
      const double texture = 20 * std::sin(x * 0.013 + std::sin(y * 0.007) * 6) * std::cos(y * 0.011 + u * 9);
      const int grain = int(noise % 13) - 6;
      const double base[3] = {60 + 150 * u, 40 + 120 * v + 40 * u, 180 - 120 * v};
      for (int c = 0; c < 3; ++c) {
        const double value = base[c] + texture * (c == 1 ? 0.7 : 1.0) + grain;
        row[std::size_t{x} * 3 + c] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
      }
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  create_compute_pool(compute_pool_size(std::nullopt, std::thread::hardware_concurrency()));
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 5 && args[0] == "decode") return decode(args[1], args[2], args[3], args[4]);
  if (args.size() >= 2 && args[0] == "readahead") return readahead({args.begin() + 1, args.end()});
  if (args.size() == 4 && args[0] == "photo") {
    return photo(args[1], static_cast<std::uint32_t>(std::stoul(args[2])),
                 static_cast<std::uint32_t>(std::stoul(args[3])));
  }
  std::cerr << "usage: previews_probe decode <file> <w> <h> <space> | readahead <file>... | photo <out> <w> <h>\n";
  return 2;
}

/*
 * Finds a readable name for the graphics card from the kernel's DRM folder and the PCI name lists.
 * cards() gathers the candidates in order of preference, and preferred_graphics_adapter returns
 * the first one that has valid PCI ids, a hardware driver and a listed vendor. A file that is
 * missing or malformed rules out a card or a detail, never the whole search.
 */
#include "desktop_api/graphics_adapter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

#include "common/ascii.hpp"
#include "common/file_io.hpp"
#include "common/white_space.hpp"

namespace quilmora::desktop_api {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxCards = 8;

// Drivers that draw with the processor or only hand over a firmware framebuffer.
constexpr std::array<std::string_view, 5> kSoftwareDrivers{"simpledrm", "ofdrm", "vkms", "vgem", "efifb"};

struct Card {
  unsigned number = 0;
  fs::path device;
  bool boot_display = false;
};

// The digits must reach the end of the name: "card1" gives 1, while a connector such as
// "card1-DP-1" stops at the "-" and is not taken for a second card.
std::optional<unsigned> card_number(std::string_view name) {
  if (!name.starts_with("card") || name.size() == 4) return std::nullopt;
  unsigned number = 0;
  const auto* end = name.data() + name.size();
  const auto [stop, failure] = std::from_chars(name.data() + 4, end, number);
  if (failure != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::string first_line(const fs::path& file) {
  auto bytes = read_file_bytes(file, 4096);
  if (!bytes) return {};
  const auto end = bytes->find('\n');
  return std::string(trim_white_space(std::string_view(*bytes).substr(0, end)));
}

// "0x10de" as the four lower-case digits the PCI name list uses; empty when malformed.
std::string pci_id(const fs::path& file) {
  auto text = ascii_lowercase(first_line(file));
  if (text.starts_with("0x")) text.erase(0, 2);
  if (text.size() != 4 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
  return text;
}

struct PciNames {
  std::string vendor;
  std::string device;
};

// Vendor lines are "vvvv  Name"; the vendor's device lines follow as "\tdddd  Name" (deeper lines start "\t\t").
PciNames lookup_pci_names(const std::vector<fs::path>& files, std::string_view vendor, std::string_view device) {
  PciNames names;
  for (const auto& file : files) {
    std::ifstream list(file);
    if (!list) continue;
    std::string line;
    bool in_vendor = false;
    while (std::getline(list, line)) {
      if (line.empty() || line.front() == '#') continue;
      if (line.front() != '\t') {
        // The next vendor's line ends the block: the device is not listed, and the vendor name is
        // returned alone.
        if (in_vendor) break;
        // The shortest usable line has 7 characters: four digits, two blanks and one character of
        // name.
        if (line.size() > 6 && line.compare(0, 4, vendor) == 0 && line[4] == ' ') {
          in_vendor = true;
          names.vendor = std::string(trim_white_space(std::string_view(line).substr(4)));
        }
        continue;
      }
      // The id sits at positions 1 to 4, after the tab. A second tab marks a subsystem line, whose
      // digits must not be matched as a device.
      if (in_vendor && line.size() > 7 && line[1] != '\t' && line.compare(1, 4, device) == 0 && line[5] == ' ') {
        names.device = std::string(trim_white_space(std::string_view(line).substr(5)));
        break;
      }
    }
    // The first list that opens decides, even without a match; later files are only fallbacks for
    // one that cannot be opened.
    return names;
  }
  return names;
}

std::vector<Card> cards(const fs::path& drm_folder) {
  std::vector<Card> found;
  std::error_code failure;
  // The error_code forms keep a missing or unreadable folder from throwing; it gives no cards.
  for (fs::directory_iterator walk(drm_folder, failure), end; !failure && walk != end; walk.increment(failure)) {
    const auto number = card_number(walk->path().filename().native());
    if (!number) continue;
    found.push_back({*number, walk->path() / "device", first_line(walk->path() / "device" / "boot_vga") == "1"});
  }
  std::sort(found.begin(), found.end(), [](const Card& a, const Card& b) { return a.number < b.number; });
  if (found.size() > kMaxCards) found.resize(kMaxCards);
  // Moves the boot display's card to the back and keeps number order otherwise: with card0 as boot
  // display, 0, 1, 2 becomes 1, 2, 0. It comes after the cut to kMaxCards, so the lowest numbers
  // are kept whichever card is the boot display.
  std::stable_partition(found.begin(), found.end(), [](const Card& card) { return !card.boot_display; });
  return found;
}

bool software_driver(const fs::path& device) {
  std::error_code failure;
  // The link's last component is the driver's name. A device without a readable link counts as
  // hardware and stays a candidate.
  const auto driver = fs::read_symlink(device / "driver", failure);
  if (failure) return false;
  const auto name = driver.filename().native();
  return std::find(kSoftwareDrivers.begin(), kSoftwareDrivers.end(), name) != kSoftwareDrivers.end();
}

}  // namespace

std::optional<std::string> preferred_graphics_adapter(const GraphicsSources& sources) {
  for (const auto& card : cards(sources.drm_folder)) {
    const auto vendor = pci_id(card.device / "vendor");
    const auto device = pci_id(card.device / "device");
    // A device that is not on the PCI bus has no such id files, so it drops out here.
    if (vendor.empty() || device.empty() || software_driver(card.device)) continue;
    const auto names = lookup_pci_names(sources.pci_id_files, vendor, device);
    if (names.vendor.empty()) continue;
    const auto full = names.device.empty() ? names.vendor : names.vendor + " " + names.device;
    const auto name = trim_white_space(full);
    if (!name.empty()) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace quilmora::desktop_api

#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quilmora::desktop_api {

// Where the graphics adapters and their names are read from; tests point these at a made-up tree.
struct GraphicsSources {
  std::filesystem::path drm_folder = "/sys/class/drm";
  // PCI vendor and device names, the first that exists.
  std::vector<std::filesystem::path> pci_id_files{"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
};

// The name of the adapter the system would pick for demanding graphics: among the DRM cards backed by a PCI
// device (framebuffer-only and virtual drivers are software renderers and left out), one that did not start the
// boot display comes first, since on machines with two adapters that is the discrete one; then by card number.
// At most eight cards are looked at. The name is "<vendor> <device>" from the PCI name list (the vendor alone when
// the list is older than the device), trimmed; a card whose vendor is unknown is passed over. None when no card
// qualifies.
std::optional<std::string> preferred_graphics_adapter(const GraphicsSources& sources = {});

}  // namespace quilmora::desktop_api

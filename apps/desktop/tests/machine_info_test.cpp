/*
 * Checks the machine facts given to the page, and how the graphics adapter among them is chosen.
 * The first half feeds fixed numbers to machine_facts and then calls the route on the real
 * machine, where just the shape of the answer can be tested. The second half builds a small device
 * tree and PCI id list in a temporary folder and points preferred_graphics_adapter at them through
 * GraphicsSources, so the hardware of the machine plays no part.
 */
#include "desktop_api/machine_info.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop_api/graphics_adapter.hpp"
#include "server/reply.hpp"
#include "support/api_request.hpp"
#include "temp_folder.hpp"

namespace quilmora::desktop_api {
namespace {

using testing_support::TempFolder;
using testing_support::write_text;

TEST(MachineInfo, MemoryIsWrittenInGibWithOneDecimal) {
  struct Case {
    std::optional<std::uint64_t> bytes;
    std::size_t cores;
    std::string expected;
  };
  // 8438939648 / 2^30 is about 7.86 and is written as 7.9. A core count of 0, the standard
  // library's value for unknown, becomes 1, while unknown memory stays null and does not turn into
  // 0.0.
  for (const auto& c : std::vector<Case>{
           {16ull << 30, 8, R"({"cores":8,"gpu":null,"memoryGb":16.0})"},
           {8438939648ull, 4, R"({"cores":4,"gpu":null,"memoryGb":7.9})"},
           // 1.25 GiB rounds away from zero; just under 0.05 GiB rounds down.
           {(5ull << 30) / 4, 1, R"({"cores":1,"gpu":null,"memoryGb":1.3})"},
           {53687091ull, 2, R"({"cores":2,"gpu":null,"memoryGb":0.0})"},
           {std::nullopt, 0, R"({"cores":1,"gpu":null,"memoryGb":null})"},
       }) {
    EXPECT_EQ(server::to_compact_json(machine_facts(c.bytes, c.cores, std::nullopt)), c.expected);
  }
  EXPECT_EQ(server::to_compact_json(machine_facts(std::nullopt, 2, "GPU")),
            R"({"cores":2,"gpu":"GPU","memoryGb":null})");
}

TEST(MachineInfo, RouteAnswersThisMachine) {
  DesktopApiState state;
  const auto reply = testing_support::call(state, "GET", "machine");
  ASSERT_EQ(reply.status, 200);
  EXPECT_GE(reply.body["cores"].get<int>(), 1);
  // A whole number of GiB must still be a float, as in 16.0 above; null would fail here too.
  EXPECT_TRUE(reply.body["memoryGb"].is_number_float());
  EXPECT_TRUE(reply.body["gpu"].is_null() || reply.body["gpu"].is_string());
}

struct DrmTree {
  TempFolder root;
  GraphicsSources sources;

  DrmTree() {
    sources.drm_folder = root / "drm";
    // The first list does not exist, so a name can be found only if the lookup goes on to the
    // second.
    sources.pci_id_files = {root / "missing.ids", root / "pci.ids"};
    std::filesystem::create_directories(sources.drm_folder);
    // Vendors start at the margin, devices have one tab and subsystems two. The entry 2560 has a
    // blank name, and the closing C line opens a device class, not a vendor.
    write_text(root / "pci.ids",
               "# PCI ids\n"
               "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
               "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
               "8086  Intel Corporation\n"
               "\t9bc4  CometLake-H GT2 [UHD Graphics]\n"
               "\t\t1028 09be  Subsystem line\n"
               "10de  NVIDIA Corporation\n"
               "\t2504  GA106 [GeForce RTX 3060 Lite Hash Rate]\n"
               "\t2560    \n"
               "C 03  Display controller\n");
  }

  void card(const std::string& name, const std::string& vendor, const std::string& device, bool boot,
            const std::string& driver = "") {
    const auto folder = sources.drm_folder / name / "device";
    write_text(folder / "vendor", vendor + "\n");
    write_text(folder / "device", device + "\n");
    write_text(folder / "boot_vga", boot ? "1\n" : "0\n");
    // The driver is known by the last part of the link's target; the target itself is not created,
    // so the link dangles.
    if (!driver.empty()) std::filesystem::create_directory_symlink(root / "drivers" / driver, folder / "driver");
  }
};

TEST(GraphicsAdapter, TheAdapterThatDidNotStartTheDisplayComesFirst) {
  DrmTree tree;
  tree.card("card0", "0x8086", "0x9bc4", true, "i915");
  tree.card("card1", "0x10de", "0x2504", false, "nvidia");
  // A connector and a render node sit beside the cards, as in the kernel's folder, and must not
  // disturb the choice.
  tree.card("card1-DP-1", "0x1234", "0x5678", false);
  tree.card("renderD128", "0x1234", "0x5678", false);
  EXPECT_EQ(preferred_graphics_adapter(tree.sources), "NVIDIA Corporation GA106 [GeForce RTX 3060 Lite Hash Rate]");
}

TEST(GraphicsAdapter, SoftwareUnknownAndBlankAdaptersArePassedOver) {
  {
    DrmTree tree;
    tree.card("card0", "0x1af4", "0x1050", false, "simpledrm");
    EXPECT_EQ(preferred_graphics_adapter(tree.sources), std::nullopt);
  }
  {
    DrmTree tree;
    tree.card("card0", "0xabcd", "0x0001", false);
    tree.card("card1", "0x8086", "0x9bc4", true);
    // card0 would come first as the adapter that did not start the display, but its vendor is not
    // in the list.
    EXPECT_EQ(preferred_graphics_adapter(tree.sources), "Intel Corporation CometLake-H GT2 [UHD Graphics]");
  }
  {
    DrmTree tree;
    tree.card("card0", "0x10de", "0x2560", true);  // a blank device name
    tree.card("card1", "0x1002", "0xffff", true);  // newer than the list: the vendor alone
    // card0 is chosen of the two, and its blank name leaves the vendor alone, with no trailing
    // space.
    EXPECT_EQ(preferred_graphics_adapter(tree.sources), "NVIDIA Corporation");
  }
  {
    DrmTree tree;
    tree.card("card0", "junk", "0x2504", false);
    EXPECT_EQ(preferred_graphics_adapter(tree.sources), std::nullopt);
    tree.sources.drm_folder = tree.root / "absent";
    EXPECT_EQ(preferred_graphics_adapter(tree.sources), std::nullopt);
  }
}

}  // namespace
}  // namespace quilmora::desktop_api

/*
 * Tests how photo reads are kept from competing for a disk. A path is mapped to a volume key, by
 * its text alone or through the mount table; reads with equal keys take turns, while other volumes
 * go ahead. A byte budget shared between reads limits how much is in flight at once. The threaded
 * tests hold a lock or a permit themselves, start a thread that has to wait, and then release it
 * or advance a fake clock.
 */
#include "photos/volume_gate.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "photos/volume_key.hpp"
#include "support/fake_wait_clock.hpp"

namespace quilmora::photos {
namespace {

using testing_support::eventually;
using testing_support::FakeWaitClock;
// Bytes in one MiB; a budget of 64 of them is 67,108,864 bytes.
constexpr std::uint64_t kBudgetMiB = 1024 * 1024;

TEST(VolumeKey, FollowsTheDriveShareAndVolumeRules) {
  struct Case {
    std::string_view path, key;
  };
  // The key comes from the text alone, so no such drive or share has to exist. Both slash kinds
  // count as separators and the long-path prefixes are dropped. Drive letters become upper case
  // and share names lower case, so different spellings of one volume give one key. Paths that name
  // no drive, share or /Volumes entry fall back to "/".
  for (const auto& c : {
           Case{R"(C:\Photos\a.jpg)", R"(C:\)"},
           Case{R"(\\?\C:\Photos\a.jpg)", R"(C:\)"},
           Case{"C:/Photos/a.jpg", R"(C:\)"},
           Case{R"(c:\Photos)", R"(C:\)"},
           Case{R"(\\.\d:\x)", R"(D:\)"},
           Case{R"(\\Server\Share\x\y.jpg)", R"(\\server\share)"},
           Case{"//Server/Share/x/y.jpg", R"(\\server\share)"},
           Case{R"(\\?\UNC\Server\Share\x)", R"(\\server\share)"},
           Case{R"(\\?\unc\SERVER\share)", R"(\\server\share)"},
           Case{R"(\\\Server\\\Share\\x)", R"(\\server\share)"},
           Case{"\\\\\xC3\x89TUDE\\Share", "\\\\\xC3\xA9tude\\share"},  // full Unicode lower case
           Case{R"(\\server)", R"(\\server\)"},
           Case{R"(\\)", R"(\\\)"},
           Case{"/Volumes/Card/DCIM/a.jpg", "/Volumes/Card"},
           Case{"/Volumes/Card", "/Volumes/Card"},
           Case{"/Volumes/", "/"},
           Case{"/Volumes//Card", "/"},
           Case{"/volumes/Card/a.jpg", "/"},
           Case{"photos/a.jpg", "/"},
           Case{"", "/"},
           Case{R"(\\?\Volume{0b1c2d3e-0000-0000-0000-100000000000}\a.jpg)", "/"},
           Case{"/home/me/a.jpg", "/"},
           Case{"\xFF:\\x", "/"},  // an invalid byte becomes U+FFFD, no letter
       }) {
    EXPECT_EQ(volume_key(c.path), c.key) << c.path;
  }
}

// Bind mounts of one device share a key; a later mount on the same point hides the earlier one; escapes decode.
constexpr std::string_view kMountinfo =
    "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "30 27 8:17 / /mnt/disk rw,relatime shared:5 - ext4 /dev/sdb1 rw\n"
    "31 27 8:17 /photos /home/me/Photos rw,relatime shared:5 - ext4 /dev/sdb1 rw\n"
    "32 27 8:33 / /media/me/My\\040Card rw - vfat /dev/sdc1 rw\n"
    "33 27 0:50 / /mnt/share rw - nfs srv:/export rw\n"
    "34 27 0:51 / /mnt/share rw - nfs srv:/other rw\n"
    "35 27 8:49 / /mnt/disk2 rw - ext4 /dev/sdd1 rw\n"
    "garbage\n"
    "36 27 8:65 / relative rw - ext4 /dev/sde1 rw\n";

TEST(MountTable, KeysAPathByTheMountHoldingIt) {
  const auto table = MountTable::parse(kMountinfo);
  struct Case {
    std::string_view path, key;
  };
  // The longest mount point that holds the path gives the device, and the device's first mount
  // gives the key: /home/me/Photos is on 8:17, which was mounted first at /mnt/disk. Escapes are
  // decoded in the table but not in the path asked for, so a path with a literal \040 matches no
  // card. Dot segments and doubled slashes are resolved before matching. The garbage line and the
  // relative mount point are skipped.
  for (const auto& c : {
           Case{"/mnt/disk/a.jpg", "/mnt/disk"},
           Case{"/mnt/disk", "/mnt/disk"},
           Case{"/mnt/disk2/a.jpg", "/mnt/disk2"},  // whole components only
           Case{"/mnt/diskette/a.jpg", "/"},
           Case{"/home/me/Photos/2024/a.jpg", "/mnt/disk"},  // the bind mount reads the same disk
           Case{"/home/me/a.jpg", "/"},
           Case{"/media/me/My Card/DCIM/a.jpg", "/media/me/My Card"},
           Case{"/media/me/My\\040Card/a.jpg", "/"},
           Case{"/mnt/share/a.jpg", "/mnt/share"},
           Case{"/mnt/disk/../disk2/a.jpg", "/mnt/disk2"},
           Case{"//mnt//disk/./a.jpg", "/mnt/disk"},
       }) {
    EXPECT_EQ(table.volume_of(c.path), c.key) << c.path;
  }
  EXPECT_EQ(MountTable::parse("").volume_of("/a"), "/");
}

TEST(MountTable, OverMountedPointGoesToTheLaterDevice) {
  // The bind mount's device is now on its own; the hidden first mount no longer names the key.
  const auto table = MountTable::parse(
      "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
      "2 1 8:1 / /a rw - ext4 /dev/sdb1 rw\n"
      "3 1 8:1 / /b rw - ext4 /dev/sdb1 rw\n"
      "4 1 8:2 / /a rw - ext4 /dev/sdc1 rw\n");
  // /a now belongs to 8:2. Device 8:1 is left visible at /b alone, so /b is its key. Had the
  // hidden mount counted, both devices would share the key "/a" and wait for each other.
  EXPECT_EQ(table.volume_of("/a/x"), "/a");
  EXPECT_EQ(table.volume_of("/b/x"), "/b");
}

TEST(DiskVolumeKey, KeepsTheTextRulesAndReadsTheLiveTable) {
  EXPECT_EQ(disk_volume_key(R"(C:\a.jpg)"), R"(C:\)");
  EXPECT_EQ(disk_volume_key("relative/a.jpg"), "/");
  // /proc is always a mount of its own on Linux.
  EXPECT_EQ(disk_volume_key("/proc/self/status"), "/proc");
}

TEST(DiskVolumeKey, AThreadStillAskingWhileTheProcessExitsReadsNothingFreed) {
  // A read-ahead worker is detached: it may ask for a volume while the process runs its exit handlers. A child
  // process asks from a thread without pause and exits meanwhile; the sanitizer fails its exit on a freed read.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<bool> asked{false};
    std::thread([&asked] {
      for (;;) {
        (void)disk_volume_key("/proc/self/status");
        asked = true;
      }
    }).detach();
    while (!asked) std::this_thread::yield();
    // std::exit runs the exit handlers and static destructors while the detached thread keeps
    // asking, which is the overlap under test. Waiting for the first answer makes sure the table
    // is already in use. It also keeps the child from returning into the test runner.
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status, so both conditions are needed.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

// Records which paths the loader was asked for. Loader threads write while the test thread looks,
// so both methods take the mutex.
struct LoaderLog {
  std::mutex mutex;
  std::vector<std::string> paths;
  void add(const std::filesystem::path& path) {
    std::lock_guard lock(mutex);
    paths.push_back(path.string());
  }
  bool has(std::string_view path) {
    std::lock_guard lock(mutex);
    return std::find(paths.begin(), paths.end(), path) != paths.end();
  }
};

TEST(VolumeGate, ReadsOfOneVolumeTakeTurnsAndOtherVolumesGoAhead) {
  auto log = std::make_shared<LoaderLog>();
  // The loader shares ownership of the log through its capture. Keys come from volume_key, so the
  // result does not depend on the mounts of the machine running the test.
  VolumeGate gate(
      [log](const std::filesystem::path& path) -> Result<std::string> {
        log->add(path);
        if (path.string().ends_with("missing")) return make_error("not_found");
        return path.string();
      },
      std::make_shared<ReadBudget>(64 * kBudgetMiB), volume_key);

  // Holding the lock of C: stands in for a read in progress on that drive.
  const auto held = volume_lock(gate, R"(C:\held.jpg)");
  std::unique_lock hold(*held);
  std::thread other_volume([&] { EXPECT_EQ(*read_on_volume(gate, R"(D:\free.jpg)"), R"(D:\free.jpg)"); });
  std::thread same_volume([&] { EXPECT_EQ(*read_on_volume(gate, "c:/waits.jpg"), "c:/waits.jpg"); });
  // Returns while C: is still held; if the two volumes shared a turn, this join would hang.
  other_volume.join();
  EXPECT_TRUE(log->has(R"(D:\free.jpg)"));
  // Waits the full 100 ms to see that the loader is not called for the waiting path.
  EXPECT_FALSE(eventually([&] { return log->has("c:/waits.jpg"); }, std::chrono::milliseconds(100)));
  hold.unlock();
  same_volume.join();
  EXPECT_TRUE(log->has("c:/waits.jpg"));

  // An error from the loader reaches the caller with its code unchanged.
  const auto failed = read_on_volume(gate, R"(C:\missing)");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "not_found");
}

TEST(ReadBudget, WaitsUntilReleasesMakeRoom) {
  // This clock is not advanced here, so the waiter can get in through releases alone and not
  // through the time limit.
  auto clock = std::make_shared<FakeWaitClock>();
  auto budget = std::make_shared<ReadBudget>(64 * kBudgetMiB, clock);
  auto held = acquire_read_budget(budget, 60 * kBudgetMiB);
  std::atomic<bool> admitted{false};
  std::thread waiter([&] {
    // 60 + 10 is above 64, so this call blocks.
    auto permit = acquire_read_budget(budget, 10 * kBudgetMiB);
    admitted = true;
  });
  release_read_budget(*budget, 5 * kBudgetMiB);  // 55 + 10 is still above 64
  EXPECT_FALSE(eventually([&] { return admitted.load(); }, std::chrono::milliseconds(100)));
  // Now 54 + 10 is exactly 64: reaching the limit is allowed, passing it is not.
  release_read_budget(*budget, 1 * kBudgetMiB);
  EXPECT_TRUE(eventually([&] { return admitted.load(); }));
  waiter.join();
  // The waiter's permit gave its 10 MiB back when its thread ended, which leaves 54.
  EXPECT_EQ(budget->in_flight(), 54 * kBudgetMiB);
  held.release();  // 60 MiB back from 54: never below nothing
  EXPECT_EQ(budget->in_flight(), 0u);
}

TEST(ReadBudget, AdmitsOverTheLimitAfterSixtySeconds) {
  auto clock = std::make_shared<FakeWaitClock>();
  auto budget = std::make_shared<ReadBudget>(64 * kBudgetMiB, clock);
  auto first = acquire_read_budget(budget, 100 * kBudgetMiB);  // alone: admitted at once, larger than the limit
  EXPECT_EQ(budget->in_flight(), 100 * kBudgetMiB);
  std::atomic<bool> admitted{false};
  std::thread waiter([&] {
    // Even one byte has to wait, because the 100 MiB in flight are already above the limit.
    auto permit = acquire_read_budget(budget, 1);
    admitted = true;
  });
  // The waiter must be waiting on the clock before time moves; an earlier advance would not count
  // towards its sixty seconds.
  ASSERT_TRUE(eventually([&] { return clock->waits() > 0; }));
  clock->advance(std::chrono::seconds(59));
  EXPECT_FALSE(eventually([&] { return admitted.load(); }, std::chrono::milliseconds(100)));
  // 59 + 1 seconds reach the limit, and the waiter is admitted although nothing was released.
  clock->advance(std::chrono::seconds(1));
  EXPECT_TRUE(eventually([&] { return admitted.load(); }));
  waiter.join();
  // The one byte has been returned with its permit, while the first permit still holds its 100
  // MiB.
  EXPECT_EQ(budget->in_flight(), 100 * kBudgetMiB);
}

}  // namespace
}  // namespace quilmora::photos

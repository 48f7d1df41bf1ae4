#pragma once

// Body slots: a fixed set of shell buffers through which bands travel. A band request names a slot and its
// length, and its body is read straight into that slot, so a band is held once, in memory the shell keeps for the
// run, and colour-mapped from there. A slot is claimed for one request at a time; a band sent without a slot waits
// for any free claim before it is read, so the band inputs held at once never outnumber the slots.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "common/result.hpp"

namespace quilmora::exporting {

inline constexpr std::size_t kExportSlotBytes = 64ull * 1024 * 1024;

// 2 below 12 usable processors, else a quarter of them, at most 6.
std::size_t export_slot_count(std::size_t processors);

class ExportSlots;

// A slot held by one request; released when it goes out of scope, on every path.
class SlotClaim {
 public:
  SlotClaim() = default;
  SlotClaim(SlotClaim&& other) noexcept;
  SlotClaim& operator=(SlotClaim&& other) noexcept;
  SlotClaim(const SlotClaim&) = delete;
  SlotClaim& operator=(const SlotClaim&) = delete;
  ~SlotClaim();

  std::size_t index() const { return index_; }
  // The slot's memory: `size` bytes, taken when the slot is first claimed through its name and kept for the run.
  std::span<std::byte> memory() const { return memory_; }

 private:
  friend class ExportSlots;
  SlotClaim(ExportSlots* owner, std::size_t index, std::span<std::byte> memory)
      : owner_(owner), index_(index), memory_(memory) {}
  void release();

  ExportSlots* owner_ = nullptr;
  std::size_t index_ = 0;
  std::span<std::byte> memory_;
};

class ExportSlots {
 public:
  explicit ExportSlots(std::size_t count, std::size_t size = kExportSlotBytes);
  ExportSlots(const ExportSlots&) = delete;
  ExportSlots& operator=(const ExportSlots&) = delete;

  struct Table {
    std::size_t slots = 0;
    std::size_t size = 0;
  };

  // The "slots" command: the first call makes the table (no memory yet), every later one answers the same.
  Table announce();

  // Claims the slot a band names for `length` bytes: "bad_request" for a slot beyond the table (there is none
  // before the first announcement) or a length beyond its size, "state" while another request holds it, "io"
  // when its memory cannot be had.
  Result<SlotClaim> claim(std::size_t index, std::size_t length);

  // Waits until any claim is free and takes it, for a band sent in its request body; it holds no slot memory.
  SlotClaim claim_any();

  // Claims held right now.
  std::size_t claimed() const;

 private:
  friend class SlotClaim;
  void release(std::size_t index);

  const std::size_t count_;
  const std::size_t size_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  bool announced_ = false;
  std::vector<bool> claimed_;
  std::vector<std::unique_ptr<std::byte[]>> memory_;
};

}  // namespace quilmora::exporting

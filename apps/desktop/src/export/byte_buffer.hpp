#pragma once

// Bytes made by the export writer (encoded bands, strips, request bodies): a vector whose growth leaves new bytes
// uninitialised, since every byte is written before it is read. Zeroing them first would touch each page of a band
// or of a gigabyte body once more for nothing.

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace quilmora::exporting {

template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  // Value-initialisation (what resize does) becomes default-initialisation: nothing for bytes.
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using ByteBuffer = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

}  // namespace quilmora::exporting

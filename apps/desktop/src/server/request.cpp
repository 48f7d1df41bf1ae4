/*
 * Hands a request's body to whoever handles it, once: a second call gets an empty reader and runs
 * no callback.
 */
#include "server/request.hpp"

#include <utility>

namespace quilmora::server {
namespace {

class EmptyReader final : public ByteReader {
 public:
  Result<std::size_t> read(std::span<std::byte>) override { return std::size_t{0}; }
};

}  // namespace

std::unique_ptr<ByteReader> Request::take_body() {
  // The callback is cleared before it runs, so it cannot run twice.
  if (on_body_taken) std::exchange(on_body_taken, nullptr)();
  if (body) return std::move(body);
  return std::make_unique<EmptyReader>();
}

}  // namespace quilmora::server

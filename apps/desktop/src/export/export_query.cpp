/*
 * Parses numbers from query text and reads request bodies under a strict length rule. Malformed
 * numbers come back as an empty optional, and body failures as error values. One body reader grows
 * its own buffer up to a limit, while the other fills memory that the caller provides.
 */
#include "export/export_query.hpp"

#include <algorithm>
#include <array>

#include "server/request_helpers.hpp"

namespace quilmora::exporting {
namespace {

// Bodies grow in steps of this size when their length is not declared.
constexpr std::size_t kBodyStep = 1024 * 1024;

}  // namespace

std::optional<std::uint64_t> parse_decimal_u64(std::string_view text) {
  // Only one sign is removed, so "++5" fails at the second plus, and a lone "+" is left empty and
  // refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the value never wraps. With value 1844674407370955161, the
    // digit 5 passes and gives the 64-bit maximum, while 6 lowers the bound by one and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint64_t> query_u64(std::string_view query, std::string_view name) {
  const auto text = server::query_param(query, name);
  if (!text) return std::nullopt;
  return parse_decimal_u64(*text);
}

std::optional<std::size_t> parse_usize(std::string_view text) {
  const auto value = parse_decimal_u64(text);
  // Matters where size_t is narrower than 64 bits; the cast would otherwise cut the number.
  if (!value || *value > SIZE_MAX) return std::nullopt;
  return static_cast<std::size_t>(*value);
}

std::optional<std::string> query_required(std::string_view query, std::string_view name) {
  auto text = server::query_param(query, name);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// A null reader counts as an empty body, which is accepted if the declared length is absent or 0.
Result<ByteBuffer> read_export_body(server::ByteReader* body, std::optional<std::uint64_t> declared,
                                    std::uint64_t limit) {
  if (declared && *declared > limit) return make_error("too_large");
  ByteBuffer bytes;
  if (body != nullptr) {
    // One byte past the limit tells an over-long body from one of exactly the limit.
    const std::uint64_t wanted = limit + 1;
    std::size_t filled = 0;
    for (;;) {
      if (filled == bytes.size()) {
        // The buffer is full at limit + 1 bytes, which is enough to know the body is too large.
        // The rest is not read.
        if (bytes.size() >= wanted) break;
        // The spare byte leaves room for the read that finds the end. A declared 10 gives a buffer
        // of 11: after 10 bytes the next read returns 0 and the buffer never grows.
        const std::uint64_t step = declared && filled == 0 ? *declared + 1 : kBodyStep;
        bytes.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(wanted, filled + std::max<std::uint64_t>(step, 1))));
      }
      auto got =
          body->read(std::span<std::byte>(reinterpret_cast<std::byte*>(bytes.data()) + filled, bytes.size() - filled));
      if (!got) return make_error("bad_request", got.error().detail);
      if (*got == 0) break;
      filled += *got;
    }
    // Cuts off the unused tail, so the size compared below is the number of bytes received.
    bytes.resize(filled);
  }
  if (bytes.size() > limit) return make_error("too_large");
  if (declared && *declared != bytes.size()) return make_error("bad_request", "the body is not its declared length");
  return bytes;
}

Status read_body_exactly(server::ByteReader* body, std::span<std::byte> into) {
  std::size_t filled = 0;
  while (filled < into.size()) {
    // A null reader passes only when the span is empty.
    if (body == nullptr) return make_error("bad_request", "the body is short");
    auto got = body->read(into.subspan(filled));
    if (!got) return make_error("bad_request", got.error().detail);
    if (*got == 0) return make_error("bad_request", "the body is short");
    filled += *got;
  }
  // A full span does not prove that the body has ended, so one more byte is asked for. Only a read
  // of 0 bytes is accepted.
  if (body != nullptr) {
    std::array<std::byte, 1> extra;
    auto got = body->read(extra);
    if (!got) return make_error("bad_request", got.error().detail);
    if (*got != 0) return make_error("bad_request", "the body is long");
  }
  return ok_status();
}

}  // namespace quilmora::exporting

#pragma once

// How the export routes read their query values and bodies. These are the parts that take bytes straight from the
// page, so they are fuzzed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "export/byte_buffer.hpp"
#include "server/reply.hpp"

namespace quilmora::exporting {

// Decimal digits with one optional leading "+", at least one digit, no overflow of 64 bits.
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text);

// A counter ("seq", "y", "rows", "len", "offset"): the first value of that name read by parse_decimal_u64; none
// when it is missing, empty or malformed.
std::optional<std::uint64_t> query_u64(std::string_view query, std::string_view name);
// A slot index, with the same rules.
std::optional<std::size_t> parse_usize(std::string_view text);
// A value that must be present and non-empty ("job", "from", "id").
std::optional<std::string> query_required(std::string_view query, std::string_view name);

// A request body of at most `limit` bytes: "too_large" when the declared length is over the limit (nothing is
// read) or more than `limit` bytes arrive; "bad_request" when the read fails or the bytes received differ from the
// declared length.
Result<ByteBuffer> read_export_body(server::ByteReader* body, std::optional<std::uint64_t> declared,
                                    std::uint64_t limit);

// Reads exactly `into.size()` bytes into the span and makes sure nothing follows; "bad_request" for a body that
// is shorter, longer or breaks off.
Status read_body_exactly(server::ByteReader* body, std::span<std::byte> into);

}  // namespace quilmora::exporting

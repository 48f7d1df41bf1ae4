#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/result.hpp"
#include "common/unique_fd.hpp"

namespace quilmora::server {

struct HeaderPair {
  std::string name;
  std::string value;
};

// The first header with this name, compared without regard to ASCII case; later duplicates are ignored.
std::optional<std::string_view> find_header(const std::vector<HeaderPair>& headers, std::string_view name);

// A pull source of body bytes. read() returns 0 at the end; an error ends the transfer.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  virtual Result<std::size_t> read(std::span<std::byte> out) = 0;
};

struct StreamBody {
  std::unique_ptr<ByteReader> reader;
  std::optional<std::uint64_t> length;  // none: sent chunked
};

struct Reply {
  std::uint16_t status = 200;
  std::vector<HeaderPair> headers;
  std::variant<std::string, StreamBody> body;
  // Whatever must live until the body has been sent (a memory reservation that counts its bytes).
  std::shared_ptr<void> hold;

  std::optional<std::string_view> header(std::string_view name) const { return find_header(headers, name); }
};

// Header names and values are sent only when they are printable ASCII (tab allowed in values); anything else
// could not be sent faithfully and would let a value break the header block, so the pair is left out.
bool is_sendable_header(const HeaderPair& pair);

Reply build_response(std::uint16_t status, std::vector<HeaderPair> pairs, std::string body);
Reply reply_json(std::uint16_t status, const nlohmann::json& value);
Reply reply_json_text(std::uint16_t status, std::string text);
Reply reply_plain_error(std::uint16_t status);
Reply reply_stream(std::uint16_t status, std::vector<HeaderPair> pairs, std::unique_ptr<ByteReader> reader,
                   std::optional<std::uint64_t> length);
Reply reply_file(std::vector<HeaderPair> pairs, UniqueFd file, std::uint64_t length);

// {"error": code}, the error shape of every JSON route.
Reply reply_error(std::uint16_t status, std::string_view code);

// Compact JSON with object members in ascending byte order of their names; invalid UTF-8 becomes U+FFFD.
std::string to_compact_json(const nlohmann::json& value);

}  // namespace quilmora::server

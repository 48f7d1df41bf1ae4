/*
 * Builds the replies that the routes return. The JSON, plain-text and stream builders end in
 * build_response or reply_stream, and both pass the headers through sendable(), so a pair that
 * could break the header block is dropped before a Reply exists. In-memory bodies travel as a
 * string, while files and relayed bodies travel as a ByteReader that the sender pulls from.
 */
#include "server/reply.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>

#include "common/ascii.hpp"

namespace quilmora::server {
namespace {

bool is_printable_ascii(std::string_view text, bool allow_tab) {
  return std::all_of(text.begin(), text.end(), [allow_tab](char c) {
    // Where char is signed, bytes from 0x80 up are negative, so the cast is needed for the range
    // test to reject them as too large.
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte < 0x7F) || (allow_tab && byte == '\t');
  });
}

std::vector<HeaderPair> sendable(std::vector<HeaderPair> pairs) {
  std::erase_if(pairs, [](const HeaderPair& pair) { return !is_sendable_header(pair); });
  return pairs;
}

// Owns the descriptor and reads from its current position, handing out at most the announced
// number of bytes even if the file has grown since.
class FileReader final : public ByteReader {
 public:
  FileReader(UniqueFd file, std::uint64_t length) : file_(std::move(file)), remaining_(length) {}

  Result<std::size_t> read(std::span<std::byte> out) override {
    if (remaining_ == 0 || out.empty()) return std::size_t{0};
    // Capped by what is still owed: with 100 bytes remaining and a 4096-byte buffer, 100 are asked
    // for.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), remaining_));
    for (;;) {
      const ssize_t got = ::read(file_.get(), out.data(), want);
      // A signal arriving before any data is not a failure, so the read is repeated.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return make_error("io", "read failed");
      // A file that shrank while being sent cannot meet its announced length; stop the transfer.
      if (got == 0) return make_error("io", "file ended early");
      remaining_ -= static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
  }

 private:
  UniqueFd file_;
  std::uint64_t remaining_;
};

}  // namespace

// The returned view points into the given headers and is valid only while they live unchanged.
std::optional<std::string_view> find_header(const std::vector<HeaderPair>& headers, std::string_view name) {
  for (const auto& pair : headers) {
    if (ascii_iequals(pair.name, name)) return std::string_view{pair.value};
  }
  return std::nullopt;
}

// A colon or blank in a name would shift where the name ends on the wire. An empty value is
// allowed, an empty name is not.
bool is_sendable_header(const HeaderPair& pair) {
  if (pair.name.empty()) return false;
  if (!is_printable_ascii(pair.name, false) || pair.name.find(':') != std::string::npos ||
      pair.name.find(' ') != std::string::npos)
    return false;
  return is_printable_ascii(pair.value, true);
}

Reply build_response(std::uint16_t status, std::vector<HeaderPair> pairs, std::string body) {
  return Reply{status, sendable(std::move(pairs)), std::move(body)};
}

std::string to_compact_json(const nlohmann::json& value) {
  // nlohmann::json keeps object members in a std::map<std::string>, whose order is the byte order of the names.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply reply_json(std::uint16_t status, const nlohmann::json& value) {
  std::string text;
  try {
    text = to_compact_json(value);
  } catch (const nlohmann::json::exception&) {
    // If dumping throws, the reply keeps its status and goes out with an empty body.
    text.clear();
  }
  return reply_json_text(status, std::move(text));
}

Reply reply_json_text(std::uint16_t status, std::string text) {
  return build_response(status, {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
                        std::move(text));
}

Reply reply_plain_error(std::uint16_t status) {
  // The body is just the status in digits, for example "404".
  return build_response(status,
                        {{"Content-Type", "text/plain; charset=utf-8"},
                         {"Cache-Control", "no-store"},
                         {"X-Content-Type-Options", "nosniff"}},
                        std::to_string(status));
}

Reply reply_stream(std::uint16_t status, std::vector<HeaderPair> pairs, std::unique_ptr<ByteReader> reader,
                   std::optional<std::uint64_t> length) {
  return Reply{status, sendable(std::move(pairs)), StreamBody{std::move(reader), length}};
}

Reply reply_file(std::vector<HeaderPair> pairs, UniqueFd file, std::uint64_t length) {
  // The reader and the announced length get the same number, so the body ends exactly where the
  // client expects it to.
  return reply_stream(200, std::move(pairs), std::make_unique<FileReader>(std::move(file), length), length);
}

Reply reply_error(std::uint16_t status, std::string_view code) {
  return reply_json(status, nlohmann::json{{"error", code}});
}

}  // namespace quilmora::server

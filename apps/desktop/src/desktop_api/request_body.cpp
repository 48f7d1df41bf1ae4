/*
 * Reads request bodies under a size cap, turns them into JSON without throwing on malformed text,
 * and picks typed members out of the result. read_json_body chains the steps: the declared length,
 * read_body_prefix, then parse_json_text, which checks the nesting before the parser sees the
 * text. Its failures all come back as an empty optional, so a caller cannot tell a body that is
 * too long from one that is malformed.
 */
#include "desktop_api/request_body.hpp"

#include "common/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/white_space.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;

// Nesting depth of the text's arrays and objects, counted outside strings. Stops counting past `limit`.
bool nests_within(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and a bracket behind it stays uncounted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[1]]" peaks at 2 and passes, while "[[[" is refused at its third
      // bracket.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Kinds of bracket are not matched here; the parser refuses "[}". The test for a depth above
      // zero keeps a stray closer from wrapping the unsigned count.
      --depth;
    }
  }
  return true;
}

// Code points of valid UTF-8 text; none for invalid text.
std::optional<std::u32string> code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8_at(text, i);
    // A length of zero marks invalid text; going on would also leave i where it is and loop
    // forever.
    if (decoded.length == 0) return std::nullopt;
    out.push_back(decoded.value);
    i += decoded.length;
  }
  return out;
}

}  // namespace

Result<std::string> read_body_prefix(server::ByteReader* body, std::size_t limit) {
  std::string bytes;
  if (body == nullptr) return bytes;
  std::array<std::byte, 64 * 1024> chunk;
  while (bytes.size() < limit) {
    // The last read is shortened to what the limit leaves: with a limit of 65,537, a full first
    // chunk of 65,536 is followed by a request for 1 byte.
    const auto wanted = std::min(chunk.size(), limit - bytes.size());
    auto got = body->read(std::span<std::byte>(chunk.data(), wanted));
    if (!got) return got.error();
    if (*got == 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), *got);
  }
  return bytes;
}

std::optional<json> parse_json_text(std::string_view text) {
  if (!nests_within(text, kJsonDepthLimit)) return std::nullopt;
  auto parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<json> read_json_body(ApiRequest& request, std::size_t limit) {
  if (request.declared_length && *request.declared_length > limit) return std::nullopt;
  auto bytes = read_body_prefix(request.body.get(), limit);
  if (!bytes) return std::nullopt;
  return parse_json_text(*bytes);
}

std::optional<bool> body_bool(const json& body, std::string_view key) {
  if (!body.is_object()) return std::nullopt;
  const auto member = body.find(std::string(key));
  if (member == body.end() || !member->is_boolean()) return std::nullopt;
  return member->get<bool>();
}

std::optional<std::string> body_string(const json& body, std::string_view key) {
  if (!body.is_object()) return std::nullopt;
  const auto member = body.find(std::string(key));
  if (member == body.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

std::string dialog_title(const std::optional<std::string>& title) {
  if (!title) return std::string(kDefaultDialogTitle);
  const auto trimmed = trim_white_space(*title);
  const auto characters = code_points(trimmed);
  // The count is in code points, not bytes, so 80 letters of two bytes each still fit.
  if (!characters || characters->empty() || characters->size() > 80) return std::string(kDefaultDialogTitle);
  for (const char32_t c : *characters) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::string(kDefaultDialogTitle);
  }
  return std::string(trimmed);
}

}  // namespace quilmora::desktop_api

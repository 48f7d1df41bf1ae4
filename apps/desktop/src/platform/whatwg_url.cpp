/*
 * Parses an absolute URL with the state machine of the WHATWG URL Standard and writes its
 * normalised form back out. parse_url trims the input and walks it byte by byte through the State
 * values, gathering bytes in a buffer until a delimiter shows what they were. Host text goes to
 * parse_host, which chooses between IPv6, an opaque host, and a domain that may turn out to be
 * IPv4. Path segments stay in a list until the end, so that dot segments can remove earlier ones.
 * A part that is refused ends the whole parse without a result.
 */
#include "platform/whatwg_url.hpp"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/ascii.hpp"

namespace quilmora::platform {
namespace {

// These tests are ASCII only and ignore the locale, unlike the cctype functions, which are also
// undefined for most negative char values.
constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Needs a byte that is_hex accepts; another one gives a meaningless number.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  return lower(c) - 'a' + 10;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// "file" has no default port and is therefore named apart. For special schemes a backslash counts
// as a slash and the host is treated as a domain.
bool is_special(std::string_view scheme) { return scheme == "file" || default_port(scheme).has_value(); }

// The standard's percent-encode sets, by byte. Bytes of 0x80 and up are in every set.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

// The percent sign is in none of the sets, so escapes already in the input are not encoded twice.
// Userinfo contains Path, which contains Query, as SpecialQuery does; Fragment stands apart, with
// the backtick but without "#".
bool in_set(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::SpecialQuery:
      return in_set(c, EncodeSet::Query) || c == '\'';
    case EncodeSet::Path:
      return in_set(c, EncodeSet::Query) || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
    case EncodeSet::Userinfo:
      return in_set(c, EncodeSet::Path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= ']') || c == '|';
  }
  return true;
}

void append_encoded(std::string& out, char c, EncodeSet set) {
  // Where char is signed, a byte such as 0xC3 would be negative and give a wrong index into
  // kDigits; as unsigned it becomes "%C3".
  const auto byte = static_cast<unsigned char>(c);
  if (!in_set(byte, set)) {
    out.push_back(c);
    return;
  }
  constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

std::string encode_all(std::string_view text, EncodeSet set) {
  std::string out;
  for (const char c : text) append_encoded(out, c, set);
  return out;
}

// Decodes in a single pass: "%2541" becomes "%41", not "A". A percent sign without two hex digits
// after it is copied as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// parse_host applies this after decoding, so a "%" found here came from "%25" or from an
// incomplete escape.
bool is_forbidden_domain_code_point(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || byte < 0x20 || c == '%' || byte == 0x7F;
}

// --- IPv4 ------------------------------------------------------------------------------------------------------

// One dotted part: decimal, "0x" hexadecimal or "0" octal. None when it is not a number; values past 2^32 are
// clamped there, which every caller rejects.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  // A lone "0" is too short for either prefix and is read as decimal zero; "010" is 8 and "0x10"
  // is 16.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  // A bare "0x" has nothing left after its prefix and counts as zero.
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = 0;
    if (radix == 16 && is_hex(c)) {
      digit = hex_value(c);
    } else if (radix == 10 && is_digit(c)) {
      digit = c - '0';
    } else if (radix == 8 && c >= '0' && c <= '7') {
      digit = c - '0';
    } else {
      return std::nullopt;
    }
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Clamping after each digit keeps the next multiplication well inside 64 bits, however long
    // the part is.
    if (value > (1ull << 32)) value = (1ull << 32);
  }
  return value;
}

// The result has at least one part, so callers may use back() at once. "a..b" gives "a", "" and
// "b", and a trailing dot gives an empty last part.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // The last part is left out of this check because it fills all the bytes that the others leave.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // With n parts the last one covers 5 - n bytes: below 2^24 in "127.1", below 256 in a four-part
  // address.
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// --- IPv6 ------------------------------------------------------------------------------------------------------

std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  // The next slot to fill. compress remembers the slot that follows a "::", and once set it also
  // bars a second "::".
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  // Gives NUL past the end, so looking ahead needs no bounds check of its own.
  const auto at = [&](std::size_t index) { return index < input.size() ? input[index] : '\0'; };
  if (at(0) == ':') {
    if (at(1) != ':') return std::nullopt;
    i = 2;
    compress = ++piece;
  }
  while (i < input.size()) {
    // A ninth piece would be written past the array. A "::" takes up a slot itself and so stands
    // for at least one zero piece; "1:2:3:4:5:6:7::8" is refused here.
    if (piece == 8) return std::nullopt;
    if (at(i) == ':') {
      if (compress) return std::nullopt;
      ++i;
      compress = ++piece;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && i < input.size() && is_hex(at(i))) {
      value = value * 16 + static_cast<std::uint32_t>(hex_value(at(i)));
      ++i;
      ++length;
    }
    if (at(i) == '.' && i < input.size()) {
      if (length == 0) return std::nullopt;
      // The dot shows that the digits just read as hexadecimal begin an embedded IPv4 address, so
      // they are read again as decimal.
      i -= length;
      // The four numbers fill two pieces, so at most six pieces may come before them.
      if (piece > 6) return std::nullopt;
      std::size_t numbers_seen = 0;
      while (i < input.size()) {
        std::optional<std::uint32_t> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(i) == '.' && numbers_seen < 4) {
            ++i;
          } else {
            return std::nullopt;
          }
        }
        if (!is_digit(at(i)) || i >= input.size()) return std::nullopt;
        while (i < input.size() && is_digit(at(i))) {
          const std::uint32_t number = static_cast<std::uint32_t>(at(i) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            // A zero followed by another digit is a leading zero, which this notation does not
            // allow.
            return std::nullopt;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++i;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (i < input.size() && at(i) == ':') {
      ++i;
      // A colon must have something after it: "1:" fails, while in "1::" the second colon is left
      // for the top of the loop.
      if (i >= input.size()) return std::nullopt;
    } else if (i < input.size()) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // Moves the pieces after the "::" to the end, last one first, and zeros take their place. For
    // "1::2", compress is 2 and piece is 3, so one swap brings the 2 from slot 2 to slot 7.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is written "::".
  std::optional<std::size_t> compress;
  // Starting at 1 leaves a single zero piece written as "0"; the strict comparison below keeps the
  // first of two equally long runs.
  std::size_t best = 1;
  for (std::size_t start = 0; start < 8;) {
    if (address[start] != 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < 8 && address[end] == 0) ++end;
    if (end - start > best) {
      best = end - start;
      compress = start;
    }
    start = end;
  }
  std::string out;
  bool ignore0 = false;
  for (std::size_t index = 0; index < 8; ++index) {
    if (ignore0 && address[index] == 0) continue;
    ignore0 = false;
    if (compress == index) {
      // After the start, the piece before has already written its colon, so one more completes the
      // "::": 1:0:0:0:0:0:0:1 becomes "1::1".
      out += index == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    char piece[8];
    std::snprintf(piece, sizeof piece, "%x", static_cast<unsigned>(address[index]));
    out += piece;
    if (index != 7) out += ':';
  }
  return out;
}

// --- hosts -----------------------------------------------------------------------------------------------------

struct FreeDeleter {
  // libidn2 allocates the converted text, so its own function has to release it.
  void operator()(char* text) const { idn2_free(text); }
};

std::optional<std::string> domain_to_ascii(const std::string& domain) {
  bool ascii = true;
  for (const char c : domain) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  bool punycode_label = false;
  for (const auto label : split_dots(domain)) {
    punycode_label = punycode_label || (label.size() >= 4 && ascii_iequals(label.substr(0, 4), "xn--"));
  }
  // Plain ASCII names bypass libidn2 and its label rules, so a name like "a..b" gets through. A
  // label with the "xn--" prefix does go to the library, which checks the encoded form.
  if (ascii && !punycode_label) {
    std::string out = domain;
    for (auto& c : out) c = lower(c);
    return out;
  }
  // The library takes a C string and would silently drop everything after a NUL.
  if (domain.find('\0') != std::string::npos) return std::nullopt;
  char* converted = nullptr;
  // Nontransitional processing keeps letters that the older rules replaced: "faß.de" becomes
  // "xn--fa-hia.de", not "fass.de".
  if (idn2_to_ascii_8z(domain.c_str(), &converted, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL) != IDN2_OK) {
    return std::nullopt;
  }
  const std::unique_ptr<char, FreeDeleter> owner(converted);
  std::string out(converted);
  for (auto& c : out) c = lower(c);
  return out;
}

// Returns the normalised host text, or nothing when the host is refused. A special host is
// decoded, converted and only then checked, so that a delimiter hidden in an escape is found:
// "a%2Fb" becomes "a/b" and fails. An opaque host is checked as typed, may be empty, and keeps its
// case and its escapes.
std::optional<std::string> parse_host(std::string_view input, bool special) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (!special) {
    for (const char c : input) {
      if (is_forbidden_host_code_point(c)) return std::nullopt;
    }
    return encode_all(input, EncodeSet::C0Control);
  }
  const auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii || ascii->empty()) return std::nullopt;
  for (const char c : *ascii) {
    if (is_forbidden_domain_code_point(c)) return std::nullopt;
  }
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

// --- paths -----------------------------------------------------------------------------------------------------

bool is_windows_drive_letter(std::string_view text, bool normalized_only) {
  // "C|" is accepted in raw input; once a segment is stored, only the form "C:" counts.
  return text.size() == 2 && is_alpha(text[0]) && (text[1] == ':' || (!normalized_only && text[1] == '|'));
}

// Escapes in a segment are kept as typed, so the encoded spellings of a dot have to be matched as
// well.
bool is_single_dot(std::string_view segment) { return segment == "." || ascii_iequals(segment, "%2e"); }

bool is_double_dot(std::string_view segment) {
  return segment == ".." || ascii_iequals(segment, ".%2e") || ascii_iequals(segment, "%2e.") ||
         ascii_iequals(segment, "%2e%2e");
}

// The states of parse_url. A state that meets a byte meant for the next one steps the pointer
// back, and the loop's increment then offers the same byte, or the end marker, again.
enum class State {
  SchemeStart,
  Scheme,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  PathOrAuthority,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

}  // namespace

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port) out += ":" + std::to_string(*port);
  } else if (!opaque_path && path.starts_with("//")) {
    // Without this, a path such as "//p" would be read as a host when the text is parsed again;
    // "foo:/.//p" therefore keeps its form.
    out += "/.";
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::optional<Url> parse_url(std::string_view raw) {
  // Leading and trailing C0 controls and spaces go, then every tab and line break.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  for (const char c : raw) {
    if (c != '\t' && c != '\n' && c != '\r') input.push_back(c);
  }

  Url url;
  // Collects the path of every URL but an opaque one, whose text goes straight into url.path.
  std::vector<std::string> segments;
  State state = State::SchemeStart;
  std::string buffer;
  bool at_sign_seen = false;
  bool inside_brackets = false;
  bool password_token_seen = false;
  bool saw_port_digit = false;
  constexpr char kEnd = '\0';
  const std::size_t size = input.size();

  const auto shorten_path = [&] {
    if (url.scheme == "file" && segments.size() == 1 && is_windows_drive_letter(segments[0], true)) return;
    if (!segments.empty()) segments.pop_back();
  };

  // The pointer walks one past the end, where `c` is the end-of-input marker; a NUL byte inside the input is an
  // ordinary byte, told apart by its position.
  for (std::size_t pointer = 0; pointer <= size; ++pointer) {
    const bool at_end = pointer == size;
    const char c = at_end ? kEnd : input[pointer];
    const std::string_view remaining = at_end ? std::string_view() : std::string_view(input).substr(pointer + 1);
    // Worked out anew for each byte because the scheme stays empty until its colon is reached.
    const bool special = is_special(url.scheme);
    const bool ends_authority = at_end || c == '/' || c == '?' || c == '#' || (special && c == '\\');

    switch (state) {
      case State::SchemeStart:
        if (!at_end && is_alpha(c)) {
          buffer.push_back(lower(c));
          state = State::Scheme;
        } else {
          return std::nullopt;  // no scheme and no base URL
        }
        break;

      case State::Scheme:
        if (!at_end && (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) {
          buffer.push_back(lower(c));
        } else if (!at_end && c == ':') {
          url.scheme = buffer;
          buffer.clear();
          if (url.scheme == "file") {
            state = State::File;
          } else if (is_special(url.scheme)) {
            state = State::SpecialAuthoritySlashes;
          } else if (remaining.starts_with('/')) {
            state = State::PathOrAuthority;
            // Skips the first slash. A second slash then means that an authority follows, and
            // anything else starts the path.
            ++pointer;
          } else {
            url.opaque_path = true;
            state = State::OpaquePath;
          }
        } else {
          return std::nullopt;
        }
        break;

      case State::SpecialAuthoritySlashes:
        if (!at_end && c == '/' && remaining.starts_with('/')) {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++pointer;
        } else {
          state = State::SpecialAuthorityIgnoreSlashes;
          --pointer;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (at_end || (c != '/' && c != '\\')) {
          state = State::Authority;
          --pointer;
        }
        break;

      case State::PathOrAuthority:
        if (!at_end && c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      case State::Authority:
        if (!at_end && c == '@') {
          // The earlier "@" turns out to belong to the credentials: "a@b@h" gives the user name
          // "a%40b" and the host "h".
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (const char code : buffer) {
            // The first colon separates name and password; later ones are part of the password and
            // are encoded as "%3A".
            if (code == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url.password : url.username, code, EncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (ends_authority) {
          if (at_sign_seen && buffer.empty()) return std::nullopt;
          // Goes back over the buffered bytes, which were not credentials after all, so that the
          // Host state reads them from the first one. The extra 1 offsets the loop's increment.
          // The buffer may be cleared only afterwards, since its size is the distance.
          pointer -= buffer.size() + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer.push_back(c);
        }
        break;

      case State::Host:
        // Within brackets a colon belongs to an IPv6 address and does not start a port.
        if (!at_end && c == ':' && !inside_brackets) {
          if (buffer.empty()) return std::nullopt;
          auto host = parse_host(buffer, special);
          if (!host) return std::nullopt;
          url.host = std::move(*host);
          buffer.clear();
          state = State::Port;
        } else if (ends_authority) {
          --pointer;
          if (special && buffer.empty()) return std::nullopt;
          auto host = parse_host(buffer, special);
          if (!host) return std::nullopt;
          url.host = std::move(*host);
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer.push_back(c);
        }
        break;

      case State::Port:
        if (!at_end && is_digit(c)) {
          // Leading zeros are allowed in any number; more than five significant digits are always too many.
          if (!buffer.empty() || c != '0') buffer.push_back(c);
          if (buffer.size() > 5) return std::nullopt;
          saw_port_digit = true;
        } else if (ends_authority) {
          if (saw_port_digit) {
            // An empty buffer means that only zeros were read, which is port 0. At most five
            // digits are left otherwise, so stoul cannot throw.
            const unsigned long value = buffer.empty() ? 0 : std::stoul(buffer);
            if (value > 65535) return std::nullopt;
            // A scheme without a default port compares unequal to any number, so its port is kept.
            if (default_port(url.scheme) != value) url.port = static_cast<std::uint16_t>(value);
            buffer.clear();
          }
          state = State::PathStart;
          --pointer;
        } else {
          return std::nullopt;
        }
        break;

      case State::File:
        url.host = "";
        if (!at_end && (c == '/' || c == '\\')) {
          state = State::FileSlash;
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      case State::FileSlash:
        if (!at_end && (c == '/' || c == '\\')) {
          state = State::FileHost;
        } else {
          state = State::Path;
          --pointer;
        }
        break;

      case State::FileHost:
        if (at_end || c == '/' || c == '\\' || c == '?' || c == '#') {
          --pointer;
          if (is_windows_drive_letter(buffer, false)) {
            state = State::Path;
          } else if (buffer.empty()) {
            url.host = "";
            state = State::PathStart;
          } else {
            auto host = parse_host(buffer, true);
            if (!host) return std::nullopt;
            url.host = *host == "localhost" ? std::string() : std::move(*host);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer.push_back(c);
        }
        break;

      case State::PathStart:
        if (special) {
          state = State::Path;
          if (at_end || (c != '/' && c != '\\')) --pointer;
        } else if (!at_end && c == '?') {
          url.query = "";
          state = State::Query;
        } else if (!at_end && c == '#') {
          url.fragment = "";
          state = State::Fragment;
        } else if (!at_end) {
          state = State::Path;
          if (c != '/') --pointer;
        }
        break;

      case State::Path:
        if (at_end || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
          const bool slash = !at_end && (c == '/' || (special && c == '\\'));
          if (is_double_dot(buffer)) {
            shorten_path();
            // A dot segment at the end of the path leaves a trailing slash: "/a/b/.." becomes
            // "/a/".
            if (!slash) segments.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            segments.emplace_back();
          } else if (!is_single_dot(buffer)) {
            if (url.scheme == "file" && segments.empty() && is_windows_drive_letter(buffer, false)) buffer[1] = ':';
            segments.push_back(buffer);
          }
          buffer.clear();
          if (!at_end && c == '?') {
            url.query = "";
            state = State::Query;
          } else if (!at_end && c == '#') {
            url.fragment = "";
            state = State::Fragment;
          }
        } else {
          append_encoded(buffer, c, EncodeSet::Path);
        }
        break;

      case State::OpaquePath:
        if (!at_end && c == '?') {
          url.query = "";
          state = State::Query;
        } else if (!at_end && c == '#') {
          url.fragment = "";
          state = State::Fragment;
        } else if (!at_end) {
          append_encoded(url.path, c, EncodeSet::C0Control);
        }
        break;

      case State::Query:
        if (at_end || c == '#') {
          // The query is encoded when it is complete; for special schemes an apostrophe becomes
          // "%27" too.
          url.query->append(encode_all(buffer, special ? EncodeSet::SpecialQuery : EncodeSet::Query));
          buffer.clear();
          if (!at_end) {
            url.fragment = "";
            state = State::Fragment;
          }
        } else {
          buffer.push_back(c);
        }
        break;

      case State::Fragment:
        if (!at_end) append_encoded(*url.fragment, c, EncodeSet::Fragment);
        break;
    }
  }

  if (state == State::Scheme || state == State::SchemeStart) return std::nullopt;
  if (!url.opaque_path) {
    url.path.clear();
    for (const auto& segment : segments) url.path += "/" + segment;
  }
  return url;
}

}  // namespace quilmora::platform

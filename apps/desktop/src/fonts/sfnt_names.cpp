/*
 * Reads family names out of TrueType and OpenType data without loading the whole font.
 * read_font_families tells a single font from a collection and calls read_face at each face
 * offset. read_face finds the "name" table by binary search in the table directory, and NameTable
 * checks its records and decodes the strings on request. Bytes are fetched through read_bytes,
 * which checks each range against the font's size, so a bad offset makes that step give nothing
 * and the caller moves on or leaves the face out.
 */
#include "fonts/sfnt_names.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/utf8.hpp"
#include "fonts/mac_roman.hpp"

namespace quilmora::fonts {
namespace {

// Packs four characters big-endian, as be32 reads them, so comparing two tags as numbers orders
// them like their bytes. The casts to uint8_t stop a negative char from spreading its sign bits.
constexpr std::uint32_t tag(const char (&text)[5]) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

constexpr std::uint32_t kCollectionTag = tag("ttcf");
constexpr std::uint32_t kNameTag = tag("name");
constexpr std::size_t kTableRecordSize = 16;
constexpr std::size_t kNameRecordSize = 12;
// Collection offsets are read in groups, so a long offset table costs few reads.
constexpr std::uint64_t kOffsetsPerRead = 1024;

enum Platform : std::uint16_t { kUnicode = 0, kMacintosh = 1, kWindows = 3 };
constexpr std::uint16_t kMacRomanEncoding = 0;
constexpr std::uint16_t kWindowsUsEnglish = 0x0409;
constexpr std::uint16_t kFamilyId = 1;
constexpr std::uint16_t kPostScriptId = 6;
constexpr std::uint16_t kTypographicFamilyId = 16;

// The caller must make sure that at + 1 lies inside bytes; nothing is checked here. be32 likewise
// needs at + 3.
std::uint16_t be16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8) |
         std::uint32_t(bytes[at + 3]);
}

std::optional<std::vector<std::uint8_t>> read_bytes(const FontBytes& font, std::uint64_t offset, std::uint64_t length) {
  // Checked before the vector is allocated, so a huge length taken from a damaged font cannot ask
  // for more memory than the font's own size. Subtracting instead of adding avoids overflow.
  if (offset > font.size() || length > font.size() - offset) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (!font.read(offset, bytes)) return std::nullopt;
  return bytes;
}

// The collection tag is not accepted, so an entry of a collection cannot lead to another
// collection.
bool is_face_magic(std::uint32_t magic) { return magic == 0x00010000 || magic == tag("OTTO") || magic == tag("true"); }

// UTF-16 big-endian; an odd last byte is ignored, an unpaired surrogate fails the whole string.
std::optional<std::string> decode_utf16be(std::span<const std::uint8_t> bytes) {
  std::string out;
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = be16(bytes, 2 * i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    // A high surrogate needs a low one right after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600. The extra ++i skips the second unit.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= units) return std::nullopt;
      const char32_t low = be16(bytes, 2 * (i + 1));
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++i;
      continue;
    }
    append_utf8(out, unit);
  }
  return out;
}

std::string decode_mac_roman(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const auto byte : bytes) append_utf8(out, mac_roman_character(byte));
  return out;
}

// One 12-byte record, with the fields in the table's order, which the brace initialisation in
// NameTable::read relies on. offset counts from the start of the string storage, not of the table.
struct NameRecord {
  std::uint16_t platform = 0;
  std::uint16_t encoding = 0;
  std::uint16_t language = 0;
  std::uint16_t name_id = 0;
  std::uint16_t length = 0;
  std::uint16_t offset = 0;

  bool is_unicode_text() const {
    // The Unicode platform is taken with any encoding, Windows only with 0 (symbol) and 1 (Unicode
    // BMP); both hold UTF-16BE.
    return platform == kUnicode || (platform == kWindows && (encoding == 0 || encoding == 1));
  }
  bool is_mac_roman() const { return platform == kMacintosh && encoding == kMacRomanEncoding; }
  bool is_us_english() const {
    return (platform == kWindows && language == kWindowsUsEnglish) || (is_mac_roman() && language == 0);
  }
};

struct Name {
  std::string text;
  bool us_english = false;
};

// Holds the accepted records and the place of the string storage; strings are read from the font
// only when decoded. It keeps a reference to the font, which must outlive it.
class NameTable {
 public:
  // None for a table that breaks the format's bounds or has an unknown version.
  static std::optional<NameTable> read(const FontBytes& font, std::uint64_t offset, std::uint64_t length) {
    const auto header = read_bytes(font, offset, std::min<std::uint64_t>(length, 6));
    if (!header || header->size() < 6) return std::nullopt;
    const auto version = be16(*header, 0);
    const std::uint64_t count = be16(*header, 2);
    const std::uint64_t storage_offset = be16(*header, 4);
    // Both versions put the name records right after this header; version 1 keeps its language tags after the
    // records, before the strings, where the storage offset already points past them.
    if (version > 1) return std::nullopt;
    // Two records end at 6 + 2 * 12 = 30; the table must be at least that long.
    const std::uint64_t records_end = 6 + count * kNameRecordSize;
    if (records_end > length) return std::nullopt;
    const auto records = read_bytes(font, offset + 6, count * kNameRecordSize);
    if (!records) return std::nullopt;
    // A storage offset that points into the header or records is raised to their end, so strings
    // are never taken from the records.
    const std::uint64_t storage_start = std::max(storage_offset, records_end);
    if (storage_start > length) return std::nullopt;

    NameTable table(font, offset + storage_start, length - storage_start);
    // Records are taken in table order up to the first one that is out of the format's bounds.
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * kNameRecordSize);
      NameRecord record{be16(*records, at),     be16(*records, at + 2), be16(*records, at + 4),
                        be16(*records, at + 6), be16(*records, at + 8), be16(*records, at + 10)};
      if (record.platform > 4 || std::uint64_t(record.offset) + record.length > table.storage_length_) break;
      table.records_.push_back(record);
    }
    return table;
  }

  std::optional<std::string> decode(const NameRecord& record) const {
    const auto bytes = read_bytes(font_, storage_ + record.offset, record.length);
    if (!bytes) return std::nullopt;
    if (record.is_unicode_text()) return decode_utf16be(*bytes);
    if (record.is_mac_roman()) return decode_mac_roman(*bytes);
    return std::nullopt;
  }

  // The names with this id: every decodable Unicode or Windows one in table order, then, when none of those is
  // US English, the first decodable Mac Roman one; the first US-English name is moved to the front.
  std::vector<Name> names(std::uint16_t name_id) const {
    std::vector<Name> found;
    for (const auto& record : records_) {
      if (record.name_id != name_id || !record.is_unicode_text()) continue;
      if (auto text = decode(record)) found.push_back({std::move(*text), record.is_us_english()});
    }
    // The Mac Roman pass below runs only without a US English name so far, which includes the case
    // where nothing was found.
    const bool has_us_english =
        std::any_of(found.begin(), found.end(), [](const Name& name) { return name.us_english; });
    if (!has_us_english) {
      for (const auto& record : records_) {
        if (record.name_id != name_id || !record.is_mac_roman()) continue;
        if (auto text = decode(record)) {
          found.push_back({std::move(*text), record.is_us_english()});
          break;
        }
      }
    }
    if (found.size() >= 2) {
      const auto first_us = std::find_if(found.begin(), found.end(), [](const Name& name) { return name.us_english; });
      // This is a swap, not a rotation: German, French, English becomes English, French, German.
      if (first_us != found.end()) std::iter_swap(found.begin(), first_us);
    }
    return found;
  }

  // The first record with this id in a supported encoding decides alone; if it does not decode,
  // later ones are not tried.
  bool has_postscript_name() const {
    for (const auto& record : records_) {
      if (record.name_id != kPostScriptId || !(record.is_unicode_text() || record.is_mac_roman())) continue;
      return decode(record).has_value();
    }
    return false;
  }

 private:
  NameTable(const FontBytes& font, std::uint64_t storage, std::uint64_t storage_length)
      : font_(font), storage_(storage), storage_length_(storage_length) {}

  const FontBytes& font_;
  std::uint64_t storage_ = 0;
  std::uint64_t storage_length_ = 0;
  std::vector<NameRecord> records_;
};

// The face whose offset table starts at `face`: its family names, or none.
std::optional<FaceFamilies> read_face(const FontBytes& font, std::uint64_t face) {
  const auto header = read_bytes(font, face, 12);
  if (!header || !is_face_magic(be32(*header, 0))) return std::nullopt;
  const std::uint64_t table_count = be16(*header, 4);
  // Each directory entry has 16 bytes: tag, checksum, offset, length. The last two are read below
  // at + 8 and + 12.
  const auto directory = read_bytes(font, face + 12, table_count * kTableRecordSize);
  if (!directory) return std::nullopt;

  // The table records are sorted by tag, as the format requires.
  std::uint64_t low = 0;
  std::uint64_t high = table_count;
  std::optional<std::size_t> found;
  // Searches the half-open range from low to high, which also covers a face with no tables. In an
  // unsorted directory the entry may be missed, and the face then gives no names.
  while (low < high) {
    const auto middle = low + (high - low) / 2;
    const auto at = static_cast<std::size_t>(middle * kTableRecordSize);
    const auto record_tag = be32(*directory, at);
    if (record_tag == kNameTag) {
      found = at;
      break;
    }
    if (record_tag < kNameTag) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (!found) return std::nullopt;
  const std::uint64_t name_offset = be32(*directory, *found + 8);
  const std::uint64_t name_length = be32(*directory, *found + 12);
  if (name_offset > font.size() || name_length > font.size() - name_offset) return std::nullopt;

  const auto table = NameTable::read(font, name_offset, name_length);
  if (!table) return std::nullopt;
  auto names = table->names(kTypographicFamilyId);
  // Name 1 is consulted only when no name 16 could be decoded; the two are not mixed in one list.
  if (names.empty()) names = table->names(kFamilyId);
  if (names.empty() || !table->has_postscript_name()) return std::nullopt;
  FaceFamilies families;
  for (auto& name : names) families.push_back(std::move(name.text));
  return families;
}

}  // namespace

std::vector<FaceFamilies> read_font_families(const FontBytes& font) {
  std::vector<FaceFamilies> faces;
  const auto head = read_bytes(font, 0, std::min<std::uint64_t>(font.size(), 12));
  if (!head || head->size() < 4) return faces;
  // Data of 4 to 11 bytes also goes this way, and read_face then turns it down because its 12-byte
  // header does not fit.
  if (head->size() < 12 || be32(*head, 0) != kCollectionTag) {
    if (auto face = read_face(font, 0)) faces.push_back(std::move(*face));
    return faces;
  }

  const std::uint64_t count = be32(*head, 8);
  // Face offsets are 4 bytes each after the 12-byte header. The 64-bit sum cannot overflow, and
  // checking it against the size bounds the loop before a damaged count is used.
  const std::uint64_t first_face = 12 + 4 * count;
  if (first_face > font.size()) return faces;
  for (std::uint64_t start = 0; start < count; start += kOffsetsPerRead) {
    const auto batch = std::min(kOffsetsPerRead, count - start);
    const auto offsets = read_bytes(font, 12 + 4 * start, 4 * batch);
    if (!offsets) return faces;
    for (std::uint64_t i = 0; i < batch; ++i) {
      const std::uint64_t face = be32(*offsets, static_cast<std::size_t>(4 * i));
      // A face cannot start inside the header or the offset list; such an entry is skipped and the
      // rest are still read.
      if (face < first_face || face >= font.size()) continue;
      if (auto families = read_face(font, face)) faces.push_back(std::move(*families));
    }
  }
  return faces;
}

}  // namespace quilmora::fonts

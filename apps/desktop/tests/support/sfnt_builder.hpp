#pragma once

// Builds small TrueType/OpenType files in memory: a table directory with "head", "name" and "post" tables and a
// "name" table of the records given. Offsets are absolute, so a face can be placed inside a collection.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::testing_support {

struct SfntName {
  std::uint16_t platform = 3;
  std::uint16_t encoding = 1;
  std::uint16_t language = 0x0409;
  std::uint16_t name_id = 1;
  std::string bytes;  // the stored string, already encoded
};

inline void put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

inline void put32(std::string& out, std::uint32_t value) {
  put16(out, value >> 16);
  put16(out, value & 0xFFFF);
}

inline void set32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

inline std::string utf16be(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) put16(out, unit);
  return out;
}

// Windows, Unicode BMP encoding.
inline SfntName windows_name(std::uint16_t id, std::u16string_view text, std::uint16_t language = 0x0409) {
  return {3, 1, language, id, utf16be(text)};
}

// Macintosh, Roman encoding, English.
inline SfntName mac_name(std::uint16_t id, std::string bytes, std::uint16_t language = 0) {
  return {1, 0, language, id, std::move(bytes)};
}

struct SfntOptions {
  std::uint32_t magic = 0x00010000;
  std::uint16_t name_version = 0;
};

// The "name" table of the records, strings stored in order after the records (and the language tags of
// version 1, which sit between the records and the strings).
inline std::string name_table(const std::vector<SfntName>& names, std::uint16_t version = 0) {
  std::string records;
  std::string storage;
  for (const auto& name : names) {
    put16(records, name.platform);
    put16(records, name.encoding);
    put16(records, name.language);
    put16(records, name.name_id);
    put16(records, static_cast<std::uint32_t>(name.bytes.size()));
    put16(records, static_cast<std::uint32_t>(storage.size()));
    storage += name.bytes;
  }
  std::string language_tags;
  if (version == 1) {
    const std::string tag = utf16be(u"vi");
    put16(language_tags, 1);
    put16(language_tags, static_cast<std::uint32_t>(tag.size()));
    put16(language_tags, static_cast<std::uint32_t>(storage.size()));
    storage += tag;
  }
  std::string table;
  put16(table, version);
  put16(table, static_cast<std::uint32_t>(names.size()));
  put16(table, static_cast<std::uint32_t>(6 + records.size() + language_tags.size()));
  return table + records + language_tags + storage;
}

// One face whose first byte will sit at `base` in the file.
inline std::string sfnt_face(const std::vector<SfntName>& names, std::size_t base = 0, SfntOptions options = {}) {
  const std::string head(54, '\0');
  const std::string name = name_table(names, options.name_version);
  const std::string post(32, '\0');
  const std::vector<std::pair<std::string_view, const std::string*>> tables{
      {"head", &head}, {"name", &name}, {"post", &post}};

  std::string out;
  put32(out, options.magic);
  put16(out, static_cast<std::uint32_t>(tables.size()));
  put16(out, 32);
  put16(out, 1);
  put16(out, 16);
  std::size_t offset = base + 12 + 16 * tables.size();
  for (const auto& [tag, bytes] : tables) {
    out += tag;
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(offset));
    put32(out, static_cast<std::uint32_t>(bytes->size()));
    offset += bytes->size();
  }
  for (const auto& table : tables) out += *table.second;
  return out;
}

// A collection of the faces; `extra_offsets` adds entries pointing anywhere (malformed faces).
inline std::string sfnt_collection(const std::vector<std::vector<SfntName>>& faces,
                                   const std::vector<std::uint32_t>& extra_offsets = {}) {
  const std::size_t count = faces.size() + extra_offsets.size();
  std::string out = "ttcf";
  put32(out, 0x00010000);
  put32(out, static_cast<std::uint32_t>(count));
  const std::size_t table_at = out.size();
  out.append(4 * count, '\0');
  for (std::size_t i = 0; i < faces.size(); ++i) {
    set32(out, table_at + 4 * i, static_cast<std::uint32_t>(out.size()));
    out += sfnt_face(faces[i], out.size());
  }
  for (std::size_t i = 0; i < extra_offsets.size(); ++i) {
    set32(out, table_at + 4 * (faces.size() + i), extra_offsets[i]);
  }
  return out;
}

// A usable face named `family` (names 1 and 6).
inline std::string simple_font(std::u16string_view family) {
  return sfnt_face({windows_name(1, family), windows_name(6, u"PostScriptName")});
}

}  // namespace quilmora::testing_support

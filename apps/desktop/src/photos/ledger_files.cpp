#include "photos/ledger_files.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>

#include "common/json_text.hpp"
#include "common/utf8.hpp"

namespace quilmora::photos {
namespace {

using nlohmann::json;

struct Scalar {
  enum class Kind : std::uint8_t { String, Unsigned, Signed, Other };
  Kind kind = Kind::Other;
  std::string text;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
};

// The records of a ledger file as SAX events arrive: a DOM would accept a member given twice inside a record (the
// later silently wins), and a record missing a member could not be told from one that holds it twice.
class RecordReader {
 public:
  struct Item {
    std::string key;  // the member name of the record in an object; empty in an array
    std::vector<std::optional<Scalar>> fields;
  };

  enum class Top : bool { Object, Array };

  RecordReader(Top top, std::span<const std::string_view> fields) : top_(top), names_(fields) {}

  std::vector<Item> items;

  bool null() { return scalar({}); }
  bool boolean(bool) { return scalar({}); }
  bool number_integer(json::number_integer_t value) {
    return scalar(Scalar{.kind = Scalar::Kind::Signed, .signed_value = value});
  }
  bool number_unsigned(json::number_unsigned_t value) {
    return scalar(Scalar{.kind = Scalar::Kind::Unsigned, .unsigned_value = value});
  }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar({}); }
  bool string(json::string_t& value) { return scalar(Scalar{.kind = Scalar::Kind::String, .text = std::move(value)}); }
  bool binary(json::binary_t&) { return scalar({}); }

  bool start_object(std::size_t) { return open(Top::Object); }
  bool start_array(std::size_t) { return open(Top::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& name) {
    if (depth_ == 1) {
      pending_key_ = std::move(name);
    } else if (depth_ == 2) {
      field_ = -1;
      for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] != name) continue;
        if (items.back().fields[i]) return false;  // the same member twice in one record
        field_ = static_cast<int>(i);
      }
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // Depth 1 is inside the top container, 2 inside a record, deeper inside a skipped member's value.
  bool open(Top kind) {
    if (depth_ == 0) {
      if (kind != top_) return false;
    } else if (depth_ == 1) {
      if (kind != Top::Object) return false;
      items.push_back(Item{top_ == Top::Object ? std::move(pending_key_) : std::string(),
                           std::vector<std::optional<Scalar>>(names_.size())});
    } else if (depth_ == 2 && field_ >= 0) {
      return false;  // a known member holds an object or array
    }
    ++depth_;
    return true;
  }

  bool close() {
    if (depth_ == 2) {
      for (const auto& field : items.back().fields) {
        if (!field) return false;
      }
    }
    --depth_;
    return true;
  }

  bool scalar(Scalar value) {
    if (depth_ < 2) return false;  // a scalar at the top or in place of a record
    if (depth_ == 2 && field_ >= 0) {
      items.back().fields[static_cast<std::size_t>(field_)] = std::move(value);
      field_ = -1;
    }
    return true;
  }

  Top top_;
  std::span<const std::string_view> names_;
  std::size_t depth_ = 0;
  int field_ = -1;
  std::string pending_key_;
};

std::optional<std::vector<RecordReader::Item>> read_records(std::string_view text, RecordReader::Top top,
                                                            std::span<const std::string_view> fields) {
  RecordReader reader(top, fields);
  if (!json::sax_parse(text, &reader, json::input_format_t::json, /*strict=*/true)) return std::nullopt;
  return std::move(reader.items);
}

constexpr std::array<std::string_view, 5> kRecordFields{"path", "mode", "name", "size", "mtime"};
constexpr std::array<std::string_view, 3> kAppFields{"id", "name", "path"};

std::optional<std::uint64_t> as_size(const Scalar& value) {
  if (value.kind == Scalar::Kind::Unsigned) return value.unsigned_value;
  // "-0" arrives as a signed zero.
  if (value.kind == Scalar::Kind::Signed && value.signed_value >= 0) return value.signed_value;
  return std::nullopt;
}

std::optional<std::int64_t> as_mtime(const Scalar& value) {
  if (value.kind == Scalar::Kind::Signed) return value.signed_value;
  if (value.kind == Scalar::Kind::Unsigned && value.unsigned_value <= std::numeric_limits<std::int64_t>::max()) {
    return static_cast<std::int64_t>(value.unsigned_value);
  }
  return std::nullopt;
}

// A JSON string. A path that is not UTF-8 (possible on Linux) has its stray bytes replaced by U+FFFD: written as
// they are, they would make the whole file unreadable at the next start and every record in it would be lost.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  if (is_valid_utf8(text)) {
    append_json_escaped(out, text);
  } else {
    std::string repaired;
    for (std::size_t i = 0; i < text.size();) {
      const auto decoded = decode_utf8_at(text, i);
      if (decoded.length == 0) {
        repaired += "\xEF\xBF\xBD";
        ++i;
      } else {
        repaired.append(text.substr(i, decoded.length));
        i += decoded.length;
      }
    }
    append_json_escaped(out, repaired);
  }
  out += '"';
}

}  // namespace

std::optional<PhotoRegistry> parse_photo_registry(std::string_view text) {
  auto items = read_records(text, RecordReader::Top::Object, kRecordFields);
  if (!items) return std::nullopt;
  PhotoRegistry registry;
  for (auto& item : *items) {
    auto& fields = item.fields;
    const auto size = as_size(*fields[3]);
    const auto mtime = as_mtime(*fields[4]);
    if (fields[0]->kind != Scalar::Kind::String || fields[1]->kind != Scalar::Kind::String ||
        fields[2]->kind != Scalar::Kind::String || !size || !mtime) {
      return std::nullopt;
    }
    StorageMode mode;
    if (fields[1]->text == "link") {
      mode = StorageMode::Link;
    } else if (fields[1]->text == "copy") {
      mode = StorageMode::Copy;
    } else {
      return std::nullopt;
    }
    registry.insert_or_assign(std::move(item.key), Record{.path = std::move(fields[0]->text),
                                                          .mode = mode,
                                                          .name = std::move(fields[2]->text),
                                                          .size = *size,
                                                          .mtime = *mtime});
  }
  return registry;
}

std::string serialize_photo_registry(const PhotoRegistry& registry) {
  std::string out = "{";
  for (const auto& [id, record] : registry) {
    if (out.size() > 1) out += ',';
    append_json_string(out, id);
    out += ":{\"path\":";
    append_json_string(out, record.path);
    out += record.mode == StorageMode::Copy ? ",\"mode\":\"copy\",\"name\":" : ",\"mode\":\"link\",\"name\":";
    append_json_string(out, record.name);
    out += ",\"size\":";
    out += std::to_string(record.size);
    out += ",\"mtime\":";
    out += std::to_string(record.mtime);
    out += '}';
  }
  out += '}';
  return out;
}

std::string serialize_photo_apps(const std::vector<AppEntry>& apps) {
  std::string out = "[";
  for (const auto& app : apps) {
    if (out.size() > 1) out += ',';
    out += "{\"id\":";
    append_json_string(out, app.id);
    out += ",\"name\":";
    append_json_string(out, app.name);
    out += ",\"path\":";
    append_json_string(out, app.path);
    out += '}';
  }
  out += ']';
  return out;
}

std::optional<std::vector<AppEntry>> parse_photo_apps(std::string_view text) {
  auto items = read_records(text, RecordReader::Top::Array, kAppFields);
  if (!items) return std::nullopt;
  std::vector<AppEntry> apps;
  for (auto& item : *items) {
    for (const auto& field : item.fields) {
      if (field->kind != Scalar::Kind::String) return std::nullopt;
    }
    apps.push_back(
        AppEntry{std::move(item.fields[0]->text), std::move(item.fields[1]->text), std::move(item.fields[2]->text)});
  }
  return apps;
}

}  // namespace quilmora::photos

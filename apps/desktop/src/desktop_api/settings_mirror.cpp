/*
 * Keeps the settings object in memory and in a file, and serves it to the page. A POST passes the
 * length checks and the parser before write_settings_file serialises the object, hands the text to
 * the writer and swaps the object in memory. That work runs inside state.settings.with, as does
 * the copy a GET returns.
 */
#include "desktop_api/settings_mirror.hpp"

#include "app/server_state.hpp"
#include "common/file_io.hpp"
#include "desktop_api/request_body.hpp"
#include "server/reply.hpp"

namespace quilmora::desktop_api {

using nlohmann::json;

Status write_settings_bytes(const std::filesystem::path& file, std::string_view bytes) {
  return write_file_atomically(file, bytes, 0600);
}

FolderErrorKind write_settings_file(DesktopApiState& state, json object, const SettingsFileWriter& writer) {
  if (!object.is_object()) return FolderErrorKind::Io;
  return state.settings.with([&](json& current) {
    std::string text;
    // The text is made before the writer runs, so an object that cannot be serialised changes
    // neither copy.
    try {
      text = server::to_compact_json(object);
    } catch (const json::exception&) {
      return FolderErrorKind::Io;
    }
    // Without a path nothing is stored, not even in memory.
    if (state.settings_file.empty()) return FolderErrorKind::Io;
    if (auto written = writer(state.settings_file, text); !written) return write_failure_kind(written.error());
    current = std::move(object);
    return FolderErrorKind::Ok;
  });
}

ApiReply get_settings(DesktopApiState& state) {
  return {200, state.settings.with([](const json& current) { return current; })};
}

ApiReply post_settings(ApiRequest& request, DesktopApiState& state, const SettingsFileWriter& writer) {
  if (request.declared_length && *request.declared_length > kJsonBodyLimit) return reply_error(413, "too_large");
  // One byte past the limit tells an over-long body without a declared length from one of exactly the limit.
  auto bytes = read_body_prefix(request.body.get(), kJsonBodyLimit + 1);
  if (!bytes) return reply_error(400, "bad_request");
  if (bytes->size() > kJsonBodyLimit) return reply_error(413, "too_large");
  auto parsed = parse_json_text(*bytes);
  // Arrays, numbers and null parse as JSON but are refused here.
  if (!parsed || !parsed->is_object()) return reply_error(400, "bad_request");
  return reply_folder_result(write_settings_file(state, std::move(*parsed), writer));
}

}  // namespace quilmora::desktop_api

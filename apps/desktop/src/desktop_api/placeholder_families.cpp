#include "desktop_api/placeholder_families.hpp"

#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "lib/server_state.hpp"
#include "photos/photo_id.hpp"
#include "platform/system_info.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxRegisterItems = 5000;
constexpr std::uint64_t kExportSlotBytes = 64ull * 1024 * 1024;

ApiReply register_photos(const json& body) {
  if (!body.is_object() || !body.contains("items") || !body["items"].is_array() ||
      body["items"].size() > kMaxRegisterItems) {
    return reply_error(400, "bad_request");
  }
  json results = json::array();
  for (const auto& item : body["items"]) {
    const auto id = body_string(item, "id");
    if (!id) return reply_error(400, "bad_request");
    // No path can be found for a page file yet, so nothing is stored.
    results.push_back({{"id", *id}, {"stored", "none"}});
  }
  return {200, {{"results", std::move(results)}}};
}

ApiReply put_photo(std::string_view query) {
  const auto id = server::query_param(query, "id").value_or("");
  const auto ext = server::query_param(query, "ext").value_or("");
  if (!photos::is_photo_id(id) || (ext != "jpg" && ext != "jpeg" && ext != "png" && ext != "webp")) {
    return reply_error(400, "bad_request");
  }
  return reply_error(415, "unsupported");
}

}  // namespace

ApiReply photos_placeholder(std::string_view command, ApiRequest& request, const json* body) {
  if (command == "apps") return {200, {{"apps", json::array()}}};
  if (command == "put") return put_photo(request.query);

  if (body == nullptr || !body->is_object()) return reply_error(400, "bad_request");
  if (command == "register") return register_photos(*body);
  if (command == "apps/remove") {
    if (!body_string(*body, "appId")) return reply_error(400, "bad_request");
    return reply_ok();
  }
  // open, reveal, open-with: no program is started yet.
  const auto id = body_string(*body, "id");
  if (!id || !photos::is_photo_id(*id)) return reply_error(400, "bad_request");
  if (command == "open-with" && !body_string(*body, "appId")) return reply_error(400, "bad_request");
  return reply_error(404, "missing");
}

ApiReply add_photo_app(ApiRequest& request, DesktopApiState& state) {
  const auto body = read_json_body(request);
  const auto title = dialog_title(body ? body_string(*body, "title") : std::nullopt);
  const auto picked = state.pick_file ? state.pick_file(title) : std::nullopt;
  if (!picked) return {200, {{"cancelled", true}}};
  return reply_error(415, "unsupported");
}

ApiReply export_command(std::string_view command, ApiRequest& request, DesktopApiState&) {
  if (command == "slots") {
    const auto processors = platform::logical_processor_count();
    const std::size_t slots = processors < 12 ? 2 : std::min<std::size_t>(processors / 4, 6);
    return {200, {{"size", kExportSlotBytes}, {"slots", slots}}};
  }
  if (command == "open") {
    const auto body = read_json_body(request);
    const auto kind = body ? body_string(*body, "kind") : std::nullopt;
    if (!kind || (*kind != "jpeg" && *kind != "tiff" && *kind != "file")) return reply_error(400, "bad_request");
    // No job file can be made without the writer.
    return reply_error(500, "io");
  }
  const auto job = server::query_param(request.query, "job");
  if (!job || job->empty()) return reply_error(400, "bad_request");
  return reply_error(404, "gone");
}

}  // namespace quilmora::desktop_api

/*
 * Answers the page's export commands. "slots" sizes the export from the processor count, "open"
 * checks the requested kind before its error reply, and the remaining commands are answered by
 * whether they name a job.
 */
#include "desktop_api/placeholder_families.hpp"

#include "desktop_api/replies.hpp"
#include "desktop_api/request_body.hpp"
#include "lib/server_state.hpp"
#include "platform/system_info.hpp"
#include "server/request_helpers.hpp"

namespace quilmora::desktop_api {
namespace {

using nlohmann::json;

constexpr std::uint64_t kExportSlotBytes = 64ull * 1024 * 1024;

}  // namespace

ApiReply export_command(std::string_view command, ApiRequest& request, DesktopApiState&) {
  if (command == "slots") {
    const auto processors = platform::logical_processor_count();
    // One slot per four processors, held between 2 and 6: 8 processors give 2, 16 give 4 and 32
    // give 6.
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
  // "open" hands out no job, so a job named here is reported as gone.
  const auto job = server::query_param(request.query, "job");
  if (!job || job->empty()) return reply_error(400, "bad_request");
  return reply_error(404, "gone");
}

}  // namespace quilmora::desktop_api

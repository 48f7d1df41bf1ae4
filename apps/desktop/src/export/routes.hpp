#pragma once

// The export writer's routes under "/__desktop/export/". The dispatcher has checked the command and the method;
// each command checks what it reads in a fixed order and answers with the first failure.

#include <string_view>

#include "desktop_api/dispatch.hpp"
#include "server/reply.hpp"

namespace quilmora {
struct DesktopApiState;
struct ExportState;
}  // namespace quilmora

namespace quilmora::exporting {

// slots, open, color, band, append, copy, patch, finish, save and abort.
desktop_api::ApiReply export_route(ExportState& state, std::string_view command, desktop_api::ApiRequest& request,
                                   DesktopApiState& desktop);

// GET "/__desktop/export/read": the finished file of an export job, streamed.
server::Reply serve_export_read(std::string_view query, ExportState& state);

}  // namespace quilmora::exporting

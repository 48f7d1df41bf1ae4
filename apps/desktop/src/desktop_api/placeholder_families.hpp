#pragma once

// The export command family, as it answers before its work exists: nothing is written. The dispatcher has checked
// the command and the method; this checks what the command reads and answers as the empty job table would.

#include <optional>
#include <string>
#include <string_view>

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// "export/<command>" from the export table.
ApiReply export_command(std::string_view command, ApiRequest& request, DesktopApiState& state);

}  // namespace quilmora::desktop_api

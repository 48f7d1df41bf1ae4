#pragma once

#include <string_view>

#include "server/reply.hpp"

namespace quilmora {
struct ServerState;
}

namespace quilmora::exporting {

// GET "/__desktop/export/read": the finished file of an export job.
server::Reply serve_export_read(std::string_view query, ServerState& state);

}  // namespace quilmora::exporting

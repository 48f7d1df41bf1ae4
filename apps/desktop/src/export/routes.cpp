#include "export/routes.hpp"

#include "server/request_helpers.hpp"

namespace quilmora::exporting {

// No export job table exists yet, so every job id is unknown.
server::Reply serve_export_read(std::string_view query, ServerState&) {
  const auto job = server::query_param(query, "job");
  if (!job || job->empty()) return server::reply_error(400, "bad_request");
  return server::reply_error(404, "gone");
}

}  // namespace quilmora::exporting

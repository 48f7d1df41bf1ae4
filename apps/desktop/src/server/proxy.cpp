#include "server/proxy.hpp"

namespace quilmora::server {

// No upstream is configured yet: the page sees the same answer as when the web service is unreachable.
Reply forward_api_request(Request&, ServerState&) { return reply_json_text(502, R"({"error":"offline"})"); }

}  // namespace quilmora::server

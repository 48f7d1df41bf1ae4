#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// The route table is empty so far: every desktop path is unknown.
ApiReply dispatch_desktop_api(ApiRequest, DesktopApiState&) { return {404, {{"error", "not_found"}}}; }

}  // namespace quilmora::desktop_api

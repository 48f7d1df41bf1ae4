/*
 * Chains folder lookup, scan and reply, keeping no state between calls.
 */
#include "desktop_api/font_route.hpp"

#include "fonts/font_scan.hpp"

namespace quilmora::desktop_api {

ApiReply list_font_families() { return {200, {{"families", fonts::installed_font_families(fonts::font_folders())}}}; }

}  // namespace quilmora::desktop_api

#pragma once

#include "desktop_api/dispatch.hpp"

namespace quilmora::desktop_api {

// GET "fonts": {"families":[...]}, the installed font families of the system and the user, scanned afresh on
// every request. Never fails: no readable font gives an empty list.
ApiReply list_font_families();

}  // namespace quilmora::desktop_api

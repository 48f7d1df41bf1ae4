#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quilmora::fonts {

// The list the page receives from the faces' preferred family names in scan order: trimmed of white space; names
// that are empty, begin with "." or "@" (hidden and vertical-writing faces) or hold a control character left out;
// sorted by lower-case form; one entry per lower-case form, spelled as the first face that had it.
std::vector<std::string> family_list(const std::vector<std::string>& names_in_scan_order);

}  // namespace quilmora::fonts

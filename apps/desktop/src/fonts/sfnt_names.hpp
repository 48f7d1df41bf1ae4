#pragma once

#include <string>
#include <vector>

#include "fonts/font_bytes.hpp"

namespace quilmora::fonts {

// The family names of one face, in UTF-8, the preferred one first: the typographic family (name 16) when the
// face has one, else the family (name 1); a US-English name is moved to the front.
using FaceFamilies = std::vector<std::string>;

// The faces of a TrueType or OpenType font or collection, in index order. Only the header, the table directory
// and the "name" table are read. A face that is malformed, has no family name or no PostScript name (name 6) is
// left out; the other faces of the file are still read.
std::vector<FaceFamilies> read_font_families(const FontBytes& font);

}  // namespace quilmora::fonts

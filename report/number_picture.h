// The printed page's number pictures: right-aligned in a field as wide as the picture,
// commas between thousands, a minus sign taking a digit place, and a value that does not
// fit printed in full after a "%".
#pragma once

#include <string>
#include <string_view>

namespace report {

// picture is "#,###", "##,###,###.##" or "###,###,###.##" (any such picture of #, one
// optional comma marking grouping, and an optional decimal point).
std::string FormatPicture(double value, std::string_view picture);

}  // namespace report

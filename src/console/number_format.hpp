#pragma once
// The text forms of a Number: the plain form and picture templates. Pure functions of the
// exact binary value; the point is always "." and the group separator ",".
#include <string_view>

#include "console/text.hpp"

namespace console {

Text FormatPlain(Number value);
// Raises "Illegal function call" for a template without a field or with a field of 25 or
// more characters.
Text FormatPicture(std::string_view pattern, Number value);

}  // namespace console

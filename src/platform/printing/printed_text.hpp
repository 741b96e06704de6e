#pragma once
// A price list for a printer that renders text (every CUPS queue but a raw one): UTF-8, each
// code-page-437 character as the character it is. Of the control bytes, those that text gives
// a meaning (tab, line feed, form feed, carriage return) are kept; the others, which a typed
// description may carry, mean nothing in text and are left out, as they take no column either.
#include <string>
#include <string_view>

namespace platform {

std::string PrintedText(std::string_view cp437);

}  // namespace platform

#pragma once
// Texts the program shows that several tests wait for or check, written out once.
#include <string_view>

namespace testing_support {

inline constexpr std::string_view kPrintedCopy = "DO YOU WANT A PRINTED COPY (Y/N) ?";
inline constexpr std::string_view kPrinterReady = "BE CERTAIN THAT PRINTER IS ON AND READY, THEN PRESS <";
inline constexpr std::string_view kPrintThisItem = "PRINT THIS ITEM ? (Y/N)";
// The question as a calculator writes it from column 2, with its leading blanks; and the
// question alone.
inline constexpr std::string_view kAnotherItemLine = "       ANOTHER ITEM ? (Y/N)";
inline constexpr std::string_view kAnotherItem = kAnotherItemLine.substr(7);
// After an error report or a break, on the row below it.
inline constexpr std::string_view kKeyPrompt = "Hit any key to return to system";

}  // namespace testing_support

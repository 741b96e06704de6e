/*
 * Holds the wording of the title screen as compile-time views, which the title routine places at
 * fixed columns, so the length of a text is part of the layout. Lengths that are asserted below
 * stop the build when a text changes size.
 */
#pragma once
// The title screen's own texts.
#include <array>
#include <string_view>

#include "pricing/glyphs.hpp"

namespace pricing::title_texts {

inline constexpr std::string_view kMaker = "Copyright (C) 2026 QUORVELLMERCANTILE.";
inline constexpr std::string_view kProduct = "      --==**( TALLYCRAFTWORK )**==--     ";
inline constexpr std::string_view kVersion = "Version 1.00";
inline constexpr std::array<std::string_view, 4> kCredits = {"Written by", "Pricing desk crew", "and",
                                                             "Retail tools team"};
inline constexpr std::string_view kWrittenFor = "Written for";
inline constexpr std::string_view kCustomer = "QUORVELLMERCANTILE";
// The inner rows of the tools box.
inline constexpr std::array<std::string_view, 6> kTools = {"  Written in  ", "   ORNITHEX   ", "   Compiled   ",
                                                           "     With     ", "  Veldmarrow  ", "     4.00     "};
inline constexpr std::string_view kUnderlineLeft = "________________";
inline constexpr std::string_view kUnderlineRight = "___________________";
inline constexpr std::string_view kPromptStart = "Press  ";
inline constexpr std::string_view kPromptEnd = "  To Continue";

// Positions in the title routine rely on these lengths: the 38 characters of kMaker, put at column
// 30, end at column 67. The rows of kTools are not asserted; they are 14 wide to match the BoxSide
// width used there.
static_assert(kMaker.size() == 38 && kProduct.size() == 41);
static_assert(kCredits[0].size() == 10 && kCredits[1].size() == 17 && kCredits[2].size() == 3 &&
              kCredits[3].size() == 17);

}  // namespace pricing::title_texts

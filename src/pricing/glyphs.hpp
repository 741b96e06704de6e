#pragma once
// The code-page-437 bytes of the frame and arrow characters the screens draw, named so the
// screen tables stay readable.
#include <string_view>

namespace pricing::glyph {

// Double lines.
inline constexpr char kDoubleHorizontal = '\xCD';   // ═
inline constexpr char kDoubleVertical = '\xBA';     // ║
inline constexpr char kDoubleTopLeft = '\xC9';      // ╔
inline constexpr char kDoubleTopRight = '\xBB';     // ╗
inline constexpr char kDoubleBottomLeft = '\xC8';   // ╚
inline constexpr char kDoubleBottomRight = '\xBC';  // ╝
inline constexpr char kDoubleTeeDown = '\xCB';      // ╦
inline constexpr char kDoubleTeeUp = '\xCA';        // ╩
inline constexpr char kDoubleCross = '\xCE';        // ╬
inline constexpr char kDoubleTeeRight = '\xCC';     // ╠
inline constexpr char kDoubleTeeLeft = '\xB9';      // ╣

// Single lines.
inline constexpr char kHorizontal = '\xC4';   // ─
inline constexpr char kVertical = '\xB3';     // │
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘
inline constexpr char kTeeDown = '\xC2';      // ┬
inline constexpr char kTeeUp = '\xC1';        // ┴
inline constexpr char kCross = '\xC5';        // ┼
inline constexpr char kTeeRight = '\xC3';     // ├
inline constexpr char kTeeLeft = '\xB4';      // ┤

// Single vertical lines crossing a double horizontal one.
inline constexpr char kMixedTeeRight = '\xC6';  // ╞
inline constexpr char kMixedTeeLeft = '\xB5';   // ╡
inline constexpr char kMixedCross = '\xD8';     // ╪

inline constexpr char kGuillemet = '\xAE';  // «

// The tail of the Enter-key arrow drawn in prompts: ───┘
inline constexpr std::string_view kArrowTail = "\xC4\xC4\xC4\xD9";

}  // namespace pricing::glyph

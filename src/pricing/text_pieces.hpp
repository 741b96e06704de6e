#pragma once
// Building the screens' texts from pieces: joined, repeated and padded.
#include <initializer_list>
#include <string_view>

#include "console/text.hpp"

namespace pricing {

// Joins pieces of text into one.
inline console::Text Join(std::initializer_list<std::string_view> pieces) {
  console::Text text;
  for (const std::string_view piece : pieces) text.append(piece);
  return text;
}

inline console::Text Repeat(char byte, int count) { return console::Text(static_cast<std::size_t>(count), byte); }

// text followed by blanks up to width.
inline console::Text PadRight(std::string_view text, int width) {
  console::Text padded(text);
  if (padded.size() < static_cast<std::size_t>(width)) padded.resize(static_cast<std::size_t>(width), ' ');
  return padded;
}

}  // namespace pricing

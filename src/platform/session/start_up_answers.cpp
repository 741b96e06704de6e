#include "platform/session/start_up_answers.hpp"

#include <charconv>

namespace platform {

std::optional<int> CursorStyleAnswer(std::string_view body) {
  // xterm and most others mark a valid request with 1; the VT420 numbered it 0. Either way a
  // style follows only for a valid one.
  if (body.size() < 3 || (body[0] != '0' && body[0] != '1') || body.substr(1, 2) != "$r") return std::nullopt;
  body.remove_prefix(3);
  if (!body.ends_with(" q")) return std::nullopt;
  body.remove_suffix(2);
  int style = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), style);
  // DECSCUSR's styles are 0 to 6; an empty number is the default, 0.
  if (body.empty()) return 0;
  if (error != std::errc{} || end != body.data() + body.size() || style < 0 || style > 6) return std::nullopt;
  return style;
}

Utf8Answer Utf8AnswerAt(CursorPlace place) {
  if (place.row != 1) return Utf8Answer::Unknown;
  if (place.column == 2) return Utf8Answer::Shown;
  if (place.column == 3) return Utf8Answer::AsBytes;
  return Utf8Answer::Unknown;
}

}  // namespace platform

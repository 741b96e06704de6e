#pragma once
// What the terminal's answers to the start-up queries say, apart from the keys they arrive
// with: the cursor style it had (its answer to the DECSCUSR status request) and whether it
// shows UTF-8 (where the UTF-8 probe left its cursor).
#include <optional>
#include <string_view>

namespace platform {

struct CursorPlace {
  int row = 1;
  int column = 1;
};

// The DECSCUSR number in the body of a status report (DCS 1 $ r Ps SP q ST, the body without
// ESC P and ST); none for any other string, an invalid request's answer included.
std::optional<int> CursorStyleAnswer(std::string_view body);

enum class Utf8Answer { Shown, AsBytes, Unknown };
// What the place the UTF-8 probe (sequences::kUtf8Probe) left the cursor at says.
Utf8Answer Utf8AnswerAt(CursorPlace place);

}  // namespace platform

// The start-up answers read apart from the keys: the cursor style a status report names, the
// UTF-8 probe's place; and the messages on standard error, fitted to the terminal's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/session/messages.hpp"
#include "platform/session/start_up_answers.hpp"

namespace {

using platform::CursorStyleAnswer;
using platform::Utf8Answer;
using platform::Utf8AnswerAt;

TEST(StartUpAnswersTest, CursorStyleFromTheStatusReport) {
  const struct {
    const char* body;
    std::optional<int> style;
  } cases[] = {
      {"1$r2 q", 2},  {"1$r6 q", 6}, {"0$r4 q", 4}, {"1$r q", 0}, {"1$r0 q", 0},
      {"0$r", {}},     // an invalid request
      {"1$r7 q", {}},  {"1$r2q", {}}, {"1$r2 m", {}}, {"1$r0;1m", {}}, {"2$r2 q", {}}, {"1$r2x q", {}},
      {"", {}},        {"1$", {}},    {"1$r99999999999 q", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CursorStyleAnswer(c.body), c.style) << c.body;
}

TEST(StartUpAnswersTest, Utf8ProbesPlace) {
  EXPECT_EQ(Utf8AnswerAt({1, 2}), Utf8Answer::Shown);
  EXPECT_EQ(Utf8AnswerAt({1, 3}), Utf8Answer::AsBytes);
  for (const platform::CursorPlace place : {platform::CursorPlace{1, 1}, {1, 4}, {2, 3}, {9, 40}})
    EXPECT_EQ(Utf8AnswerAt(place), Utf8Answer::Unknown) << place.row << "," << place.column;
}

TEST(MessagesTest, LinesFitTheWidthAndKeepEveryWord) {
  std::string text;  // the message as one paragraph
  for (const char c : platform::SizeProblem({71, 20})) text += c == '\n' ? ' ' : c;
  while (text.ends_with(' ')) text.pop_back();
  for (const int width : {200, 80, 71, 40, 10, 0}) {
    SCOPED_TRACE(width);
    const std::string wrapped = platform::WrapToWidth(text, width);
    std::string words;
    for (std::size_t from = 0, end = 0; from < wrapped.size(); from = end + 1) {
      end = wrapped.find('\n', from);
      const std::string line = wrapped.substr(from, end - from);
      // No line is wider than asked (nor than 79, nor narrower than 20), unless it is one word.
      if (line.find(' ') != std::string::npos) {
        EXPECT_LE(line.size(), std::size_t(std::clamp(width, 20, 79))) << line;
      }
      words += (words.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(words, text);
  }
  // Kitty's default window, 71 columns: no line as wide as it (which would wrap in some).
  const std::string message = platform::SizeProblem({71, 20});
  for (std::size_t from = 0, end = 0; from < message.size(); from = end + 1) {
    end = message.find('\n', from);
    EXPECT_LT(end - from, 71u) << message.substr(from, end - from);
  }
}

}  // namespace

// REP (CSI n b, repeat the glyph before) is used only where the start-up probe proves that the
// terminal repeats any glyph. Terminals that implement REP, ignore it (GNU screen) and repeat
// only ASCII glyphs (tmux 3.3) all show every screen cell for cell the same, and a probe
// answered late, twice or with a position that makes no sense leaves REP off without a trace.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/session/key_reader.hpp"
#include "support/pty_session.hpp"
#include "support/screen_snapshot.hpp"

namespace {

using namespace std::chrono_literals;
using platform::KeyReader;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::ScreenSnapshot;
using testing_support::SettledScreen;
using testing_support::VtermScreen;

// The probe the program sends at start: a glyph at the top left, REP for two more, a report.
constexpr std::string_view kProbeRepeat = "\x1b[2b\x1b[6n";

// A terminal that differs from the emulator in REP: it ignores REP, or repeats only a glyph that
// is ASCII. Escape sequences split between reads are kept until they are whole.
class RepeatFilter {
 public:
  enum class Kind { IgnoresRepeat, RepeatsOnlyAscii };
  explicit RepeatFilter(Kind kind) : kind_(kind) {}

  std::string operator()(std::string_view chunk) {
    std::string out;
    for (const char c : chunk) {
      const auto byte = static_cast<unsigned char>(c);
      if (!pending_.empty()) {
        pending_ += c;
        const bool csi = pending_.size() >= 2 && pending_[1] == '[';
        if (pending_.size() == 2 && !csi) {
          out += std::exchange(pending_, {});
        } else if (csi && pending_.size() > 2 && byte >= 0x40 && byte <= 0x7E) {
          const bool repeat = byte == 'b' && pending_.find_first_not_of("0123456789", 2) == pending_.size() - 1;
          const bool dropped = repeat && (kind_ == Kind::IgnoresRepeat || !lastAscii_);
          if (!dropped) out += pending_;
          pending_.clear();
        }
        continue;
      }
      if (byte == 0x1B) {
        pending_ += c;
        continue;
      }
      if (byte >= 0x20) lastAscii_ = byte < 0x7F;
      out += c;
    }
    return out;
  }

 private:
  Kind kind_;
  std::string pending_;
  bool lastAscii_ = false;
};

// The emulator with its answers to the probe doubled or nonsensical: the program's start-up
// queries are changed before the emulator sees them.
class ProbeAnswerFilter {
 public:
  enum class Kind { Twice, Elsewhere };
  explicit ProbeAnswerFilter(Kind kind) : kind_(kind) {}

  std::string operator()(std::string_view chunk) {
    std::string text(chunk);
    const std::size_t at = applied ? std::string::npos : text.find(kProbeRepeat);
    if (at == std::string::npos) return text;
    applied = true;
    text.replace(at, kProbeRepeat.size(),
                 kind_ == Kind::Twice ? "\x1b[2b\x1b[6n\x1b[6n" : "\x1b[2b\x1b[9;40H\x1b[6n");
    return text;
  }
  bool applied = false;

 private:
  Kind kind_;
};

template <typename Filter>
std::function<std::string(std::string_view)> Shared(std::shared_ptr<Filter> filter) {
  return [filter](std::string_view chunk) { return (*filter)(chunk); };
}

// Title, menu, a form with an item priced, the menu's help page: the screens of the run.
std::vector<ScreenSnapshot> ScreensOfARun(PtySession& session) {
  std::vector<ScreenSnapshot> screens;
  screens.push_back(SettledScreen(session));
  for (const std::string_view keys : {"\r", "1\r", "N\r", "WIDGET\r10\r25\r", "N\r", "\x1b[17~"}) {
    session.Send(keys);
    screens.push_back(SettledScreen(session));
  }
  return screens;
}

int RepeatsSent(const std::string& output) {
  const std::regex repeat("\x1b\\[[0-9]*b");
  return static_cast<int>(
      std::distance(std::sregex_iterator(output.begin(), output.end(), repeat), std::sregex_iterator()));
}

void ExpectSameScreens(const std::vector<ScreenSnapshot>& got, const std::vector<ScreenSnapshot>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == want[i]) << "screen " << i << ":\n" << Differences(got[i], want[i]);
}

class RepeatProbeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PtyOptions options;
    options.terminalFilter = Shared(std::make_shared<RepeatFilter>(RepeatFilter::Kind::IgnoresRepeat));
    PtySession session(options);
    reference_ = ScreensOfARun(session);
  }
  static std::vector<ScreenSnapshot> reference_;
};
std::vector<ScreenSnapshot> RepeatProbeTest::reference_;

TEST_F(RepeatProbeTest, TerminalsWithAndWithoutRepeatShowTheSameScreens) {
  const struct {
    const char* name;
    std::optional<RepeatFilter::Kind> kind;  // none: the emulator's own REP
    bool repeatUsed;
  } terminals[] = {
      {"implements REP", std::nullopt, true},
      {"ignores REP", RepeatFilter::Kind::IgnoresRepeat, false},
      {"repeats only ASCII", RepeatFilter::Kind::RepeatsOnlyAscii, false},
  };
  for (const auto& t : terminals) {
    SCOPED_TRACE(t.name);
    PtyOptions options;
    if (t.kind) options.terminalFilter = Shared(std::make_shared<RepeatFilter>(*t.kind));
    PtySession session(options);
    const std::vector<ScreenSnapshot> screens = ScreensOfARun(session);
    ExpectSameScreens(screens, reference_);
    // The probe's own REP, and with a proven terminal many more.
    const int repeats = RepeatsSent(session.output());
    if (t.repeatUsed) {
      EXPECT_GT(repeats, 20);
    } else {
      EXPECT_EQ(repeats, 1) << "REP used on a terminal the probe did not prove";
    }
  }
}

TEST_F(RepeatProbeTest, ProbeAnsweredBadlyLeavesRepeatOffAndNothingBehind) {
  const struct {
    const char* name;
    std::optional<ProbeAnswerFilter::Kind> kind;
    std::chrono::milliseconds answerDelay;
  } cases[] = {
      // A terminal that repeats the probe right, but answers after the time an answer counts.
      {"answered late", std::nullopt, KeyReader::kAnswerTime + 200ms},
      {"answered twice", ProbeAnswerFilter::Kind::Twice, 0ms},
      {"a position that makes no sense", ProbeAnswerFilter::Kind::Elsewhere, 0ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto filter = std::make_shared<ProbeAnswerFilter>(c.kind.value_or(ProbeAnswerFilter::Kind::Twice));
    PtyOptions options;
    if (c.kind) options.terminalFilter = Shared(filter);
    options.answerDelay = c.answerDelay;
    PtySession session(options);
    // Nothing of the answers is a key: the title waits on, the menu's input stays empty, every
    // screen is the reference's (no glyph of the probe is left).
    const std::vector<ScreenSnapshot> screens = ScreensOfARun(session);
    if (c.kind) {
      EXPECT_TRUE(filter->applied);
    }
    ExpectSameScreens(screens, reference_);
    EXPECT_EQ(RepeatsSent(session.output()), 1) << "REP used after a bad answer";
  }
}

}  // namespace

/*
 * Feeds scripted keys to a Keyboard and checks what its reads return. PollKey gives one byte for a
 * character, a zero byte plus the scan code for a key in the table, and the empty text when
 * nothing is waiting or an unlisted key was taken. NextKey, KeyWaiting and DiscardWaiting run over
 * the same queue, so they share any soft-key expansion that is half read. A termination key makes
 * a read throw ProgramStop instead of returning.
 */
#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/program_stop.hpp"
#include "support/doubles.hpp"

namespace {

using console::Key;
using console::Keyboard;
using console::ProgramStop;
using console::Text;
using testing_support::ScriptedKeys;
namespace scan = console::scan;

// Polls until nothing is returned, as the application's DrainKeys does.
std::vector<Text> Drain(Keyboard& keyboard) {
  std::vector<Text> got;
  // An unlisted key also polls as the empty text, so the loop can end with keys still queued.
  for (Text t = keyboard.PollKey(); !t.empty(); t = keyboard.PollKey()) got.push_back(t);
  return got;
}

TEST(PollKey, ResultsByKind) {
  struct Case {
    const char* name;
    Key key;
    Text result;
  };
  // Scan results pass the length 2 because a plain C string would end at the leading zero byte.
  // That byte is what tells Ctrl+2 (0, 3) from Ctrl+C (3).
  const Case cases[] = {
      {"a character", Key::Char('a'), "a"},
      {"Enter", Key::Char(13), "\r"},
      {"Esc", Key::Char(27), "\x1b"},
      {"Ctrl+C is an ordinary byte", Key::Char(3), "\x03"},
      {"Up", Key::Scan(scan::Up), Text("\0\x48", 2)},
      {"F1 without a soft text", Key::Scan(scan::F1), Text("\0\x3b", 2)},
      {"F12 without a soft text", Key::Scan(scan::F12), Text("\0\x86", 2)},
      {"Ctrl+2", Key::Scan(scan::CtrlTwo), Text("\0\x03", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeys keys;
    keys.Press(c.key);
    Keyboard keyboard(keys);
    EXPECT_EQ(keyboard.PollKey(), c.result);
    EXPECT_EQ(keyboard.PollKey(), "");
  }
}

TEST(PollKey, NothingWaitingGivesTheEmptyTextWithoutWaiting) {
  ScriptedKeys keys;
  Keyboard keyboard(keys);
  EXPECT_EQ(keyboard.PollKey(), "");
  EXPECT_EQ(keys.waits, 0);
}

TEST(PollKey, DropsCtrlBreak) {
  ScriptedKeys keys;
  keys.Press(Key::CtrlBreak()).Type("x").Press(Key::CtrlBreak());
  Keyboard keyboard(keys);
  // Unlike an unlisted key, Ctrl+Break is skipped within the same poll: the first one does not end
  // the drain before "x", and the last one is consumed too.
  EXPECT_EQ(Drain(keyboard), (std::vector<Text>{"x"}));
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST(PollKey, AnUnlistedKeyStopsADrainBeforeTheKeysBehindIt) {
  ScriptedKeys keys;
  keys.Type("a").Press(Key::Scan(200)).Type("b").Press(Key::Unlisted()).Type("c");
  Keyboard keyboard(keys);
  // The unlisted key that ends a drain is used up by it, so the next drain starts at the letter
  // behind.
  EXPECT_EQ(Drain(keyboard), (std::vector<Text>{"a"}));
  EXPECT_EQ(Drain(keyboard), (std::vector<Text>{"b"}));
  EXPECT_EQ(Drain(keyboard), (std::vector<Text>{"c"}));
}

TEST(PollKey, OnlyTheScanCodesOfTheKeyTableGetThrough) {
  // The table of the keys the program knows, written out: a key source passes any code.
  const auto known = [](int code) {
    const auto in = [code](int first, int last) { return code >= first && code <= last; };
    // The gaps matter as much as the ranges: 74 and 76 are refused although 73, 75 and 77 pass.
    return code == 3 || in(15, 25) || in(30, 38) || in(44, 50) || in(59, 68) || in(71, 73) || code == 75 ||
           code == 77 || in(79, 140);
  };
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const Key key = Key::Scan(static_cast<std::uint8_t>(code));
    ScriptedKeys alone;
    alone.Press(key);
    // The peek has its own source, so it cannot affect the poll checked below.
    Keyboard peeking(alone);
    EXPECT_EQ(peeking.KeyWaiting(), known(code));
    ScriptedKeys keys;
    keys.Press(key).Type("z");
    Keyboard keyboard(keys);
    const Text polled = known(code) ? Text{'\0', static_cast<char>(code)} : Text{};
    EXPECT_EQ(keyboard.PollKey(), polled);
    // A refused code costs one whole poll: code 14 gives "" first and "z" only on the second call.
    EXPECT_EQ(keyboard.PollKey(), "z");
  }
}

TEST(NextKey, WaitingSkipsUnlistedKeys) {
  ScriptedKeys keys;
  keys.Press(Key::Scan(1)).Press(Key::Unlisted()).Press(Key::Scan(scan::Del));
  Keyboard keyboard(keys);
  EXPECT_EQ(keyboard.NextKey(true), Key::Scan(scan::Del));
}

TEST(SoftKeys, ExpandOneBytePerReadAcrossOperations) {
  ScriptedKeys keys;
  keys.Fn(5).Type("z");
  Keyboard keyboard(keys);
  keyboard.DefineSoftKey(5, "5\r");
  EXPECT_EQ(keyboard.PollKey(), "5");
  EXPECT_TRUE(keyboard.KeyWaiting());
  // A waiting read goes on with the same expansion before taking the next key.
  EXPECT_EQ(keyboard.NextKey(true), Key::Char(13));
  EXPECT_EQ(keyboard.PollKey(), "z");
  EXPECT_EQ(keyboard.PollKey(), "");
}

TEST(SoftKeys, KeepFifteenBytesAndCanBeRemoved) {
  ScriptedKeys keys;
  Keyboard keyboard(keys);
  keyboard.DefineSoftKey(1, "abcdefghijklmnopqrst");
  // Twenty letters are cut after the fifteenth, 'o'. The texts are indexed from zero, so key 1 is
  // entry 0.
  EXPECT_EQ(keyboard.softTexts()[0], "abcdefghijklmno");
  keyboard.DefineSoftKey(1, "");
  keys.Fn(1);
  EXPECT_EQ(keyboard.PollKey(), Text("\0\x3b", 2));
}

TEST(SoftKeys, FunctionKeysElevenAndTwelveUseTheirOwnTexts) {
  ScriptedKeys keys;
  keys.Fn(11).Fn(12).Fn(10);
  Keyboard keyboard(keys);
  keyboard.DefineSoftKey(10, "T");
  keyboard.DefineSoftKey(11, "E");
  keyboard.DefineSoftKey(12, "W");
  EXPECT_EQ(Drain(keyboard), (std::vector<Text>{"E", "W", "T"}));
}

TEST(Keyboard, DiscardWaitingDropsTheQueueAndAnExpansion) {
  ScriptedKeys keys;
  keys.Fn(1).Type("abc");
  Keyboard keyboard(keys);
  keyboard.DefineSoftKey(1, "123");
  EXPECT_EQ(keyboard.PollKey(), "1");
  // At this point "23" of the expansion and the typed "abc" are both pending, and both must go.
  keyboard.DiscardWaiting();
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST(Keyboard, KeyWaitingPeeksWithoutTaking) {
  ScriptedKeys keys;
  keys.Type("q");
  Keyboard keyboard(keys);
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.NextKey(false), Key::Char('q'));
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST(Keyboard, ATerminationSignalStopsEveryRead) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer.
    void (*read)(Keyboard&);
  };
  const Case cases[] = {
      {"waiting", [](Keyboard& k) { k.NextKey(true); }},
      {"polling", [](Keyboard& k) { k.PollKey(); }},
      {"peeking", [](Keyboard& k) { k.KeyWaiting(); }},
      {"discarding", [](Keyboard& k) { k.DiscardWaiting(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeys keys;
    keys.Press(Key::Terminated(15)).Type("x");
    Keyboard keyboard(keys);
    try {
      c.read(keyboard);
      // Reached only if the read returns normally.
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.reason, ProgramStop::Reason::Signal);
      EXPECT_EQ(stop.signal, 15);
    }
  }
}

}  // namespace

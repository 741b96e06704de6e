#pragma once
// Test doubles for the three things behind the console: keys from a script, a display that
// keeps the last frame, and a printer that records its bytes (or fails on cue).
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.hpp"
#include "console/key.hpp"
#include "console/key_source.hpp"
#include "console/printer_device.hpp"

namespace testing_support {

using console::Key;

// Keys in the order typed. When the script has run out, a waiting read gets Ctrl+Break,
// as at the end of redirected input, and `ranDry` is set.
class ScriptedKeys final : public console::KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys& Type(std::string_view bytes) {
    for (const char c : bytes) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    return *this;
  }
  ScriptedKeys& Press(Key key) {
    keys_.push_back(key);
    return *this;
  }
  ScriptedKeys& Enter() { return Press(Key::Char(13)); }
  ScriptedKeys& Line(std::string_view bytes) { return Type(bytes).Enter(); }
  ScriptedKeys& Fn(int n) {  // F1..F12
    return Press(Key::Scan(static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)));
  }

  Key WaitKey() override {
    ++waits;
    if (keys_.empty()) {
      ranDry = true;
      return Key::CtrlBreak();
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<Key> PollKey() override {
    ++polls;
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::size_t remaining() const { return keys_.size(); }

  bool ranDry = false;
  int waits = 0;
  int polls = 0;

 private:
  std::deque<Key> keys_;
};

class RecordingDisplay final : public console::Display {
 public:
  void Present(const console::Frame& frame) override {
    last = frame;
    ++presents;
  }
  void NoteScroll() override { ++scrolls; }
  void Bell() override { ++bells; }

  console::Frame last{};
  int presents = 0;
  int scrolls = 0;
  int bells = 0;
};

// Records every byte; can refuse the open or the n-th byte with a failure class.
class RecordingPrinter final : public console::PrinterDevice {
 public:
  std::optional<console::PrinterFailure> Open() override {
    ++opens;
    if (failOpen) return failOpen;
    open = true;
    return std::nullopt;
  }
  std::optional<console::PrinterFailure> Write(std::uint8_t byte) override {
    if (failAtByte && bytes.size() == *failAtByte) return failure;
    bytes.push_back(byte);
    return std::nullopt;
  }
  std::optional<console::PrinterFailure> EndJob() override {
    ++jobsEnded;
    jobEnds.push_back(bytes.size());
    return std::nullopt;
  }
  void NameJob(std::string_view name) override { jobName = std::string(name); }
  void Close() override {
    ++closes;
    open = false;
  }
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }

  std::vector<std::uint8_t> bytes;
  std::optional<console::PrinterFailure> failOpen;
  std::optional<std::size_t> failAtByte;
  console::PrinterFailure failure = console::PrinterFailure::DeviceIoError;
  std::vector<std::size_t> jobEnds;
  std::string jobName;
  bool open = false;
  int opens = 0;
  int closes = 0;
  int jobsEnded = 0;
};

}  // namespace testing_support

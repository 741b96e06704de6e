#pragma once
// The frames the ncurses comparator paints, as a file: for each frame its 2000 cells (the glyph as
// a Unicode code point, the attribute) and its cursor. Written by the benchmarks, read by the
// comparator, so that it needs nothing of the program.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench_frames {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint32_t glyph = U' ';
  std::uint8_t attribute = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
};

struct Frame {
  Cell cells[kRows * kColumns];
  std::int32_t cursorRow = 1, cursorColumn = 1;  // column 81: past the edge, shown on 80
  std::int32_t cursorShown = 0;
};

inline bool Write(const char* path, const std::vector<Frame>& frames) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool ok = frames.empty() || std::fwrite(frames.data(), sizeof(Frame), frames.size(), file) == frames.size();
  return std::fclose(file) == 0 && ok;
}

inline std::vector<Frame> Read(const char* path) {
  std::vector<Frame> frames;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return frames;
  Frame frame;
  while (std::fread(&frame, sizeof frame, 1, file) == 1) frames.push_back(frame);
  std::fclose(file);
  return frames;
}

}  // namespace bench_frames

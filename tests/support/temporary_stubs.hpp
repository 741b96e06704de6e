#pragma once
// TEMPORARY: stand-ins for the item reading and printer channel until they are merged from
// main; included by one file of each test program that builds a Console, so that no other
// program links them. Delete this file and its includes after the merge.
#include "console/item_reader.hpp"
#include "console/printer.hpp"

#include <charconv>
#include <string>

namespace console {

TextItem ReadTextItem(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  line.remove_prefix(first);
  if (line.find(',') != std::string_view::npos) return {ItemStatus::RedoFromStart, {}};
  return {ItemStatus::Ok, Text(line.substr(0, line.find_last_not_of(' ') + 1))};
}

NumberItem ReadNumberItem(std::string_view line) {
  if (line == "1E39") return {ItemStatus::Overflow, 0};
  if (line == "10.5%") return {ItemStatus::TypeMismatch, 0};
  float value = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (!line.empty() && (error != std::errc{} || end != line.data() + line.size())) return {ItemStatus::RedoFromStart, 0};
  return {ItemStatus::Ok, value};
}


PrinterChannel::PrinterChannel(PrinterDevice& device, std::function<void()> beforeWrite)
    : device_(device), beforeWrite_(std::move(beforeWrite)) {}
void PrinterChannel::Put(std::string_view text) {
  if (!open_) open_ = !device_.Open();
  for (const char c : text) {
    if (beforeWrite_) beforeWrite_();
    device_.Write(static_cast<std::uint8_t>(c));
  }
}
void PrinterChannel::Put(Number) {}
void PrinterChannel::Put(std::string_view, Number) {}
void PrinterChannel::Tab(int) {}
void PrinterChannel::EndLine() {}
void PrinterChannel::EndJob() {}
void PrinterChannel::NameJob(std::string_view) {}
void PrinterChannel::Close() {
  if (open_) device_.Close();
  open_ = false;
}

}  // namespace console

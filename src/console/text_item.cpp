/*
 * Reads one text item from a typed line, quoted or plain. ReadTextItem picks the reader by the
 * first non-blank character; the reader moves the line's position past its item, and anything but
 * blanks left there rejects the whole line.
 */
#include "console/item_line.hpp"
#include "console/item_reader.hpp"

namespace console {

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

Text ReadQuoted(ItemLine& line) {
  line.Advance();  // the opening quote
  const std::string_view rest = line.Line().substr(line.Position());
  const std::size_t close = rest.find(kQuote);
  if (close == std::string_view::npos) {  // unclosed: the item runs to the end of the line
    line.MoveTo(line.Line().size());
    return Text(rest);
  }
  // Commas inside the quotes belong to the item; the position goes past the closing quote.
  line.MoveTo(line.Position() + close + 1);
  return Text(rest.substr(0, close));
}

Text ReadUnquoted(ItemLine& line) {
  const std::string_view rest = line.Line().substr(line.Position());
  const std::size_t comma = rest.find(kComma);
  std::string_view item = rest.substr(0, comma);  // npos: all of it
  // The position moves by the untrimmed length, so it stops at the comma: AB ,C yields AB, and the
  // leftover comma causes a redo.
  line.MoveTo(line.Position() + item.size());
  const std::size_t last = item.find_last_not_of(ItemLine::kBlank);
  item = item.substr(0, last == std::string_view::npos ? 0 : last + 1);
  return Text(item);
}

}  // namespace

TextItem ReadTextItem(std::string_view typed) {
  ItemLine line(typed);
  line.SkipBlanks();
  Text value = line.Peek() == kQuote ? ReadQuoted(line) : ReadUnquoted(line);
  if (!line.OnlyBlanksLeft()) return {ItemStatus::RedoFromStart, {}};
  return {ItemStatus::Ok, std::move(value)};
}

}  // namespace console

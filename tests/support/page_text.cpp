#include "support/file_text.hpp"
#include "support/page_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>
#include <zlib.h>

#include "support/child_process.hpp"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Makes a line of blanks empty, which lets PageShows drop such lines from the end of the expected
// text.
std::string RightTrimmed(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// Encodes one character in one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 |
// 0x02 and 0x80 | 0x2C give E2 82 AC.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone decides the length of the sequence, and i then moves on by that length.
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 82 AC starts as 2, becomes 0x82 and then 0x20AC. The loop's bound on size stops a
    // sequence cut off at the end of the string from reading past it.
    char32_t c = length == 1 ? b : b & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// ---- PDF ----

std::optional<std::string> Inflate(std::string_view data) {
  std::string out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  // zlib's next_in is not const in its plain declaration, but inflate just reads from it, so the
  // cast does not let the caller's data change.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int status = Z_OK;
  std::vector<char> buffer(1 << 16);
  // Each round fills the buffer again and appends what inflate produced. Truncated input ends the
  // loop too: with no progress possible, inflate returns Z_BUF_ERROR rather than Z_OK.
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - z.avail_out);
  }
  inflateEnd(&z);
  // Anything but a proper end of stream counts as failure, so partly inflated data is never
  // returned.
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

// The body of object `number` ("<< ... >>" and any stream after it), as the file holds it.
std::optional<std::string_view> ObjectText(std::string_view pdf, int number) {
  const std::string head = std::to_string(number) + " 0 obj";
  for (std::size_t at = pdf.find(head); at != std::string_view::npos; at = pdf.find(head, at + 1)) {
    // A search for "2 0 obj" also hits the tail of "12 0 obj"; a digit just before the match shows
    // that it belongs to a longer number.
    if (at > 0 && std::isdigit(static_cast<unsigned char>(pdf[at - 1]))) continue;
    const std::size_t end = pdf.find("endobj", at);
    if (end == std::string_view::npos) return std::nullopt;
    // The result is a view into pdf, so the document's text must outlive it.
    return pdf.substr(at + head.size(), end - at - head.size());
  }
  return std::nullopt;
}

std::optional<std::string> StreamData(std::string_view object) {
  const std::size_t stream = object.find("stream");
  if (stream == std::string_view::npos) return std::nullopt;
  // Six is the length of "stream". The line end after that word, CR LF or LF, is not part of the
  // data, and keeping it would shift every byte.
  std::size_t start = stream + 6;
  if (object[start] == '\r') ++start;
  if (object[start] == '\n') ++start;
  std::smatch length;
  const std::string dictionary(object.substr(0, stream));
  // The space after /Length in the pattern keeps /Length1, which font streams also carry, from
  // being taken for the stream's size.
  if (!std::regex_search(dictionary, length, std::regex("/Length (\\d+)"))) return std::nullopt;
  const std::string_view raw = object.substr(start, std::stoul(length[1].str()));
  if (dictionary.find("/FlateDecode") != std::string::npos) return Inflate(raw);
  return std::string(raw);
}

// TrueType numbers are big-endian. A read past the end gives 0 instead of touching memory outside
// the font, and the callers treat 0 as no table, no segments or no glyph.
std::uint16_t U16(std::string_view data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  return static_cast<std::uint16_t>((static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]));
}

std::uint32_t U32(std::string_view data, std::size_t at) { return (std::uint32_t{U16(data, at)} << 16) | U16(data, at + 2); }

// Glyph -> character, from the Windows Unicode (3,1) format-4 subtable of a TrueType font.
std::map<std::uint16_t, char32_t> GlyphCharacters(std::string_view font) {
  std::map<std::uint16_t, char32_t> glyphs;
  std::size_t cmap = 0;
  for (std::uint16_t i = 0, tables = U16(font, 4); i < tables; ++i) {
    // The table directory starts at byte 12 with 16 bytes a table: the tag comes first and the
    // table's offset in the font lies 8 bytes in.
    const std::size_t entry = 12 + 16 * std::size_t{i};
    if (font.substr(entry, 4) == "cmap") cmap = U32(font, entry + 8);
  }
  if (cmap == 0) return glyphs;
  for (std::uint16_t i = 0, subtables = U16(font, cmap + 2); i < subtables; ++i) {
    const std::size_t record = cmap + 4 + 8 * std::size_t{i};
    if (U16(font, record) != 3 || U16(font, record + 2) != 1) continue;
    const std::size_t table = cmap + U32(font, record + 4);
    if (U16(font, table) != 4) continue;
    // The font stores twice the number of segments, hence the division.
    const std::size_t segments = U16(font, table + 6) / 2;
    // Four parallel arrays of 16-bit values follow the header, with two bytes of padding after the
    // ends. For three segments they start at 14, 22, 28 and 34 from the start of the subtable.
    const std::size_t ends = table + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
    for (std::size_t s = 0; s < segments; ++s) {
      const std::uint16_t first = U16(font, starts + 2 * s), last = U16(font, ends + 2 * s);
      const auto delta = static_cast<std::int16_t>(U16(font, deltas + 2 * s));
      const std::uint16_t offset = U16(font, offsets + 2 * s);
      // The counter has 32 bits so that it could pass a last code of 0xFFFF without wrapping to 0.
      // That code itself is left out, as it belongs to the segment that closes the table.
      for (std::uint32_t c = first; c <= last && c != 0xFFFF; ++c) {
        std::uint16_t glyph = 0;
        if (offset == 0) {
          // The sum is taken modulo 65536, as the format requires. Code 0x41 with a delta of -29
          // gives glyph 36.
          glyph = static_cast<std::uint16_t>(c + delta);
        } else {
          // A non-zero offset counts bytes from its own slot in the offsets array, not from the
          // start of the table, so the slot's position is part of the sum.
          glyph = U16(font, offsets + 2 * s + offset + 2 * (c - first));
          if (glyph != 0) glyph = static_cast<std::uint16_t>(glyph + delta);
        }
        // Glyph 0 is the missing glyph and stands for no character. emplace keeps the first
        // character met for a glyph, so with codes in ascending order a glyph shared by space and
        // no-break space reads as space.
        if (glyph != 0) glyphs.emplace(glyph, static_cast<char32_t>(c));
      }
    }
  }
  return glyphs;
}

// The glyph numbers themselves are the source codes of the map, so it fits fonts whose two-byte
// text codes are glyph numbers.
std::string ToUnicodeCMap(const std::map<std::uint16_t, char32_t>& glyphs) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<std::uint16_t, char32_t>> all(glyphs.begin(), glyphs.end());
  // A bfchar block may hold at most 100 entries and states its count first: 250 glyphs make blocks
  // of 100, 100 and 50.
  for (std::size_t i = 0; i < all.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, all.size() - i);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) {
      char entry[32];
      char32_t c = all[k].second;
      if (c > 0xFFFF) {
        // Characters above U+FFFF are written as a UTF-16 surrogate pair. U+1F600 leaves 0xF600,
        // whose upper and lower ten bits give D83D and DE00.
        c -= 0x10000;
        std::snprintf(entry, sizeof entry, "<%04X> <%04X%04X>\n", all[k].first, 0xD800 + (c >> 10), 0xDC00 + (c & 0x3FF));
      } else {
        std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", all[k].first, static_cast<unsigned>(c));
      }
      cmap += entry;
    }
    cmap += "endbfchar\n";
  }
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The document with a Unicode map for each composite font that lacks one; nothing when its
// structure is not the plain one the text filters write.
std::optional<std::string> WithUnicodeMaps(const std::string& pdf, std::string& error) {
  // The result is an incremental update: the original bytes stay in place, and new objects, a
  // cross-reference section and a trailer follow. A font object written again under its old number
  // replaces the earlier one, because readers look in the newest section first.
  const std::regex type0("(\\d+) 0 obj\\s*<<([^>]*/Subtype /Type0[^>]*)>>\\s*endobj");
  std::string out = pdf;
  // This has to come before any offset is taken, since the offsets are positions in out.
  if (!out.ends_with('\n')) out += '\n';
  std::vector<std::pair<int, std::size_t>> offsets;
  std::smatch size, root;
  if (!std::regex_search(pdf, size, std::regex("/Size (\\d+)")) ||
      !std::regex_search(pdf, root, std::regex("/Root (\\d+ \\d+ R)"))) {
    error = "no trailer";
    return std::nullopt;
  }
  // A document that has been updated before holds several startxref entries, and the last is the
  // current one. Its number becomes /Prev, which leads readers back to the objects not repeated
  // here.
  const std::size_t lastStart = pdf.rfind("startxref");
  if (lastStart == std::string::npos) {
    error = "no startxref";
    return std::nullopt;
  }
  const std::string previous = std::to_string(std::stoul(pdf.substr(lastStart + 9)));
  // /Size is one more than the highest object number, so it is the first free number for a new
  // object.
  int next = std::stoi(size[1].str());
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), type0); it != std::sregex_iterator(); ++it) {
    const std::string dictionary = (*it)[2].str();
    // A font that already has a map is left alone, and so is one whose chain from descendant font
    // to descriptor to embedded TrueType file has a missing link. A font file that is found but
    // cannot be read fails the whole document.
    if (dictionary.find("/ToUnicode") != std::string::npos) continue;
    std::smatch descendant;
    if (!std::regex_search(dictionary, descendant, std::regex("/DescendantFonts \\[ ?(\\d+) 0 R"))) continue;
    const auto cid = ObjectText(pdf, std::stoi(descendant[1].str()));
    const std::string cidText(cid.value_or(""));
    std::smatch descriptorRef, fileRef;
    if (!std::regex_search(cidText, descriptorRef, std::regex("/FontDescriptor (\\d+) 0 R"))) continue;
    const std::string descriptorText(ObjectText(pdf, std::stoi(descriptorRef[1].str())).value_or(""));
    if (!std::regex_search(descriptorText, fileRef, std::regex("/FontFile2 (\\d+) 0 R"))) continue;
    const auto fontObject = ObjectText(pdf, std::stoi(fileRef[1].str()));
    const auto font = fontObject ? StreamData(*fontObject) : std::nullopt;
    if (!font) {
      error = "an embedded font cannot be read";
      return std::nullopt;
    }
    const std::string cmap = ToUnicodeCMap(GlyphCharacters(*font));
    const int cmapNumber = next++;
    // The offset is taken before the object is appended, so it points at the first digit of the
    // object's number.
    offsets.emplace_back(cmapNumber, out.size());
    out += std::to_string(cmapNumber) + " 0 obj\n<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap +
           "\nendstream\nendobj\n";
    const int fontNumber = std::stoi((*it)[1].str());
    offsets.emplace_back(fontNumber, out.size());
    out += std::to_string(fontNumber) + " 0 obj\n<<" + dictionary + " /ToUnicode " + std::to_string(cmapNumber) +
           " 0 R >>\nendobj\n";
  }
  // Puts the entries in order of object number; each then becomes a subsection of its own, since
  // the numbers need not follow on from each other.
  std::sort(offsets.begin(), offsets.end());
  const std::size_t xref = out.size();
  out += "xref\n0 1\n0000000000 65535 f \n";
  for (const auto& [number, offset] : offsets) {
    char entry[40];
    // An entry must be exactly 20 bytes long with its line end, which is why a space stands before
    // the newline.
    std::snprintf(entry, sizeof entry, "%d 1\n%010zu 00000 n \n", number, offset);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(next) + " /Root " + root[1].str() + " /Prev " + previous +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// ---- Pages as glyphs at character cells ----

struct Glyph {
  std::string key;  // the character, or a font and stand-in character
  double x = 0;
  double y = 0;
};
using Page = std::vector<Glyph>;

std::string XmlText(std::string text) {
  // The ampersand comes last so that nothing is unescaped twice: "&amp;lt;" has to become "&lt;",
  // not "<".
  for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string_view(entity).size(), c);
  }
  return text;
}

// pdftotext's words with their boxes, each character at its share of the word's width.
std::vector<Page> BoxedWordPages(const std::string& xml) {
  std::vector<Page> pages;
  // Page starts and words are matched by one pattern in document order, so a word belongs to the
  // page opened most recently.
  const std::regex item(
      "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[0].str() == "<page ") {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    const std::u32string word = Decode(XmlText(m[4].str()));
    const double left = std::stod(m[1].str()), width = std::stod(m[3].str()) - left;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // This assumes a fixed-pitch font: a word of four characters from 100 to 124 puts them at
      // 100, 106, 112 and 118.
      pages.back().push_back({Utf8(word[i]), left + width * static_cast<double>(i) / static_cast<double>(word.size()),
                              std::stod(m[2].str())});
    }
  }
  return pages;
}

// ghostscript's txtwrite glyphs: a stand-in character of a font at its box.
std::vector<Page> TextWritePages(const std::string& xml) {
  std::vector<Page> pages;
  const std::regex item("<page>|<span bbox=\"[^\"]*\" font=\"([^\"]*)\"|<char bbox=\"(-?[0-9.]+) (-?[0-9.]+) [^\"]*\" c=\"([^\"]*)\"");
  std::string font;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[0].str() == "<page>") {
      pages.emplace_back();
    } else if (m[1].matched) {
      // A span gives the font for the characters after it, so the name is kept until the next
      // span.
      font = m[1].str();
    } else if (!pages.empty()) {
      pages.back().push_back({font + "/" + m[4].str(), std::stod(m[2].str()), std::stod(m[3].str())});
    }
  }
  return pages;
}

enum class Reading { Exact, OneToOne };

// Whether the one page shows `expected`: each line at its row (empty lines included), each
// character at its column, nothing else on the page. Rows are glyphs whose tops lie within a
// few points of each other, one row pitch apart; columns one glyph pitch apart from the
// leftmost glyph. Exact: a glyph is its character; one to one: a glyph stands for one
// character wherever it appears, and one character has one glyph in a font.
::testing::AssertionResult PageShows(const std::vector<Page>& pages, const PageLines& expected, Reading reading) {
  if (pages.size() != 1) return ::testing::AssertionFailure() << pages.size() << " pages, not one";
  const Page& glyphs = pages[0];
  if (glyphs.empty()) return ::testing::AssertionFailure() << "an empty page";

  std::vector<double> ys;
  for (const Glyph& g : glyphs) ys.push_back(g.y);
  std::sort(ys.begin(), ys.end());
  // Each top is measured against the first one of its row, so small shifts cannot add up along a
  // row. Tops of 100, 101, 112 and 124 give rows at 100, 112 and 124.
  std::vector<double> rows{ys.front()};
  for (const double y : ys)
    if (y - rows.back() > 3) rows.push_back(y);
  double rowPitch = 1;
  if (rows.size() > 1) {
    rowPitch = 1e9;
    // The smallest gap is one row and blank lines show as multiples of it, so at least two printed
    // rows must be neighbours for the pitch to be right.
    for (std::size_t i = 1; i < rows.size(); ++i) rowPitch = std::min(rowPitch, rows[i] - rows[i - 1]);
  }
  // The leftmost glyph defines column 0 and the topmost row defines row 0, so the expected text
  // needs a visible character in its first column and in its first line.
  const double left =
      std::min_element(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; })->x;
  // The glyph pitch: over the row with most glyphs, its span divided by its glyph count less one.
  double columnPitch = 0;
  std::size_t most = 0;
  for (const double row : rows) {
    std::vector<double> xs;
    for (const Glyph& g : glyphs)
      if (g.y >= row && g.y - row <= 3) xs.push_back(g.x);
    if (xs.size() > most && xs.size() > 1) {
      most = xs.size();
      // A row of 80 glyphs whose left edges span 474 points gives a pitch of 6. The fullest row
      // has to be unbroken, since a blank inside it would widen the result.
      columnPitch = (*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end())) /
                    static_cast<double>(xs.size() - 1);
    }
  }
  if (columnPitch <= 0) return ::testing::AssertionFailure() << "no row of several glyphs";

  std::map<std::pair<long, long>, std::string> cells;  // (row, column) -> glyph
  for (const Glyph& g : glyphs) {
    // Rounding absorbs small differences in position: a top of 124.4 under a first row at 100 with
    // a pitch of 12 is 2.03 rows down, so row 2.
    const long row = std::lround((g.y - rows.front()) / rowPitch);
    const long column = std::lround((g.x - left) / columnPitch);
    // Characters printed over each other would otherwise hide one another, as a cell holds a
    // single glyph.
    if (!cells.emplace(std::pair{row, column}, g.key).second) {
      return ::testing::AssertionFailure() << "two glyphs in one cell at row " << row + 1 << ", column " << column + 1;
    }
  }
  std::vector<std::u32string> wanted;
  for (const std::string& line : expected) wanted.push_back(Decode(RightTrimmed(line)));
  while (!wanted.empty() && wanted.back().empty()) wanted.pop_back();

  std::map<std::string, char32_t> meaning;                         // glyph -> the character it stands for
  std::map<std::pair<std::string, char32_t>, std::string> glyphOf;  // (font, character) -> glyph
  for (const auto& [cell, key] : cells) {
    const auto [row, column] = cell;
    // A cell beyond the expected text counts as a blank, so a stray glyph there is reported.
    // Neither index can be negative, because both are measured from the smallest position on the
    // page.
    const char32_t want = row < static_cast<long>(wanted.size()) && column < static_cast<long>(wanted[row].size())
                              ? wanted[row][column]
                              : U' ';
    const std::string where = " at row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
    if (want == U' ') return ::testing::AssertionFailure() << "'" << key << "'" << where << ", where the list has none";
    if (reading == Reading::Exact) {
      if (key != Utf8(want)) {
        return ::testing::AssertionFailure() << "'" << key << "'" << where << ", where the list has '" << Utf8(want)
                                             << "'";
      }
      continue;
    }
    if (const auto [it, added] = meaning.emplace(key, want); !added && it->second != want) {
      return ::testing::AssertionFailure() << "one glyph stands for both '" << Utf8(it->second) << "' and '"
                                           << Utf8(want) << "'" << where;
    }
    const std::string font = key.substr(0, key.find('/'));
    // The reverse direction is kept for each font separately, since a bold and a regular font draw
    // the same character with different glyphs.
    if (const auto [it, added] = glyphOf.emplace(std::pair{font, want}, key); !added && it->second != key) {
      return ::testing::AssertionFailure() << "'" << Utf8(want) << "' is drawn with two glyphs" << where;
    }
  }
  // The loop above visits printed cells alone, so characters that are expected but absent need
  // this second pass.
  for (std::size_t row = 0; row < wanted.size(); ++row) {
    for (std::size_t column = 0; column < wanted[row].size(); ++column) {
      if (wanted[row][column] != U' ' && !cells.contains({static_cast<long>(row), static_cast<long>(column)})) {
        return ::testing::AssertionFailure() << "nothing printed at row " << row + 1 << ", column " << column + 1
                                             << " ('" << Utf8(wanted[row][column]) << "')";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

std::optional<std::string> PageReadersMissing() {
  if (auto missing = MissingProgram("/usr/bin/pdftotext", "poppler-utils"); !missing.empty()) return missing;
  if (auto missing = MissingProgram("/usr/bin/gs", "ghostscript"); !missing.empty()) return missing;
  return std::nullopt;
}

::testing::AssertionResult PdfPrints(const fs::path& pdf, const PageLines& expected) {
  std::string error;
  const auto mapped = WithUnicodeMaps(FileText(pdf), error);
  if (!mapped) return ::testing::AssertionFailure() << pdf << " cannot be read: " << error;
  // The process number keeps test processes running side by side from overwriting each other's
  // file.
  const fs::path readable = fs::temp_directory_path() / ("tally-page-" + std::to_string(::getpid()) + ".pdf");
  // The unnamed stream closes at the end of the statement, so the file is complete before
  // pdftotext opens it.
  std::ofstream(readable, std::ios::binary) << *mapped;
  const CommandResult layout = RunCommand({"pdftotext", "-layout", "-enc", "UTF-8", readable.string(), "-"});
  const CommandResult boxes = RunCommand({"pdftotext", "-bbox", "-enc", "UTF-8", readable.string(), "-"});
  std::error_code ignored;
  // Removed before the results are examined, so that no early return leaves the file behind.
  fs::remove(readable, ignored);
  if (layout.status != 0 || boxes.status != 0) {
    return ::testing::AssertionFailure() << "pdftotext failed: " << layout.output << boxes.output;
  }
  // The layout is shown when the page differs; the words' boxes tell exactly where they stand.
  return PageShows(BoxedWordPages(boxes.output), expected, Reading::Exact) << "; pdftotext -layout reads:\n"
                                                                            << layout.output;
}

::testing::AssertionResult PostScriptPrints(const std::string& postscript, const PageLines& expected) {
  const fs::path file = fs::temp_directory_path() / ("tally-page-" + std::to_string(::getpid()) + ".ps");
  std::ofstream(file, std::ios::binary) << postscript;
  // The glyphs are read from standard output, so -q is needed to keep ghostscript's own messages
  // out of it. Text format 0 is the XML form with a box for each character, which TextWritePages
  // parses.
  const CommandResult text = RunCommand({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                                         "-dTextFormat=0", "-sOutputFile=-", file.string()});
  std::error_code ignored;
  fs::remove(file, ignored);
  if (text.status != 0) return ::testing::AssertionFailure() << "ghostscript cannot read it: " << text.output;
  return PageShows(TextWritePages(text.output), expected, Reading::OneToOne);
}

}  // namespace testing_support

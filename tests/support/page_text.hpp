#pragma once
// What a printed page says, read back from the document a printer received.
//
// PDF: the words of each page and where pdftotext finds them. The text filters embed their
// TrueType font without a Unicode map, so first the document is given one, made from the font's
// own character map (an incremental update that leaves every page as it is).
//
// PostScript: CUPS's PostScript path draws the glyphs as bitmaps, so ghostscript's text
// extraction can only give each glyph a stand-in character. The page is read as glyphs at
// character cells, and compared with the expected text one to one: every glyph must stand for
// one character wherever it appears.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

using PageLines = std::vector<std::string>;  // UTF-8, trailing blanks removed

// Why the page readers cannot run here (naming the missing Debian package), or nothing.
std::optional<std::string> PageReadersMissing();

// Whether the PDF document prints `expected` on one page, line for line and column for column.
::testing::AssertionResult PdfPrints(const std::filesystem::path& pdf, const PageLines& expected);

// Whether the PostScript document prints `expected` on one page, line for line and column for
// column, each glyph standing for one character throughout.
::testing::AssertionResult PostScriptPrints(const std::string& postscript, const PageLines& expected);

}  // namespace testing_support

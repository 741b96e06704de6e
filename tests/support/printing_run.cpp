/*
 * Drives the program through a pseudo-terminal to an open price list: Start checks the server,
 * launches the session and gets past the title, then OpenList answers the prompts, sending each
 * answer only after WaitForLine has seen its prompt.
 */
#include "support/printing_run.hpp"

#include <filesystem>

#include "support/program_texts.hpp"

namespace testing_support {

bool PrinterDevicePresent() {
  for (const char* path : {"/dev/lp0", "/dev/usb/lp0"}) {
    if (std::filesystem::exists(path)) return true;
  }
  return false;
}

PtyOptions PrintingTo(const CupsServer& server, const std::vector<std::string>& extra) {
  PtyOptions options;
  options.environment = {"CUPS_SERVER=" + server.serverValue()};
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  return options;
}

::testing::AssertionResult WaitForLine(PtySession& session, int row, std::string_view text) {
  if (session.WaitUntil([row, text](const VtermScreen& s) {
        // Text alone could match before the program takes input, so the cursor must also be
        // visible on that row.
        return s.cursorVisible() && s.cursorRow() == row && (text.empty() || s.Contains(row, text));
      })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no input on row " << row << " showing \"" << text << "\"; "
                                       << session.Describe();
}

void OpenList(PtySession& session, std::string_view menuKeys) {
  session.Send(menuKeys);
  ASSERT_TRUE(WaitForLine(session, 12, kPrintedCopy));
  session.Send("Y\r");
  // Both prompts are awaited on row 12, so only the text tells this one from the question just
  // answered.
  ASSERT_TRUE(WaitForLine(session, 12, kPrinterReady));
  session.Send("\r");
}

void PrintingRun::Start(std::string_view menuKeys, PtyOptions options) {
  ASSERT_TRUE(server.running()) << server.failure();
  options.environment.insert(options.environment.begin(), "CUPS_SERVER=" + server.serverValue());
  session.emplace(std::move(options));
  ASSERT_TRUE(session->PassTitleScreen()) << "the main menu did not come";
  // A fatal assertion in OpenList returns only from OpenList, so any step added after this call
  // would still run.
  OpenList(*session, menuKeys);
}

}  // namespace testing_support

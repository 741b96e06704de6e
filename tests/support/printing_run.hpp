#pragma once
// The built program in a pseudo-terminal printing to a private CUPS server: the steps the
// printing tests and the ways-out tests share to start a price list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/cups_server.hpp"
#include "support/pty_session.hpp"

namespace testing_support {

// Whether a printer device is there: the program would print to it, not to the test's server.
bool PrinterDevicePresent();

// The program's environment for printing to `server`'s default queue, and `extra` variables;
// the session passes on no PRINTER or LPDEST.
PtyOptions PrintingTo(const CupsServer& server, const std::vector<std::string>& extra = {});

// Until the program waits for a line on `row` that shows `text` (any text when empty); the
// screen when it does not.
::testing::AssertionResult WaitForLine(PtySession& session, int row, std::string_view text = {});

// From the menu: the calculator chosen with `menuKeys`, a yes to the printed copy, Enter at
// the printer-ready prompt.
void OpenList(PtySession& session, std::string_view menuKeys);

// A private CUPS server of its own and the program printing to it.
struct PrintingRun {
  PrintingRun() = default;
  explicit PrintingRun(CupsServer::Options options) : server(options) {}

  // The server running, the program started with `options` and printing to it, past the title
  // screen and the list of the calculator chosen with `menuKeys` open (OpenList). Fatal
  // failures: call with ASSERT_NO_FATAL_FAILURE.
  void Start(std::string_view menuKeys, PtyOptions options = {});

  CupsServer server;
  std::optional<PtySession> session;
};

}  // namespace testing_support

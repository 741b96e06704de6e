#pragma once
// Standard input, output and error as the program found them. One that is closed is opened
// on /dev/null before anything else is opened, so that no descriptor the program opens later
// (the signal descriptor, a printer) is ever taken for the keyboard or the screen.

namespace platform {

struct StandardStreams {
  bool inputWasClosed = false;
  bool outputWasClosed = false;
  bool errorWasClosed = false;
};

StandardStreams OpenClosedStandardStreams();

}  // namespace platform

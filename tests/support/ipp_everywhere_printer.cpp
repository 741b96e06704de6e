/*
 * Runs a private D-Bus daemon and then ippeveprinter as child processes, taking each as ready once
 * its socket accepts a connection. The constructor keeps that order because the printer is given
 * the bus's socket in its environment. A failed start leaves its reason in failure_ and port_ at
 * 0, which is what running() tests. Configuration, socket, logs and spool all lie under dir_, and
 * Documents() reads the spool folder afresh at each call.
 */
#include "support/file_text.hpp"
#include "support/ipp_everywhere_printer.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kPrinter = "/usr/sbin/ippeveprinter";
constexpr const char* kBus = "/usr/bin/dbus-daemon";
constexpr auto kStartLimit = 10s;

// Opens a connection and closes it at once without sending anything: success shows that something
// is listening there.
bool Connects(int family, const sockaddr* address, socklen_t length) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, address, length) == 0;
  ::close(fd);
  return connected;
}

bool UnixSocketAccepts(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed address and the limit of one byte less than sun_path keep the path null-terminated,
  // so the socket's path has to fit in that space.
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// A port of 127.0.0.1 that nothing listens on just now.
int FreePort() {
  // Binding to port 0 lets the kernel choose a free port, and getsockname reads back which one.
  // The socket is closed before returning so that the printer can bind the port itself; 0 means
  // that no port was found.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

std::optional<std::string> IppEverywherePrinter::Missing() {
  if (auto missing = MissingProgram(kPrinter, "cups-ipp-utils"); !missing.empty()) return missing;
  if (auto missing = MissingProgram(kBus, "dbus-daemon"); !missing.empty()) return missing;
  return std::nullopt;
}

IppEverywherePrinter::IppEverywherePrinter(const fs::path& dir) : dir_(dir) {
  if (const auto missing = Missing()) {
    failure_ = *missing;
    return;
  }
  fs::create_directories(dir_ / "spool");
  // When the bus fails the printer is not tried, so failure_ keeps the bus's message.
  if (StartBus()) StartPrinter();
}

IppEverywherePrinter::~IppEverywherePrinter() {
  // The printer is a client of the bus, so it goes first.
  printer_.Stop();
  bus_.Stop();
}

bool IppEverywherePrinter::StartBus() {
  const fs::path socket = dir_ / "bus.sock";
  std::string config = FileText(fs::path(TALLY_SOURCE_DIR) / "tests" / "fixtures" / "cups" / "dbus-system.conf.in");
  // The placeholder is eight characters long and must be in the template: without it find gives
  // npos and replace throws std::out_of_range.
  config.replace(config.find("@SOCKET@"), 8, socket.string());
  // The unnamed stream closes at the end of this statement, so the configuration is on disk before
  // the daemon reads it.
  std::ofstream(dir_ / "bus.conf") << config;
  // With --nofork the daemon stays the process started here, so running() and Stop() act on the
  // daemon itself.
  bus_ = ChildProcess({kBus, "--config-file=" + (dir_ / "bus.conf").string(), "--nofork", "--nopidfile"}, {},
                      dir_ / "bus.log");
  // Up to 500 tries, 20 ms apart, make the 10 seconds; a daemon that has already exited ends the
  // wait early.
  for (auto waited = 0ms; waited < kStartLimit; waited += 20ms) {
    if (UnixSocketAccepts(socket)) return true;
    if (!bus_.running()) break;
    std::this_thread::sleep_for(20ms);
  }
  failure_ = "the private D-Bus did not start: " + FileText(dir_ / "bus.log");
  return false;
}

bool IppEverywherePrinter::StartPrinter() {
  const std::string bus = "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (dir_ / "bus.sock").string();
  // A port found free may be taken before the printer binds it: then try another.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreePort();
    // -r off: no DNS-SD registration; -n localhost: the name in its URIs; -k: keep the
    // documents in the spool folder; -c: a command that prints them at once (without one, the
    // printer takes 5 to 15 seconds a job).
    printer_ = ChildProcess({kPrinter, "-k", "-c", "/bin/true", "-d", (dir_ / "spool").string(), "-f",
                             "application/pdf,image/pwg-raster", "-r", "off", "-n", "localhost", "-p",
                             std::to_string(port), "Tally Everywhere"},
                            {bus}, dir_ / "printer.log");
    const sockaddr_in address = Loopback(port);
    for (auto waited = 0ms; waited < kStartLimit; waited += 20ms) {
      if (Connects(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
        // The port is recorded after a successful connection, so running() cannot turn true for a
        // printer that never answered.
        port_ = port;
        return true;
      }
      if (!printer_.running()) break;
      std::this_thread::sleep_for(20ms);
    }
    printer_.Stop();
  }
  failure_ = "ippeveprinter did not start: " + FileText(dir_ / "printer.log");
  return false;
}

std::string IppEverywherePrinter::uri() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/print"; }

std::vector<fs::path> IppEverywherePrinter::Documents() const {
  // Sorting by the job number as an integer puts job 2 before job 10, which sorting by file name
  // would reverse.
  std::vector<std::pair<int, fs::path>> numbered;
  // With an error code, a spool folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir_ / "spool", ignored)) {
    const std::string name = entry.path().filename().string();
    // Kept documents are named "<job id>-<name>.<type>" (the command's output: ".prn").
    if (entry.path().extension() == ".prn") continue;
    if (const std::size_t dash = name.find('-'); dash != std::string::npos && dash > 0) {
      try {
        // A name whose part before the dash is not a number makes stoi throw, and the file is
        // passed over.
        numbered.emplace_back(std::stoi(name.substr(0, dash)), entry.path());
      } catch (const std::exception&) {
      }
    }
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<fs::path> paths;
  for (const auto& [id, path] : numbered) paths.push_back(path);
  return paths;
}

}  // namespace testing_support

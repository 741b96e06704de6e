#pragma once
// libcups, loaded when the first CUPS job is made rather than at start: most runs never print,
// and the library brings some thirty others with it. The functions the CUPS printer uses are
// looked up once, each typed from the library's own header.
#include <memory>
#include <string_view>

#include <cups/cups.h>

namespace platform {

class CupsLibrary {
  struct Loaded {
    void* handle;
  };

 public:
  static constexpr const char* kName = "libcups.so.2";

  // The library with all its functions found; null when it cannot be loaded.
  static std::unique_ptr<const CupsLibrary> Load(const char* name = kName);
  explicit CupsLibrary(Loaded loaded) : handle_(loaded.handle) {}  // by Load only
  ~CupsLibrary();
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsCopyDest) cupsCopyDest = nullptr;
  decltype(&::cupsGetOption) cupsGetOption = nullptr;
  decltype(&::cupsAddOption) cupsAddOption = nullptr;
  decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
  decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
  decltype(&::cupsCreateDestJob) cupsCreateDestJob = nullptr;
  decltype(&::cupsStartDestDocument) cupsStartDestDocument = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::cupsFinishDestDocument) cupsFinishDestDocument = nullptr;
  decltype(&::cupsCancelDestJob) cupsCancelDestJob = nullptr;
  decltype(&::cupsGetDestMediaDefault) cupsGetDestMediaDefault = nullptr;
  decltype(&::cupsGetJobs2) cupsGetJobs2 = nullptr;
  decltype(&::cupsFreeJobs) cupsFreeJobs = nullptr;

 private:
  bool Bind();

  void* handle_;
};

// A destination owned: freed through the library that gave it.
struct CupsDestFree {
  const CupsLibrary* cups;
  void operator()(cups_dest_t* dest) const { cups->cupsFreeDests(1, dest); }
};
using CupsDest = std::unique_ptr<cups_dest_t, CupsDestFree>;

// One of the destination's options; empty when it has none.
inline std::string_view DestOption(const CupsLibrary& cups, const cups_dest_t& dest, const char* name) {
  const char* value = cups.cupsGetOption(name, dest.num_options, dest.options);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace platform

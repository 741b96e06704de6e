/*
 * Loads the CUPS library at run time and fills a table of function pointers from it, so that a
 * caller gets either a complete table or null.
 */
#include "platform/printing/cups_library.hpp"

#include <dlfcn.h>

namespace platform {

namespace {

template <typename Function>
bool Find(void* handle, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(::dlsym(handle, name));
  return slot != nullptr;
}

}  // namespace

std::unique_ptr<const CupsLibrary> CupsLibrary::Load(const char* name) {
  // Never unmapped again: libcups keeps per-thread data whose destructors live in the library.
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return nullptr;
  auto library = std::make_unique<CupsLibrary>(Loaded{handle});
  // A missing symbol ends like a missing library: the handle already belongs to `library`, whose
  // destructor closes it on this return.
  if (!library->Bind()) return nullptr;
  return library;
}

CupsLibrary::~CupsLibrary() { ::dlclose(handle_); }

bool CupsLibrary::Bind() {
// One identifier serves as symbol name and member, so both must be spelled alike: cupsServer
// becomes Find(handle_, "cupsServer", cupsServer).
#define TALLY_FIND(function) Find(handle_, #function, function)
  // A function added to the class must be added here too, or its pointer stays null although Load
  // succeeds.
  return TALLY_FIND(cupsServer) && TALLY_FIND(ippPort) && TALLY_FIND(cupsEncryption) && TALLY_FIND(httpConnect2) &&
         TALLY_FIND(httpSetTimeout) && TALLY_FIND(httpClose) && TALLY_FIND(cupsGetNamedDest) &&
         TALLY_FIND(cupsFreeDests) && TALLY_FIND(cupsCopyDest) && TALLY_FIND(cupsGetOption) && TALLY_FIND(cupsAddOption) &&
         TALLY_FIND(cupsFreeOptions) && TALLY_FIND(cupsCopyDestInfo) && TALLY_FIND(cupsFreeDestInfo) &&
         TALLY_FIND(cupsCreateDestJob) && TALLY_FIND(cupsStartDestDocument) && TALLY_FIND(cupsWriteRequestData) &&
         TALLY_FIND(cupsFinishDestDocument) && TALLY_FIND(cupsCancelDestJob) &&
         TALLY_FIND(cupsGetDestMediaDefault) && TALLY_FIND(cupsGetJobs2) && TALLY_FIND(cupsFreeJobs);
#undef TALLY_FIND
}

}  // namespace platform

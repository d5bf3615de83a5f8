// The four entry points of kel.dll. No exception leaves them: each failure
// becomes a result of 0 and a code for GetLastArchiveError.

#include "kel/archive_reader.h"
#include "kel/extraction.h"
#include "kel/kel_api.h"
#include "kel/kel_failure.h"
#include "kel/listing.h"
#include "kel/password_source.h"

namespace corvane::kel {
namespace {

// Runs body and turns its outcome into this thread's last error: KEL_ERROR_NONE on return, the
// failure's code for TKelFailure, KEL_ERROR_GENERAL for any other exception. Both exception cases
// yield failureResult.
template <class TResult, class TBody>
TResult Guarded(TResult failureResult, TBody&& body) {
  uint32_t& lastError = ThreadLastArchiveError();
  try {
    const TResult result = body();
    lastError = KEL_ERROR_NONE;
    return result;
  } catch (const TKelFailure& failure) {
    lastError = failure.Code();
  } catch (...) {
    lastError = KEL_ERROR_GENERAL;
  }
  return failureResult;
}

}  // namespace
}  // namespace corvane::kel

using namespace corvane::kel;

extern "C" uintptr_t KEL_CALL OpenListArchive(const char* archivePath, uintptr_t, TKelPasswordCallback passwordCallback,
                                              uintptr_t, uintptr_t, uintptr_t, const char* password,
                                              const TArchiveItemRecord** items, uint32_t* itemCount) {
  // These are cleared before Guarded runs, so any output pointer that was given reads null or zero
  // after every failure, the invalid-argument one included.
  if (items) *items = nullptr;
  if (itemCount) *itemCount = 0;
  return Guarded<uintptr_t>(0, [&] {
    if (!items || !itemCount) throw TKelFailure(KEL_ERROR_INVALID_ARGUMENT);
    TPasswordSource passwords(password, passwordCallback);
    const TOpenArchive archive(archivePath, passwords);
    // The listing copies each entry's path into its own strings, so the records stay valid after
    // archive is destroyed at the end of this lambda.
    return AddListing(archive.ReadEntries(), items, itemCount);
  });
}

extern "C" void KEL_CALL CloseListArchive(uintptr_t handle) {
  // The int result only lets Guarded be reused; a successful close still resets this thread's last
  // error to KEL_ERROR_NONE.
  Guarded<int>(0, [&] {
    RemoveListing(handle);
    return 1;
  });
}

extern "C" int32_t KEL_CALL ExtractArchive(const char* archivePath, uint32_t mode, const char* destination,
                                           const TSZW_TARGETFILES* selection, uint32_t folders, const char* password,
                                           TKelPasswordCallback passwordCallback, TKelProgressCallback progressCallback,
                                           TKelNotifyCallback notifyCallback, TKelOverwriteCallback overwriteCallback) {
  return Guarded<int32_t>(0, [&] {
    if (mode != KEL_MODE_EXTRACT) throw TKelFailure(KEL_ERROR_INVALID_ARGUMENT);
    // The braces fill TExtractRequest in its field order, so these arguments must follow that
    // order.
    ExtractSelectedItems({archivePath, destination, selection, folders, password, passwordCallback, progressCallback,
                          notifyCallback, overwriteCallback});
    return 1;
  });
}

// Reads the code without resetting it, so asking twice gives the same answer.
extern "C" uint32_t KEL_CALL GetLastArchiveError(uint32_t) { return ThreadLastArchiveError(); }

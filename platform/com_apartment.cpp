/*
 * Enters a single-threaded COM apartment for the scope and leaves it on destruction only if
 * entering succeeded.
 */
#include "platform/com_apartment.h"

#include <windows.h>
#include <objbase.h>

namespace corvane {

TComApartment::TComApartment()
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

// S_FALSE, meaning the thread was already initialised, also counts as success and is balanced
// here.
TComApartment::~TComApartment() {
  if (initialised_) CoUninitialize();
}

}  // namespace corvane

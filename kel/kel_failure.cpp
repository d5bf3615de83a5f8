/*
 * Keeps one last-error code per thread, starting at zero (KEL_ERROR_NONE).
 */
#include "kel/kel_failure.h"

namespace corvane::kel {

uint32_t& ThreadLastArchiveError() {
  thread_local uint32_t code = 0;
  return code;
}

}  // namespace corvane::kel

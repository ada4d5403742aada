/*
 * Turns converter failures into small negative codes by their distance from 0x80040200: 0x80040207
 * gives -7.
 */
#include "extlibs/SkellionConnect/result_codes.h"

namespace skellion {

int MapResult(HRESULT result) {
  if (result == 0) return 0;
  const auto code = static_cast<DWORD>(result);
  if (code >= 0x80040202u && code <= 0x8004020Au) return -static_cast<int>(code - 0x80040200u);
  return kFailed;
}

}  // namespace skellion

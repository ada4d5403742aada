/*
 * Answers system queries from values held in the process. The wheel and drag settings are atomics
 * that a set action changes and later gets return; the work area, metrics and contrast are worked
 * out for each query. A case in SystemParametersInfoW returns TRUE on success and breaks
 * otherwise, so all failures share one SetLastError.
 */
#include "platform/win/system/system_info.h"

#include <atomic>
#include <climits>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/win/system/high_contrast.h"
#include "platform/win/system/monitors.h"
#include "platform/win/system/nonclient_metrics.h"

namespace {
std::atomic<UINT> wheelLines{3};
// Compositing desktops show windows whole while they move.
std::atomic<bool> dragFullWindows{true};
}  // namespace

DWORD GetVersion() { return 0x0A280105; }

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
  switch (uiAction) {
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) break;
      *static_cast<UINT*>(pvParam) = wheelLines.load();
      return TRUE;
    // The new value travels in uiParam, so a null pvParam is no error here.
    case SPI_SETWHEELSCROLLLINES: wheelLines = uiParam; return TRUE;
    case SPI_GETWORKAREA:
      if (!pvParam) break;
      *static_cast<RECT*>(pvParam) = WorkAreaRect();
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
      if (!pvParam) break;
      *static_cast<BOOL*>(pvParam) = dragFullWindows.load() ? TRUE : FALSE;
      return TRUE;
    case SPI_SETDRAGFULLWINDOWS: dragFullWindows = uiParam != 0; return TRUE;
    case SPI_GETNONCLIENTMETRICS:
      if (GetNonClientMetrics(static_cast<NONCLIENTMETRICSW*>(pvParam))) return TRUE;
      break;
    case SPI_GETHIGHCONTRAST: {
      auto* contrast = static_cast<HIGHCONTRASTW*>(pvParam);
      if (!contrast || contrast->cbSize != sizeof(HIGHCONTRASTW)) break;
      contrast->dwFlags = DesktopPaletteIsHighContrast() ? HCF_HIGHCONTRASTON : 0;
      contrast->lpszDefaultScheme = nullptr;
      return TRUE;
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  // In 64 bits the product of two ints cannot overflow, nor can negating a divisor of INT_MIN.
  long long product = static_cast<long long>(nNumber) * nNumerator;
  long long divisor = nDenominator;
  if (divisor < 0) {
    divisor = -divisor;
    product = -product;
  }
  const long long half = divisor / 2;
  // Rounds to nearest with halves away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives
  // -4.
  const long long result = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}

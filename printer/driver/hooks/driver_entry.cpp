// The driver's three entry points and its table of hooks.
#include <cstring>
#include <iterator>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/graphics/device_hooks.h"
#include "printer/driver/hooks/drawing_hooks.h"

namespace {

constexpr ULONG kErrorInvalidParameter = 87;
constexpr ULONG kErrorInsufficientBuffer = 122;
constexpr ULONG kErrorBadDriverLevel = 119;
constexpr ULONG kMinEnableDataSize = 12;

// Drops the hook's signature, so the compiler cannot check it against the index it is listed
// under; each pair must agree with what the engine calls.
template <typename Fn>
PFN Entry(Fn fn) {
  return reinterpret_cast<PFN>(fn);
}

// DrvEnableDriver hands out this array itself, not a copy, so it needs static storage to outlive
// that call.
DRVFN g_skellionHooks[] = {
    {INDEX_DrvEnablePDEV, Entry(DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, Entry(DrvCompletePDEV)},
    {INDEX_DrvResetPDEV, Entry(DrvResetPDEV)},
    {INDEX_DrvDisablePDEV, Entry(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(DrvDisableSurface)},
    {INDEX_DrvStartDoc, Entry(DrvStartDoc)},
    {INDEX_DrvEndDoc, Entry(DrvEndDoc)},
    {INDEX_DrvStartPage, Entry(DrvStartPage)},
    {INDEX_DrvSendPage, Entry(DrvSendPage)},
    {INDEX_DrvStartBanding, Entry(DrvStartBanding)},
    {INDEX_DrvNextBand, Entry(DrvNextBand)},
    {INDEX_DrvBitBlt, Entry(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Entry(DrvStretchBlt)},
    {INDEX_DrvPlgBlt, Entry(DrvPlgBlt)},
    {INDEX_DrvCopyBits, Entry(DrvCopyBits)},
    {INDEX_DrvPaint, Entry(DrvPaint)},
    {INDEX_DrvAlphaBlend, Entry(DrvAlphaBlend)},
    {INDEX_DrvGradientFill, Entry(DrvGradientFill)},
    {INDEX_DrvTransparentBlt, Entry(DrvTransparentBlt)},
    {INDEX_DrvStrokePath, Entry(DrvStrokePath)},
    {INDEX_DrvFillPath, Entry(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(DrvStrokeAndFillPath)},
    {INDEX_DrvTextOut, Entry(DrvTextOut)},
    {INDEX_DrvEscape, Entry(DrvEscape)},
};

}  // namespace

// Handles only the user-mode query, answered with a DWORD of 1; each failure returns FALSE with
// the last error set.
extern "C" __attribute__((visibility("default"))) BOOL DrvQueryDriverInfo(DWORD mode, void* buffer, DWORD size,
                                                                          DWORD* needed) {
  if (mode != DRVQUERY_USERMODE) {
    EngSetLastError(kErrorInvalidParameter);
    return FALSE;
  }
  // Written before the buffer check, so a first call with a null buffer fails but still learns the
  // size, 4 bytes.
  if (needed) *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) {
    EngSetLastError(kErrorInsufficientBuffer);
    return FALSE;
  }
  const DWORD userMode = 1;
  std::memcpy(buffer, &userMode, sizeof userMode);
  return TRUE;
}

// An engine older than NT5 is refused before data is looked at. A newer one still gets
// DDI_DRIVER_VERSION_NT5 back, not its own number.
extern "C" __attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA* data) {
  if (version < DDI_DRIVER_VERSION_NT5) {
    EngSetLastError(kErrorBadDriverLevel);
    return FALSE;
  }
  if (size < kMinEnableDataSize || !data) {
    EngSetLastError(kErrorInvalidParameter);
    return FALSE;
  }
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  // Counted from the array, so a row added to the table needs no change here.
  data->c = static_cast<ULONG>(std::size(g_skellionHooks));
  data->pdrvfn = g_skellionHooks;
  return TRUE;
}

// Nothing to release: DrvEnableDriver allocates nothing and the table is static.
extern "C" __attribute__((visibility("default"))) void DrvDisableDriver() {}

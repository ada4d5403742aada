/*
 * Makes device modes for callers that show no dialog, either by merging a block that carries our
 * signature or by building the driver's default. Both functions report the size needed, so a
 * caller can ask first, allocate, and call again.
 */
#include "printer/support/ui/document_properties.h"

#include <cstring>

#include "platform/base/system/winerror.h"
#include "printer/support/devmode/private_devmode.h"

namespace {

constexpr LONG kSkellionDevModeSize = sizeof(SkellionDevMode);

// An application's block that carries our signature after its public part.
bool CarriesOurSignature(const DEVMODEW* input) {
  if (!input || input->dmDriverExtra < sizeof(std::uint32_t)) return false;
  std::uint32_t signature = 0;
  // The private part starts dmSize bytes in, wherever that falls, so the signature is copied out
  // rather than read through a possibly misaligned pointer.
  std::memcpy(&signature, reinterpret_cast<const BYTE*>(input) + input->dmSize, sizeof signature);
  return signature == kPrivateDevModeSignature;
}

}  // namespace

LONG DocumentPropertiesWithoutUI(DOCUMENTPROPERTYHEADER& header) {
  // Set before any early return, so that a size query gets it too.
  header.cbOut = kSkellionDevModeSize;
  if (header.fMode == 0 || !header.pdmOut) return kSkellionDevModeSize;
  if (!(header.fMode & DM_COPY)) return 1;
  // The output must have room for the whole block, public and private parts together.
  auto* out = reinterpret_cast<SkellionDevMode*>(header.pdmOut);
  if ((header.fMode & DM_IN_BUFFER) && CarriesOurSignature(header.pdmIn))
    MergeInputDevMode(header.pdmIn, header.pdmIn->dmSize + header.pdmIn->dmDriverExtra, out);
  else
    BuildDefaultDevMode(nullptr, *out);
  return 1;
}

BOOL ConvertDevMode(DEVMODEW* output, LONG* size, DWORD mode) {
  // Other modes fail without touching the size or the last error.
  if (!(mode & CDM_DRIVER_DEFAULT)) return FALSE;
  if (!output || !size) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (*size < kSkellionDevModeSize) {
    *size = kSkellionDevModeSize;
    // The size now holds what is needed: a caller that came with 100 leaves with 260 and can
    // retry.
    EngSetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  SkellionDevMode block;
  BuildDefaultDevMode(nullptr, block);
  std::memcpy(output, &block, sizeof block);
  return TRUE;
}

/*
 * Answers capability queries from a local copy of the caller's device mode, or from a default
 * block when none is given. The copy is made once, before the switch, so the paper answers and the
 * plain field answers rest on the same data. Capabilities that fill a buffer also return a count,
 * and a null output asks for the count alone.
 */
#include "printer/support/ui/device_capabilities.h"

#include <algorithm>
#include <cstring>

#include "printer/support/devmode/printer_preferences.h"
#include "printer/support/ui/paper_capabilities.h"
#include "printer/support/ui/ui_resources.h"

namespace {

constexpr unsigned kBinNameId = 4;
constexpr DWORD kDefaultResolution = 300;
constexpr DWORD kLandscapeRotation = 90;
constexpr DWORD kTrueTypeAsGraphics = 2;
constexpr DWORD kNoAnswer = static_cast<DWORD>(-1);

// The caller's block as one of ours: whatever of it there is, zeros after.
SkellionDevMode BlockFor(const char16_t* deviceName, const DEVMODEW* devMode) {
  SkellionDevMode block{};
  if (!devMode) {
    BuildDefaultDevMode(deviceName, block);
    return block;
  }
  // A longer block is cut to ours: 220 public and 100 private bytes would copy only the first 260.
  const std::size_t length = std::min<std::size_t>(devMode->dmSize + devMode->dmDriverExtra, sizeof block);
  std::memcpy(&block, devMode, std::max<std::size_t>(length, sizeof(DEVMODEW)));
  return block;
}

// A null output is skipped, so a count-only query can run through the same case. The index counts
// elements of T, not bytes.
template <typename T>
void WriteValue(void* output, std::size_t index, T value) {
  if (output) static_cast<T*>(output)[index] = value;
}

}  // namespace

DWORD AnswerDeviceCapability(HANDLE printer, const char16_t* deviceName, WORD capability, void* output,
                             const DEVMODEW* devMode) {
  const SkellionDevMode block = BlockFor(deviceName, devMode);
  switch (capability) {
    case DC_FIELDS: return block.dm.dmFields;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES: return AnswerPaperList(printer, capability, output, block);
    case DC_MINEXTENT:
    case DC_MAXEXTENT: return AnswerPaperExtent(printer, capability, block);
    case DC_BINS: WriteValue<WORD>(output, 0, DMBIN_AUTO); return 1;
    case DC_DUPLEX:
    case DC_COLLATE:
    case DC_STAPLE: return 0;
    case DC_SIZE: return block.dm.dmSize;
    case DC_EXTRA: return block.dm.dmDriverExtra;
    case DC_VERSION: return block.dm.dmSpecVersion;
    case DC_DRIVER: return block.dm.dmDriverVersion;
    case DC_BINNAMES:
      if (output) {
        char16_t* slot = static_cast<char16_t*>(output);
        // copy() adds no terminator, so one place of the slot is held back for the zero written
        // next.
        const std::size_t length = LoadUiString(kBinNameId, kBinNameChars).copy(slot, kBinNameChars - 1);
        slot[length] = u'\0';
      }
      return 1;
    case DC_ENUMRESOLUTIONS: {
      DWORD resolution = 0;
      // A missing preference falls back to 300 for this answer only; nothing is stored.
      if (!ReadPreferenceDword(u"DevDPI", resolution)) resolution = kDefaultResolution;
      WriteValue<LONG>(output, 0, static_cast<LONG>(resolution));
      // One resolution is a pair of LONGs, so a DevDPI of 600 writes 600 twice and still counts as
      // 1.
      WriteValue<LONG>(output, 1, static_cast<LONG>(resolution));
      return 1;
    }
    case DC_FILEDEPENDENCIES: WriteValue<char16_t>(output, 0, u'\0'); return 0;
    case DC_TRUETYPE: return kTrueTypeAsGraphics;
    case DC_ORIENTATION: return kLandscapeRotation;
    case DC_COPIES:
    case DC_COLORDEVICE: return 1;
    case DC_NUP: WriteValue<DWORD>(output, 0, 1); return 1;
    default: return kNoAnswer;
  }
}

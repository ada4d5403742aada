// The document printer's device mode: the public block followed by the
// driver's 40-byte private part, built from the user's preferences, checked,
// and merged in both directions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/ddi/ddi.h"

inline constexpr DWORD kDmPrintQuality = 0x00000400, kDmYResolution = 0x00002000, kDmDefaultSource = 0x00000200,
                       kDmColor = 0x00000800, kDmTtOption = 0x00004000, kDmDitherType = 0x04000000;
inline constexpr DWORD kDmPaperFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;

inline constexpr std::uint32_t kPrivateDevModeSignature = 0x12873465;
inline constexpr WORD kPublicDevModeSize = 220;
inline constexpr WORD kPrivateDevModeSize = 40;
inline constexpr std::uint32_t kMaxResolution = 1200;

struct PrivateDevMode {
  std::uint32_t signature;
  std::uint32_t sequence;
  std::uint32_t paperId;
  std::uint32_t pageWidth;  // thousandths of a millimetre, as the page is oriented
  std::uint32_t pageHeight;
  std::uint32_t customWidth;  // the last custom size the user entered
  std::uint32_t customHeight;
  std::uint32_t customUnit;   // 0 inches, 1 millimetres
  std::uint32_t resolution;   // dots per inch
  std::uint32_t orientation;  // 1 portrait, 2 landscape, 0 never stored
};

struct SkellionDevMode {
  DEVMODEW dm;
  PrivateDevMode extra;
};
static_assert(sizeof(DEVMODEW) == kPublicDevModeSize);
static_assert(sizeof(PrivateDevMode) == kPrivateDevModeSize);
static_assert(sizeof(SkellionDevMode) == kPublicDevModeSize + kPrivateDevModeSize);

// The private part of a block of `length` bytes when the block is one of
// ours: the public part of exactly 220 bytes, 40 bytes of driver extra, the
// signature. Null otherwise.
const PrivateDevMode* PrivatePartOf(const DEVMODEW* dm, std::size_t length);
PrivateDevMode* PrivatePartOf(DEVMODEW* dm, std::size_t length);

bool MergePublicIntoPrivate(SkellionDevMode& block);
bool MergePrivateIntoPublic(SkellionDevMode& block);
// Never fails; without a name the printer's own.
void BuildDefaultDevMode(const char16_t* deviceName, SkellionDevMode& out);
// An application's block of `length` bytes taken over: false without an
// output or for an input shorter than its public part.
bool MergeInputDevMode(const DEVMODEW* input, std::size_t length, SkellionDevMode* out);

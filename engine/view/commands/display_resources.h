// The editor's program-wide display resources: its clipboard formats and
// registered window messages, screen metrics, the application palette, the
// marker bitmap, two pattern brushes and the highlight colours of template
// regions, library items and their kin. Filled once at start-up; a failure
// stops the start.
#pragma once

#include "foundation/drawing/image_data.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/gdi/afxgdi.h"

inline constexpr int kHighlightKinds = 9;
inline constexpr int kMarkerBitmapId = 6030;
inline constexpr int kMarkerMissingText = 11516;
inline constexpr int kMessagesFailedText = 11547;
// A HILITECOLOR that names a highlight resolves only with this flag.
inline constexpr DWORD kResolveHighlightNames = 0x80000000;

struct HighlightKind {
  const char16_t* name;  // value name in the "Library" group
  const char16_t* defaultText;
  DWORD maskBit;  // of the view-aids mask
};
const HighlightKind* HighlightKinds();

// What the resources take from the application: the view-aids mask of the
// preferences (none installed: 0, every highlight off).
struct DisplayResourceServices {
  DWORD (*viewAidsMask)() = nullptr;
};
DisplayResourceServices& GetDisplayResourceServices();

struct DisplayResources {
  bool resourcesReady = false;
  bool paletteReady = false;
  int paletteMode = 1;
  int screenHeight = 0;
  int screenWidth = 0;
  int paletteDevice = 1;
  int planes = 0;
  int bitsPerPixel = 0;
  long long colourCount = 0;
  bool highlightEnabled[kHighlightKinds] = {};
  COLORREF highlightColour[kHighlightKinds] = {};
  ImageData marker;
  int markerHeight = 0;
  int markerWidth = 0;
  int logPixelsX = 96;
  int logPixelsY = 96;
  UINT responseFileMessage = 0;
  UINT internalLaunchMessage = 0;
  UINT launchMessage = 0;
  UINT paletteChangedMessage = 0;
  int fixRelativePathsInLibrary = 1;
  CBitmap diagonalBitmap;
  CBitmap checkerBitmap;
  CBrush diagonalBrush;  // a one-pixel diagonal every fourth column
  CBrush checkerBrush;   // a 50 % checkerboard
  CPalette palette;
};

DisplayResources& GetDisplayResources();

// Fills the record once: false after a failure message, and at once on a
// second call.
bool RegisterClipboardFormatsAndMessages();
// Builds the application palette once; false when built or on failure.
bool CreateAppPalette();
// Re-reads the nine highlight colours from the "Library" group.
void ReadHighlightColors();
// A HILITECOLOR value: a highlight's name (enabled, and flags carrying
// kResolveHighlightNames) or a colour text, as a palette-relative colour.
bool LookupHighlightColor(const CString& text, COLORREF& colour, DWORD flags);
// Releases the bitmap, palette and brushes (at exit) and empties the record.
void ReleaseDisplayResources();

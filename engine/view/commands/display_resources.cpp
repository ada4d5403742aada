/*
 * Keeps one process-wide record of display state, fills it at start-up and empties it at exit.
 * RegisterClipboardFormatsAndMessages and CreateAppPalette each fill their own part once, guarded
 * by a ready flag in the record, while ReadHighlightColors may run again to pick up changed texts
 * or a changed mask. Highlight colours go from the "Library" profile group through the HTML colour
 * parser into the record, and LookupHighlightColor reads them back from there by name.
 * ReleaseDisplayResources withdraws the palette, deletes the GDI objects and clears both flags,
 * after which both parts can be filled again.
 */
#include "engine/view/commands/display_resources.h"

#include <cmath>
#include <map>
#include <vector>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/view/services/view_services.h"
#include "foundation/desktop/html_color.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/view_text_style.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/chartype.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window.h"

namespace {

// The high byte that marks a COLORREF as palette-relative, as PALETTERGB sets it.
constexpr COLORREF kPaletteRelativeColour = 0x02000000;
// Index into kKinds, so the "Library Lock Color" row has to stay second.
constexpr int kLibraryLockHighlight = 1;

// The row number is also the index into highlightEnabled and highlightColour, so rows can't be
// reordered on their own.
const HighlightKind kKinds[kHighlightKinds] = {
    {u"Mouseover Highlight", u"#FF7070", 0x1000000},   {u"Library Lock Color", u"#FFFFCC", 0x800},
    {u"Library Editable Color", u"#66CCCC", 0x4000},   {u"Nested Template Editable Color", u"#FFCC33", 0x8000},
    {u"Template Lock Color", u"#FFFFCC", 0x10000},     {u"Third Party Tag Color", u"#CCFFFF", 0x2000},
    {u"Dyn Untranslated Color", u"#CCFFFF", 0x20000},  {u"Dyn Up-to-Date Color", u"#FFFFCC", 0x40000},
    {u"Dyn Needs Refresh Color", u"#CCFFFF", 0x80000},
};

// In the order of the slots array in RegisterClipboardFormatsAndMessages. The system gives equal
// strings equal ids in every process, so a changed spelling cuts the link to programs that still
// register the old one.
const char16_t* const kMessageNames[4] = {
    u"_corvel_tindral_response_file_",
    u"_orvn_internal_launch_tessaline_document_please_",
    u"_orvn_launch_tessaline_document_please_",
    u"_corvel_palette_changed_",
};

// Rows of the two 8 x 8 patterns, each byte repeated in a 16-bit word.
const WORD kDiagonalRows[8] = {0x7777, 0xBBBB, 0xDDDD, 0xEEEE, 0x7777, 0xBBBB, 0xDDDD, 0xEEEE};
// A monochrome bitmap row is padded to 16 bits, so eight pixels still take a whole word; with both
// bytes equal, byte order makes no difference.
const WORD kCheckerRows[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};

DisplayResources& Record() {
  static DisplayResources record;
  return record;
}

// Names to the highlights, case ignored, made on first use.
struct HighlightNameLess {
  bool operator()(const CString& a, const CString& b) const { return pl::CompareNoCase(a.View(), b.View()) < 0; }
};
std::map<CString, int, HighlightNameLess>& HighlightIndex() {
  static std::map<CString, int, HighlightNameLess> index = [] {
    std::map<CString, int, HighlightNameLess> made;
    for (int i = 0; i < kHighlightKinds; ++i) made.emplace(CString(kKinds[i].name), i);
    return made;
  }();
  return index;
}

// Leaves colour untouched on failure, and treats text that parses as "unset" as a failure too.
// "#102030" gives 0x02302010, because RGB puts red in the lowest byte.
bool ParsePaletteColour(const CString& text, COLORREF& colour) {
  CString copy = text;
  HTMLColor parsed;
  if (!ParseHTMLColor(copy, parsed) || parsed.unset) return false;
  colour = kPaletteRelativeColour | RGB(parsed.red, parsed.green, parsed.blue);
  return true;
}

void FailureMessage(int textId) { AfxMessageBox(LookupNumberedString(textId), MB_OK | MB_ICONSTOP, 0); }

// The program's 256 colours: the usual static colours of a 256-colour
// display at 0-9 and 246-255, its own ramp between.
void FillPaletteTable(PALETTEENTRY* entries) {
  static const BYTE kLowStatics[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                          {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                          {192, 220, 192}, {166, 202, 240}};
  static const BYTE kHighStatics[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                           {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                           {0, 255, 255},   {255, 255, 255}};
  static const BYTE kOwnFirst[4][3] = {{200, 172, 179}, {186, 160, 167}, {179, 136, 140}, {66, 154, 167}};
  for (int i = 0; i < 10; ++i) {
    entries[i] = PALETTEENTRY{kLowStatics[i][0], kLowStatics[i][1], kLowStatics[i][2], 0};
    entries[246 + i] = PALETTEENTRY{kHighStatics[i][0], kHighStatics[i][1], kHighStatics[i][2], 0};
  }
  for (int i = 0; i < 4; ++i) entries[10 + i] = PALETTEENTRY{kOwnFirst[i][0], kOwnFirst[i][1], kOwnFirst[i][2], 0};
  // The rest: a 6 x 6 x 6 colour cube, then greys.
  int at = 14;
  // The cube takes 6 * 6 * 6 = 216 entries, 14 to 229, with blue changing fastest; steps of 51
  // reach exactly 255.
  for (int r = 0; r < 6 && at < 230; ++r) {
    for (int g = 0; g < 6 && at < 230; ++g) {
      for (int b = 0; b < 6 && at < 230; ++b) {
        entries[at++] =
            PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
      }
    }
  }
  // Sixteen greys fill entries 230 to 245, from level 16 up to 16 + 15 * 14 = 226, and stop where
  // the high static colours begin.
  for (int grey = 0; at < 246; ++at, ++grey) {
    const BYTE level = static_cast<BYTE>(16 + grey * 14);
    entries[at] = PALETTEENTRY{level, level, level, 0};
  }
}

// Without a screen DC the record keeps the values it had.
void ReadScreenCaps(DisplayResources& r) {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return;
  r.planes = ::GetDeviceCaps(screen, PLANES);
  r.bitsPerPixel = ::GetDeviceCaps(screen, BITSPIXEL);
  r.logPixelsX = ::GetDeviceCaps(screen, LOGPIXELSX);
  r.logPixelsY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  const int depth = r.bitsPerPixel * r.planes;
  // A 32-bit screen gives 4294967296 colours, more than an int holds. The limit of 62 keeps the
  // shift inside a signed 64-bit value.
  r.colourCount = depth <= 1 ? 2 : (depth >= 62 ? (1LL << 62) : (1LL << depth));
}

// Handed to the drawing code as a callback by ReadHighlightColors. It looks in the record at each
// call, so a later re-read takes effect without installing it again.
bool LibraryLockHighlightOfResources(COLORREF* colour) {
  const DisplayResources& r = Record();
  if (!r.highlightEnabled[kLibraryLockHighlight]) return false;
  *colour = r.highlightColour[kLibraryLockHighlight];
  return true;
}

}  // namespace

const HighlightKind* HighlightKinds() { return kKinds; }

DisplayResourceServices& GetDisplayResourceServices() {
  static DisplayResourceServices services;
  return services;
}

DisplayResources& GetDisplayResources() { return Record(); }

// A highlight is on only when its mask bit is set and its text parses as a colour; otherwise its
// colour is stored as 0. Without an installed mask function the mask is 0 and all nine are off.
void ReadHighlightColors() {
  SetLibraryLockHighlightSource(&LibraryLockHighlightOfResources);
  DisplayResources& r = Record();
  const DWORD mask = GetDisplayResourceServices().viewAidsMask ? GetDisplayResourceServices().viewAidsMask() : 0;
  for (int i = 0; i < kHighlightKinds; ++i) {
    const CString text = ViewProfileString(u"Library", kKinds[i].name, kKinds[i].defaultText);
    COLORREF colour = 0;
    r.highlightEnabled[i] = (mask & kKinds[i].maskBit) != 0 && ParsePaletteColour(text, colour);
    r.highlightColour[i] = r.highlightEnabled[i] ? colour : 0;
  }
}

bool LookupHighlightColor(const CString& text, COLORREF& colour, DWORD flags) {
  const auto& index = HighlightIndex();
  const auto found = index.find(text);
  // Only text that names no highlight is tried as a colour. A known name whose highlight is off,
  // or that comes without the flag, fails below instead of falling back to the parser.
  if (found == index.end()) return ParsePaletteColour(text, colour);
  const DisplayResources& r = Record();
  if (!r.highlightEnabled[found->second] || (flags & kResolveHighlightNames) == 0) return false;
  colour = r.highlightColour[found->second];
  return true;
}

// False means either "already filled" or "failed"; resourcesReady tells the two apart. The profile
// services and the view-aids mask must be installed before the call, since the highlight colours
// are read here.
bool RegisterClipboardFormatsAndMessages() {
  DisplayResources& r = Record();
  if (r.resourcesReady) return false;
  GetClipboardFormats();
  r.paletteDevice = 1;
  ReadHighlightColors();
  r.screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  r.screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  ReadScreenCaps(r);
  r.marker.LoadFromResource(kMarkerBitmapId, 0, TRUE);
  // Without the marker the start fails, after a message to the user.
  if (!r.marker.IsValid()) {
    FailureMessage(kMarkerMissingText);
    return false;
  }
  SIZE size{0, 0};
  r.marker.GetSize(&size);
  r.markerWidth = size.cx;
  r.markerHeight = size.cy;
  UINT* slots[4] = {&r.responseFileMessage, &r.internalLaunchMessage, &r.launchMessage, &r.paletteChangedMessage};
  for (int i = 0; i < 4; ++i) {
    *slots[i] = ::RegisterWindowMessage(kMessageNames[i]);
    if (*slots[i] == 0) {
      FailureMessage(kMessagesFailedText);
      return false;
    }
  }
  r.fixRelativePathsInLibrary = ViewProfileInt(u"Settings", u"FixRelativePathsInLibrary", 1);
  r.diagonalBitmap.CreateBitmap(8, 8, 1, 1, kDiagonalRows);
  r.diagonalBrush.CreatePatternBrush(&r.diagonalBitmap);
  r.checkerBitmap.CreateBitmap(8, 8, 1, 1, kCheckerRows);
  r.checkerBrush.CreatePatternBrush(&r.checkerBitmap);
  // Set last, so after a failure above the flag is still off and another call runs through all the
  // steps again.
  r.resourcesReady = true;
  return true;
}

bool CreateAppPalette() {
  DisplayResources& r = Record();
  if (r.paletteReady) return false;
  ReadScreenCaps(r);
  // The platform keeps no system palette to borrow static colours from: the
  // table already holds the usual ones, so a 256-colour display needs no
  // replacement.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 255);
  // LOGPALETTE already contains one entry, so room for 255 more makes the 256 that
  // FillPaletteTable writes.
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  FillPaletteTable(logical->palPalEntry);
  if (!r.palette.CreatePalette(logical)) return false;
  // Hands out the address of the record's own palette, which is why ReleaseDisplayResources has to
  // withdraw it before deleting.
  SetAppPalette(&r.palette);
  r.paletteReady = true;
  return true;
}

// Can be called on an empty record or twice in a row. The palette is withdrawn before its handle
// is deleted, so that drawing code isn't left with a dead one, and each brush goes before the
// bitmap it was made from.
void ReleaseDisplayResources() {
  DisplayResources& r = Record();
  if (r.paletteReady) SetAppPalette(nullptr);
  r.palette.DeleteObject();
  r.diagonalBrush.DeleteObject();
  r.checkerBrush.DeleteObject();
  r.diagonalBitmap.DeleteObject();
  r.checkerBitmap.DeleteObject();
  r.marker.Free();
  r.resourcesReady = false;
  r.paletteReady = false;
  for (int i = 0; i < kHighlightKinds; ++i) {
    r.highlightEnabled[i] = false;
    r.highlightColour[i] = 0;
  }
}

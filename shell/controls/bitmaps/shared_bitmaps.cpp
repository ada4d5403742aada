/*
 * Owns one lazily made table of small bitmaps and draws from it by resource id. LoadSharedBitmaps
 * has to run first: until then, and after FreeSharedBitmaps, lookups give null, sizes are (0, 0)
 * and drawing does nothing. A draw turns the id into its first index, the index into a holder, and
 * lets the holder paint. The table has no lock.
 */
#include "shell/controls/bitmaps/shared_bitmaps.h"

#include <array>
#include <memory>
#include <new>

#include "shell/controls/bitmaps/resource_bitmap_internal.h"

namespace {

// The position in this list is the picture's index, so the order must hold. Ids may repeat: 6166
// stands at 18, 64 and 66, and each place gets a holder of its own.
constexpr std::array<int, kSharedBitmapCount> kSharedIds = {
    6211, 6201, 6182,  6193,  6178,  6195,  6190,  6180,  748,   749,   18048, 18047, 6155,  6153,  6154,  6156,
    6157, 6162, 6166,  6158,  6168,  6164,  6160,  6148,  6150,  6151,  6149,  6152,  6186,  6194,  6179,  6196,
    6191, 6181, 6163,  6167,  6159,  6165,  6161,  6169,  6174,  6175,  841,   842,   6203,  6204,  843,   844,
    6183, 752,  27122, 27123, 27092, 27094, 27093, 27095, 27096, 27098, 27099, 27100, 27101, 27102, 27103, 27104,
    6166, 6167, 6166,  6167,  757,   756,   782,   18085, 18174, 859,   858,   18133, 971,   1092,  972,   973,
    1010, 1009, 1012,  1011,  1120,  1121,  1026,  1077,  1073,  1074,  1081,  1082,  1084,  1085,  1078,  1080,
    1079, 1091, 6177,  1096,  1098,  1100,  1102,  1104,  1106,  1108,  1107,  1109,  1110,  132,   29081};

using Table = std::array<std::unique_ptr<CResourceBitmapInternal>, kSharedBitmapCount>;

std::unique_ptr<Table>& SharedTable() {
  static std::unique_ptr<Table> table;
  return table;
}

// An unknown id becomes index -1, which SharedBitmapAt answers with null.
CResourceBitmapInternal* Holder(int resourceId) { return SharedBitmapAt(SharedBitmapIndex(resourceId)); }

}  // namespace

CResourceBitmapInternal* SharedBitmapAt(int index) {
  if (index < 0 || index >= kSharedBitmapCount || !SharedTable()) return nullptr;
  return (*SharedTable())[static_cast<size_t>(index)].get();
}

BOOL LoadSharedBitmaps() {
  if (SharedTable()) return TRUE;
  SharedTable().reset(new (std::nothrow) Table);
  if (!SharedTable()) return FALSE;
  for (size_t i = 0; i < kSharedIds.size(); ++i) {
    const int id = kSharedIds[i];
    // Two pictures are drawn on red; the rest key out white.
    const COLORREF key = id == 757 || id == 756 ? RGB(255, 0, 0) : RGB(255, 255, 255);
    (*SharedTable())[i].reset(new (std::nothrow) CResourceBitmapInternal(id, key));
    if (!(*SharedTable())[i]) return FALSE;
  }
  return TRUE;
}

// Pointers handed out by SharedBitmapAt dangle after this; the next load builds new holders.
void FreeSharedBitmaps() { SharedTable().reset(); }

int SharedBitmapId(int index) {
  return index >= 0 && index < kSharedBitmapCount ? kSharedIds[static_cast<size_t>(index)] : 0;
}

// Searches from the front, so the later copies of a repeated id can be reached by index alone.
int SharedBitmapIndex(int resourceId) {
  for (size_t i = 0; i < kSharedIds.size(); ++i)
    if (kSharedIds[i] == resourceId) return static_cast<int>(i);
  return -1;
}

void DrawSharedBitmap(CDC* dc, int resourceId, int x, int y, int width, int height, const COLORREF* transparent) {
  CResourceBitmapInternal* holder = Holder(resourceId);
  if (!holder || !dc) return;
  if (transparent)
    holder->DrawTransparent(dc, x, y, width, height, *transparent);
  else
    holder->Draw(dc, x, y, width, height);
}

SIZE GetSharedBitmapSize(int resourceId) {
  CResourceBitmapInternal* holder = Holder(resourceId);
  if (!holder || !holder->image) return SIZE{0, 0};
  SIZE size;
  // Asks the image rather than the holder's width and height, which may have been preset to
  // something else.
  holder->image->GetSize(&size);
  return size;
}

void DrawSharedImageCentered(HDC hdc, const RECT* rect, int resourceId, const COLORREF* transparent) {
  if (!hdc || !rect) return;
  // An id without a holder gives (0, 0) here, and DrawSharedBitmap then returns without painting.
  const SIZE size = GetSharedBitmapSize(resourceId);
  CDC dc;
  dc.Attach(hdc);
  // A 16-high picture in a row from 10 to 35 starts at 10 + (25 - 16) / 2 = 14. A picture taller
  // than the row starts above it.
  DrawSharedBitmap(&dc, resourceId, rect->left, rect->top + (rect->bottom - rect->top - size.cy) / 2, size.cx, size.cy,
                   transparent);
  // The context belongs to the caller; without Detach the CDC destructor would delete it.
  dc.Detach();
}

/*
 * Keeps each image list as a pair of GDI bitmaps and hands out its address as the handle. The
 * ImageList_ functions pass the handle through a registry of live lists first, so an unknown one
 * gives the failure value. Adding makes room, copies the cells in and then raises the count;
 * drawing combines a mask cell with a picture cell on the target. The lock guards the registry
 * alone, so calls on one list must not overlap between threads.
 */
#include "platform/image/image_list.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/gdi/sys_colors.h"

namespace {

// Both bitmaps are capacity * cx wide and cy high; cells from count on may hold leftovers that no
// valid index reaches.
struct ImageList {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int count = 0;
  int capacity = 0;  // cells the bitmaps hold room for, count and more
  COLORREF background = CLR_NONE;
  HBITMAP images = nullptr;  // capacity cells side by side, count of them used
  HBITMAP masks = nullptr;   // monochrome, same layout
};

std::mutex& ListMutex() {
  static std::mutex m;
  return m;
}
// Not destroyed at exit, so lists held by static objects can still be looked up then.
std::unordered_set<const void*>& Lists() {
  static auto* lists = new std::unordered_set<const void*>;
  return *lists;
}

// The address is compared, not read, so a handle to a destroyed list is refused without touching
// its memory.
ImageList* AsList(HIMAGELIST h) {
  std::lock_guard lock(ListMutex());
  return h && Lists().count(h) ? reinterpret_cast<ImageList*>(h) : nullptr;
}

// A memory DC holding a bitmap for the length of a scope.
struct Holder {
  HDC dc;
  HGDIOBJ old;
  explicit Holder(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, b)) {}
  ~Holder() {
    // The bitmap must leave this DC before it can be deleted or selected into another.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

// Makes room for count cells, keeping the pictures already there.
bool Resize(ImageList& l, int count) {
  count = std::max(1, count);
  int width = count * l.cx;
  // Made from the screen DC, because a fresh memory DC would give a monochrome bitmap. The old
  // pair is untouched until both new ones exist, so a failure leaves the list as it was.
  HBITMAP images = CreateCompatibleBitmap(GetScreenDC(), width, l.cy);
  HBITMAP masks = CreateBitmap(width, l.cy, 1, 1, nullptr);
  if (!images || !masks) {
    DeleteObject(images);
    DeleteObject(masks);
    return false;
  }
  if (l.images) {
    Holder from(l.images), to(images);
    BitBlt(to.dc, 0, 0, std::min(count, l.count) * l.cx, l.cy, from.dc, 0, 0, SRCCOPY);
    Holder fromMask(l.masks), toMask(masks);
    BitBlt(toMask.dc, 0, 0, std::min(count, l.count) * l.cx, l.cy, fromMask.dc, 0, 0, SRCCOPY);
  }
  DeleteObject(l.images);
  DeleteObject(l.masks);
  l.images = images;
  l.masks = masks;
  l.capacity = count;
  return true;
}

// Room for cells more: the bitmaps grow by doubling, so that a list filled
// one picture at a time copies its pictures a few times, not once per add.
bool Reserve(ImageList& l, int cells) {
  const int needed = l.count + cells;
  // With 8 cells all used, one more needs 9 and resizes to max(9, 16) = 16; 20 more need 28 and
  // get 28.
  return needed <= l.capacity || Resize(l, std::max(needed, 2 * l.capacity));
}

// Copies cell source of the bitmaps into cell i; without a mask every pixel is opaque.
void PutCell(ImageList& l, int i, HBITMAP image, int source, HBITMAP mask) {
  Holder from(image), to(l.images), toMask(l.masks);
  BitBlt(to.dc, i * l.cx, 0, l.cx, l.cy, from.dc, source * l.cx, 0, SRCCOPY);
  if (mask && (l.flags & ILC_MASK)) {
    Holder fromMask(mask);
    BitBlt(toMask.dc, i * l.cx, 0, l.cx, l.cy, fromMask.dc, source * l.cx, 0, SRCCOPY);
  } else {
    // Black is 0, opaque. A list without ILC_MASK comes here even when given a mask, so its mask
    // cells already fit if the flag is set later.
    PatBlt(toMask.dc, i * l.cx, 0, l.cx, l.cy, BLACKNESS);
  }
}

// Whole cells only: a bitmap 7 wide with cx 2 has 3. Anything that is not a bitmap has 0, which
// callers treat as failure.
int CellsIn(HBITMAP bitmap, int cx) {
  BITMAP bm{};
  if (!GetObjectW(bitmap, sizeof bm, &bm) || cx <= 0) return 0;
  return bm.bmWidth / cx;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new ImageList;
  l->cx = cx, l->cy = cy, l->flags = flags;
  if (!Resize(*l, 1)) {
    delete l;
    return nullptr;
  }
  std::lock_guard lock(ListMutex());
  Lists().insert(l);
  return reinterpret_cast<HIMAGELIST>(l);
}

// AsList takes the same non-recursive lock, so it has to run before the block below. Unregistering
// before freeing makes a second destroy return FALSE.
BOOL ImageList_Destroy(HIMAGELIST h) {
  ImageList* l = AsList(h);
  if (!l) return FALSE;
  {
    std::lock_guard lock(ListMutex());
    Lists().erase(l);
  }
  DeleteObject(l->images);
  DeleteObject(l->masks);
  delete l;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  ImageList* l = AsList(h);
  return l ? l->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ImageList* l = AsList(h);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx, *cy = l->cy;
  return TRUE;
}

// A strip 6 wide, added to a list with cx 2 and count 4, fills cells 4 to 6, returns 4 and leaves
// count at 7.
int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  ImageList* l = AsList(h);
  int cells = l ? CellsIn(image, l->cx) : 0;
  if (!l || cells == 0 || !Reserve(*l, cells)) return -1;
  int first = l->count;
  for (int c = 0; c < cells; ++c) PutCell(*l, first + c, image, c, mask);
  l->count += cells;
  return first;
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF key) {
  ImageList* l = AsList(h);
  if (!l) return -1;
  BITMAP bm{};
  if (!GetObjectW(image, sizeof bm, &bm)) return -1;
  // The mask: key-coloured pixels white; then the key pixels of a copy are blackened.
  HBITMAP mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  HBITMAP copy = CreateCompatibleBitmap(GetScreenDC(), bm.bmWidth, bm.bmHeight);
  {
    Holder from(image), toMask(mask), toCopy(copy);
    // A colour to monochrome blit sets pixels equal to the source's background colour to 1, the
    // others to 0.
    SetBkColor(from.dc, key);
    BitBlt(toMask.dc, 0, 0, bm.bmWidth, bm.bmHeight, from.dc, 0, 0, SRCCOPY);
    BitBlt(toCopy.dc, 0, 0, bm.bmWidth, bm.bmHeight, from.dc, 0, 0, SRCCOPY);
    // The mask's 0 becomes white, which AND leaves alone, and its 1 black, which clears the key
    // pixels. Drawing ORs the picture in, so they must be 0.
    SetTextColor(toCopy.dc, RGB(255, 255, 255));
    SetBkColor(toCopy.dc, RGB(0, 0, 0));
    BitBlt(toCopy.dc, 0, 0, bm.bmWidth, bm.bmHeight, toMask.dc, 0, 0, SRCAND);
  }
  l->flags |= ILC_MASK;  // a keyed picture needs the mask
  int index = ImageList_Add(h, copy, mask);
  DeleteObject(mask);
  DeleteObject(copy);
  return index;
}

BOOL ImageList_Replace(HIMAGELIST h, int i, HBITMAP image, HBITMAP mask) {
  ImageList* l = AsList(h);
  if (!l || i < 0 || i >= l->count || CellsIn(image, l->cx) == 0) return FALSE;
  PutCell(*l, i, image, 0, mask);
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST h, int i) {
  ImageList* l = AsList(h);
  if (!l || i < -1 || i >= l->count) return FALSE;
  if (i == -1) {
    // Zero before resizing, so that no picture is copied.
    l->count = 0;
    return Resize(*l, 1);
  }
  // Shift the later cells left by one.
  {
    Holder images(l->images), masks(l->masks);
    // With 3 pictures 2 wide, removing 0 moves 4 columns from x = 2 to x = 0; removing the last
    // moves none.
    int rest = (l->count - i - 1) * l->cx;
    if (rest > 0) {
      BitBlt(images.dc, i * l->cx, 0, rest, l->cy, images.dc, (i + 1) * l->cx, 0, SRCCOPY);
      BitBlt(masks.dc, i * l->cx, 0, rest, l->cy, masks.dc, (i + 1) * l->cx, 0, SRCCOPY);
    }
  }
  --l->count;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF colour) {
  ImageList* l = AsList(h);
  if (!l) return CLR_NONE;
  std::swap(l->background, colour);
  return colour;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
  ImageList* l = AsList(h);
  return l ? l->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST h, int i, HDC hdc, int x, int y, UINT style) {
  ImageList* l = AsList(h);
  if (!l || i < 0 || i >= l->count || !hdc) return FALSE;
  Holder images(l->images), masks(l->masks);
  int sx = i * l->cx;
  // A monochrome mask is drawn in the target's text and background colours: opaque black,
  // transparent white.
  COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
  if (style & ILD_MASK) {
    BitBlt(hdc, x, y, l->cx, l->cy, masks.dc, sx, 0, SRCCOPY);
  } else {
    bool masked = (l->flags & ILC_MASK) && ((style & ILD_TRANSPARENT) || l->background == CLR_NONE);
    if (masked) {
      // AND blackens the opaque pixels and keeps the others; OR then fills in the picture, which
      // must be black wherever it is transparent.
      BitBlt(hdc, x, y, l->cx, l->cy, masks.dc, sx, 0, SRCAND);
      BitBlt(hdc, x, y, l->cx, l->cy, images.dc, sx, 0, SRCPAINT);
    } else if (l->flags & ILC_MASK) {
      // Transparent pixels take the list's background colour.
      HBRUSH fill = CreateSolidBrush(l->background);
      HGDIOBJ old = SelectObject(hdc, fill);
      BitBlt(hdc, x, y, l->cx, l->cy, masks.dc, sx, 0, 0x00E20746);  // pattern where the mask is set, else destination
      SelectObject(hdc, old);
      DeleteObject(fill);
      BitBlt(hdc, x, y, l->cx, l->cy, masks.dc, sx, 0, SRCAND);
      BitBlt(hdc, x, y, l->cx, l->cy, images.dc, sx, 0, SRCPAINT);
    } else {
      BitBlt(hdc, x, y, l->cx, l->cy, images.dc, sx, 0, SRCCOPY);
    }
    if (style & (ILD_BLEND50 | ILD_BLEND25)) {
      // Selected or focused: the opaque pixels are mixed with the highlight colour.
      int percent = (style & ILD_BLEND50) ? 50 : 25;
      COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
      for (int py = 0; py < l->cy; ++py)
        for (int px = 0; px < l->cx; ++px) {
          if ((l->flags & ILC_MASK) && GetPixel(masks.dc, sx + px, py) == RGB(255, 255, 255)) continue;
          COLORREF c = GetPixel(hdc, x + px, y + py);
          if (c == CLR_INVALID) continue;
          // At 25 percent, 200 mixed with 100 gives (15000 + 2500) / 100 = 175.
          auto mix = [&](BYTE a, BYTE b) { return static_cast<BYTE>((a * (100 - percent) + b * percent) / 100); };
          SetPixelV(hdc, x + px, y + py,
                    RGB(mix(GetRValue(c), GetRValue(highlight)), mix(GetGValue(c), GetGValue(highlight)),
                        mix(GetBValue(c), GetBValue(highlight))));
        }
    }
  }
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBk);
  return TRUE;
}

// If creation fails, Attach refuses the null handle before it deletes anything, so the list
// already held stays.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

// Detaching first leaves the member null, so a later call or the destructor destroys nothing
// twice.
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  return ImageList_Destroy(Detach());
}

BOOL CImageList::Attach(HIMAGELIST h) {
  if (!h) return FALSE;
  DeleteImageList();
  m_hImageList = h;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

#include "shell/controls/trees/tree_pictures.h"

#include <algorithm>

#include "platform/gdi/afxgdi.h"
#include "shell/controls/bitmaps/shared_bitmaps.h"

namespace {
constexpr int kPictureSize = 16;
// Stands for the transparent parts while a picture is copied into the list.
constexpr COLORREF kPictureKey = RGB(255, 0, 255);
}  // namespace

TreePictures::~TreePictures() {
  if (list_) ImageList_Destroy(list_);
}

const TreeKitImages* TreePictures::Get() {
  if (made_) return list_ ? &images_ : nullptr;
  made_ = true;
  // The program loads the shared table at start; a view made before that
  // shows no pictures rather than loading it behind the program's back.
  if (!SharedBitmapAt(0)) return nullptr;
  CDC dc;
  dc.Attach(::CreateCompatibleDC(nullptr));
  const HBITMAP cell = ::CreateCompatibleBitmap(::GetScreenDC(), kPictureSize, kPictureSize);
  const HBRUSH key = ::CreateSolidBrush(kPictureKey);
  const RECT whole{0, 0, kPictureSize, kPictureSize};
  for (int i = 0; i < kSharedBitmapCount && cell; ++i) {
    const int id = SharedBitmapId(i);
    const SIZE size = GetSharedBitmapSize(id);
    if (size.cx <= 0 || size.cy <= 0 || std::find(ids_.begin(), ids_.end(), id) != ids_.end()) continue;
    if (!list_) list_ = ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR24 | ILC_MASK, kSharedBitmapCount, 8);
    if (!list_) break;
    const HGDIOBJ old = ::SelectObject(dc.m_hDC, cell);
    ::FillRect(dc.m_hDC, &whole, key);
    // At its own size, centred; larger pictures are cut to the cell.
    const int cx = std::min<int>(size.cx, kPictureSize), cy = std::min<int>(size.cy, kPictureSize);
    DrawSharedBitmap(&dc, id, (kPictureSize - cx) / 2, (kPictureSize - cy) / 2, cx, cy, &kPictureKey);
    ::SelectObject(dc.m_hDC, old);
    if (ImageList_AddMasked(list_, cell, kPictureKey) >= 0) ids_.push_back(id);
  }
  if (cell) ::DeleteObject(cell);
  ::DeleteObject(key);
  ::DeleteDC(dc.Detach());
  if (!list_) return nullptr;
  images_ = TreeKitImages{list_, ids_.data(), static_cast<int>(ids_.size())};
  return &images_;
}

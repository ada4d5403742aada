/*
 * Loads the three kind bitmaps into one image list in the order of the kinds' numbers, which lets
 * a kind become a picture index by plain subtraction. Addresses are decoded before they are cut.
 */
#include "dialogs/assets/asset_display.h"

#include "foundation/urls/url_escape.h"
#include "platform/commctrl/list_view.h"
#include "platform/image/resource_bitmaps.h"
#include "platform/res/resource_library.h"
#include "server/admin/records/shared_asset.h"

namespace {

constexpr int kPictureWidth = 15;
constexpr int kPictureHeight = 14;

}  // namespace

SharedAssetPictures::SharedAssetPictures() {
  pictures_.Create(kPictureWidth, kPictureHeight, ILC_COLOR8, 1, 1);
  // The order must follow the kind numbers, because PictureOf only subtracts: an image, kind 2,
  // gets index 1.
  const int numbers[] = {kLibraryBitmap, kImageBitmap, kVyrelBitmap};
  for (int i = 0; i < 3; ++i) {
    bitmaps_[i] = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(numbers[i]));
    if (bitmaps_[i]) pictures_.Add(bitmaps_[i], static_cast<HBITMAP>(nullptr));
  }
}

SharedAssetPictures::~SharedAssetPictures() {
  for (HBITMAP bitmap : bitmaps_)
    if (bitmap) ::DeleteObject(bitmap);
}

int SharedAssetPictures::PictureOf(int kind) {
  return kind >= kAssetLibrary && kind <= kAssetVyrel ? kind - kAssetLibrary : -1;
}

void SharedAssetPictures::SetAsSmallImages(CListCtrl& list) { list.SetImageList(pictures_, LVSIL_SMALL); }

CString ShownAssetAddress(const CString& address, int keep) {
  CString shown;
  UnescapeURL(address, shown, nullptr, -1);
  // The cut counts decoded characters: with keep 70, an address of 150 shows as 73, dots included.
  if (shown.GetLength() > keep) shown = CString(u"...") + shown.Right(keep);
  return shown;
}

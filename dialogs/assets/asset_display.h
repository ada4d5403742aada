// What the shared-asset dialogs show of an asset: its kind's picture in the
// lists, and its address in readable form, cut to its end when long.
#pragma once

#include "platform/afx/common_ctrls.h"
#include "platform/image/image_list.h"

// The pictures of the three kinds (library item, image, movie), one list
// the dialog's list controls share.
class SharedAssetPictures {
 public:
  static constexpr int kLibraryBitmap = 6193;
  static constexpr int kImageBitmap = 6195;
  static constexpr int kVyrelBitmap = 6190;

  SharedAssetPictures();
  ~SharedAssetPictures();
  SharedAssetPictures(const SharedAssetPictures&) = delete;
  SharedAssetPictures& operator=(const SharedAssetPictures&) = delete;

  // The picture of a kind (1 to 3), -1 for any other.
  static int PictureOf(int kind);
  void SetAsSmallImages(CListCtrl& list);

 private:
  CImageList pictures_;
  HBITMAP bitmaps_[3] = {};
};

// The address with its escapes decoded; longer than keep characters it is
// "..." and its last keep characters.
CString ShownAssetAddress(const CString& address, int keep);

/*
 * Hands a numbered picture from the URL object store to the template's control through a small
 * adapter, so Attach has to come before Show for anything to appear.
 */
#include "dialogs/fields/alignment_picture.h"

#include "images/store/url_object_store.h"

namespace {

// The pictures are drawn on white, which stays clear.
constexpr COLORREF kPictureTransparent = RGB(255, 255, 255);

class StaticPictureTarget final : public PictureTarget {
 public:
  explicit StaticPictureTarget(CFloaterStaticBitmap& control) : control_(control) {}
  int SetImage(CorvelURLObject* picture) override {
    control_.SetImage(picture);
    return 1;
  }

 private:
  CFloaterStaticBitmap& control_;
};

}  // namespace

void AlignmentPicture::Attach(CWnd& dialog, int id) {
  // A control already attached is left alone, so a repeated call does not subclass it twice.
  if (!control_.m_hWnd && dialog.GetDlgItem(id)) control_.SubclassDlgItem(id, &dialog);
}

void AlignmentPicture::Show(int number) {
  // Recorded before the check below, so Shown() answers the number even when there is no control
  // or store to draw it.
  shown_ = number;
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!control_.m_hWnd || !store) return;
  StaticPictureTarget target(control_);
  store->SetControlImage(&target, number, kPictureTransparent);
  control_.Invalidate(TRUE);
}

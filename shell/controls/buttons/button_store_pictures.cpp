/*
 * Lets the picture store fill a button's picture slots through a small adapter that puts the
 * store's picture order into the button's.
 */
#include "shell/controls/buttons/button_store_pictures.h"

#include "images/store/url_object_store.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

namespace {

// The store hands normal, pressed, hot and disabled; the button takes
// normal, pressed, disabled and hot.
class MaskedButtonStoreTarget : public ButtonImageTarget {
 public:
  explicit MaskedButtonStoreTarget(CButtonBitmapMasked& button) : button_(button) {}
  int SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* hot,
                CorvelURLObject* disabled) override {
    return button_.SetImages(normal, pressed, disabled, hot);
  }

 private:
  CButtonBitmapMasked& button_;
};

}  // namespace

bool SetButtonStorePictures(CButtonBitmapMasked& button, int normal, int pressed, int hot, COLORREF transparentColour) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return false;
  // The adapter lives only for this call and refers to the caller's button without owning it.
  MaskedButtonStoreTarget target(button);
  store->SetButtonImages(&target, normal, pressed, hot, transparentColour);
  // True means only that a store exists; a number without a bitmap still leaves its slot empty.
  return true;
}

/*
 * Keeps one set of four pictures in a function-local static, tagged with the store it came from. A
 * request under another store drops the old set and loads all four anew; other requests just index
 * the array.
 */
#include "shell/controls/panels/header_arrows.h"

#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"

namespace {

// Indexed by HeaderArrow, so the order must follow that enum.
constexpr int kArrowPictureNumbers[4] = {1028, 1030, 1027, 1029};
// Red is the pictures' transparent colour.
constexpr COLORREF kArrowKeyColour = 255;

struct HeaderArrowPictures {
  CorvelURLObjectStore* store = nullptr;
  StoredURLObject* pictures[4] = {};
};

HeaderArrowPictures& Arrows() {
  static HeaderArrowPictures arrows;
  return arrows;
}

}  // namespace

StoredURLObject* GetHeaderArrowPicture(int arrow) {
  if (arrow < 0 || arrow > 3) return nullptr;
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return nullptr;
  HeaderArrowPictures& arrows = Arrows();
  if (arrows.store != store) {
    // Must run while arrows.store still names the old store, because that decides whether the
    // pictures are released.
    ReleaseHeaderArrowPictures();
    arrows.store = store;
    // A picture that comes back null is not asked for again under the same store.
    for (int i = 0; i < 4; ++i) arrows.pictures[i] = store->GetResourceImage(kArrowPictureNumbers[i], kArrowKeyColour);
  }
  return arrows.pictures[arrow];
}

void ReleaseHeaderArrowPictures() {
  HeaderArrowPictures& arrows = Arrows();
  // Held pictures belong to the store they came from, which must still be
  // the program's.
  if (arrows.store && arrows.store == GetURLObjectStore()) {
    for (StoredURLObject* picture : arrows.pictures) {
      if (picture) picture->Release();
    }
  }
  arrows = HeaderArrowPictures();
}

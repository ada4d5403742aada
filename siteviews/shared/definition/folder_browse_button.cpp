/*
 * Gives a browse button its flat style and folder pictures, using the plain folder for the first
 * and third picture and the pressed folder for the second, with no key colour.
 */
#include "siteviews/shared/definition/folder_browse_button.h"

#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/button_store_pictures.h"

namespace {

constexpr int kFolderPicture = 6024;
constexpr int kFolderPressedPicture = 6022;
constexpr int kFlatStyle = 0;
// The pictures carry their own transparency.
constexpr COLORREF kNoKeyColour = static_cast<COLORREF>(-1);

}  // namespace

void ShowFolderBrowsePictures(CButtonBitmapMasked& button) {
  button.SetButtonStyle(kFlatStyle);
  button.SetStateValue(1);
  SetButtonStorePictures(button, kFolderPicture, kFolderPressedPicture, kFolderPicture, kNoKeyColour);
}

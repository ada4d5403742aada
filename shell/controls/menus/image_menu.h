// A pop-up menu whose items show a small picture in a column left of their
// text. The pictures are image files named by path (usually files of the
// configuration folder), loaded through the picture store, so every format
// the store reads will do. The items are owner-drawn in the system's menu
// colours: the highlight leaves the picture column in the menu colour, and
// grayed items are drawn with a shadowed text and a dithered picture.
#pragma once

#include <vector>

#include "platform/afx/menu.h"
#include "platform/base/strings/cstring.h"

class CorvelURLObject;

class CImageMenu : public CMenu {
 public:
  // One item: the menu item's data value.
  class Data {
   public:
    Data(const CString& itemText, const CString& itemImage) : text(itemText), image(itemImage) {}
    virtual ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    // (Re)loads picture from image; a picture that cannot be had stays null.
    void LoadPicture();

    CString text;
    // Relative to the image folder, or the path as given.
    CString image;
    CorvelURLObject* picture = nullptr;
  };

  // The caller makes the menu handle (CreatePopupMenu) before appending.
  CImageMenu();
  ~CImageMenu() override;

  // A separator is appended as it is; any other item becomes owner-drawn
  // with its picture (an empty path for none).
  BOOL AppendMenu(unsigned flags, UINT_PTR id, LPCTSTR text, CString imagePath);
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  // The file URL of the configuration folder, the pictures' base.
  static const CString& ImageFolder();

  std::vector<Data*> items;
  int imageWidth = 0;
  int itemWidth = -1;
  int itemHeight = -1;

 private:
  void MeasureAll();
};

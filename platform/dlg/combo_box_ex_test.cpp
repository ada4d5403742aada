/*
 * Checks the extended combo box from both sides: what its messages answer, and what the toolkit's
 * combo box underneath shows. An image list of three plainly coloured cells lets a picture be
 * recognised by its middle pixel. The first test sends the messages directly and follows the items
 * through insertion, query, selection and deletion. The second goes through CComboBoxEx and
 * presses a key, to see the choice reach the owner.
 */
#include "platform/dlg/combo_box_ex.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <string>

#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

using dlgtest::Owner;

// None of these is black, because PictureColour answers 0 for an item without a picture.
constexpr COLORREF kCellColours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};

// Three 16 x 16 cells, one colour each.
struct ThreeCells {
  // Paints a strip of 48 x 16, which ImageList_Add splits by the cell width into three pictures.
  ThreeCells() {
    list = ImageList_Create(16, 16, ILC_COLOR24, 3, 1);
    HBITMAP strip = CreateCompatibleBitmap(GetScreenDC(), 48, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    for (int i = 0; i < 3; ++i) {
      HBRUSH brush = CreateSolidBrush(kCellColours[i]);
      const RECT cell{16 * i, 0, 16 * i + 16, 16};
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
    }
    // The strip has to be out of the device context before the image list reads it and before it
    // is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
  }
  ~ThreeCells() { ImageList_Destroy(list); }
  HIMAGELIST list = nullptr;
};

// The toolkit's combo box may be a child of the window's widget or that widget itself, so both are
// tried.
QComboBox* ToolkitCombo(HWND combo) {
  QWidget* widget = pl::WidgetOf(combo);
  auto* found = widget ? widget->findChild<QComboBox*>() : nullptr;
  return found ? found : qobject_cast<QComboBox*>(widget);
}

// The colour in the middle of an item's picture in that mode; 0 without one.
QRgb PictureColour(QComboBox* combo, int index, QIcon::Mode mode) {
  const QIcon icon = combo->itemIcon(index);
  if (icon.isNull()) return 0;
  // The mask removes the alpha byte, so that the colour compares equal to what Rgb() gives.
  return icon.pixmap(QSize(16, 16), mode).toImage().pixel(8, 8) & 0xFFFFFF;
}

// COLORREF keeps red in the lowest byte, QRgb in the third: RGB(200, 0, 0) is 0x0000C8 and becomes
// 0xC80000.
QRgb Rgb(COLORREF colour) { return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF; }

// Fills in the members whatever the mask says, so that a test can show that unmasked ones are
// ignored. The text is copied because pszText is not const.
LRESULT Insert(HWND combo, INT_PTR at, const char16_t* text, UINT mask, int image, int selected, LPARAM data) {
  std::u16string buffer(text);
  COMBOBOXEXITEMW item{};
  item.mask = mask;
  item.iItem = at;
  item.pszText = buffer.data();
  item.iImage = image;
  item.iSelectedImage = selected;
  item.lParam = data;
  return SendMessageW(combo, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

TEST(ComboBoxEx, ItemsShowTheirImageListPicturesAndKeepTextDataAndPictureNumbers) {
  Owner owner;
  ThreeCells cells;
  const HWND combo = owner.Make(WC_COMBOBOXEXW, u"", CBS_DROPDOWNLIST, 70, 140, 120);
  ASSERT_NE(combo, nullptr);
  // An item inserted before the list is set shows its picture once it is.
  constexpr UINT kAll = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
  EXPECT_EQ(Insert(combo, -1, u"Desktop", CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM, 0, 0, -10), 0);
  // The answer is the former list, and there was none.
  EXPECT_EQ(SendMessageW(combo, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(cells.list)), 0);
  EXPECT_EQ(SendMessageW(combo, CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(cells.list));
  EXPECT_EQ(Insert(combo, -1, u"Site", kAll, 1, 2, 3), 1);
  // Inserting at 0 moves the earlier items up. With the next insertion the order is First 0,
  // Desktop 1, Site 2, Plain 3, which the checks below rely on.
  EXPECT_EQ(Insert(combo, 0, u"First", CBEIF_TEXT | CBEIF_IMAGE, 2, 0, 0), 0);
  EXPECT_EQ(Insert(combo, -1, u"Plain", CBEIF_TEXT, 0, 0, 0), 3);

  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(dlgtest::ListText(combo, CB_GETLBTEXT, 0), u"First");
  // Found at 2 although the case differs.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(u"site")), 2);
  EXPECT_EQ(static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, 1, 0)), -10);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 3);

  QComboBox* toolkit = ToolkitCombo(combo);
  ASSERT_NE(toolkit, nullptr);
  EXPECT_EQ(toolkit->iconSize(), QSize(16, 16));
  struct Case {
    int index;
    QRgb normal;
    QRgb selected;
  };
  // Only Site was given a picture of its own for the highlighted state; First and Desktop show
  // their ordinary one in both modes, and Plain has none.
  const Case cases[] = {
      {0, Rgb(kCellColours[2]), Rgb(kCellColours[2])},
      {1, Rgb(kCellColours[0]), Rgb(kCellColours[0])},
      {2, Rgb(kCellColours[1]), Rgb(kCellColours[2])},
      {3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(PictureColour(toolkit, c.index, QIcon::Normal), c.normal);
    EXPECT_EQ(PictureColour(toolkit, c.index, QIcon::Selected), c.selected);
  }

  char16_t text[8] = {};
  COMBOBOXEXITEMW item{};
  item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
  item.iItem = 2;
  item.pszText = text;
  item.cchTextMax = 3;
  ASSERT_TRUE(SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"Si") << "cut to the buffer";
  EXPECT_EQ(item.iImage, 1);
  EXPECT_EQ(item.iSelectedImage, 2);
  EXPECT_EQ(item.lParam, 3);
  item.iItem = 9;
  EXPECT_FALSE(SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));

  // Without a selection, the selected item is none; with one, it is asked
  // for by -1.
  item.iItem = -1;
  EXPECT_FALSE(SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  ASSERT_TRUE(SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, -10);

  // Deleting an item and emptying the list.
  EXPECT_EQ(SendMessageW(combo, CBEM_DELETEITEM, 0, 0), 3);
  EXPECT_EQ(PictureColour(toolkit, 0, QIcon::Normal), Rgb(kCellColours[0]));
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST(ComboBoxEx, TheUsersChoiceReachesTheOwnerAsTheComboBoxsNotifications) {
  Owner owner;
  ThreeCells cells;
  CComboBoxEx combo;
  CWnd* parent = CWnd::FromHandle(owner.hwnd);
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 150, 200}, parent, 71));
  CImageList images;
  images.Attach(cells.list);
  EXPECT_EQ(combo.SetImageList(&images), nullptr);
  // The cells object destroys the list, so the wrapper has to let go of it before its own end.
  images.Detach();
  for (const char16_t* text : {u"one", u"two"}) {
    std::u16string buffer(text);
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE;
    item.iItem = -1;
    item.pszText = buffer.data();
    item.iImage = 1;
    EXPECT_GE(combo.InsertItem(&item), 0);
  }
  combo.SetCurSel(0);
  // Forgets what setting up has sent, so that only the notifications from here on are counted.
  owner.seen.clear();
  SetFocus(combo.m_hWnd);
  // Down moves the choice from "one" to "two", as a user would.
  dlgtest::PressKey(combo.m_hWnd, VK_DOWN);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(owner.Count(71, CBN_SELENDOK), 1);
  CString chosen;
  combo.GetLBText(combo.GetCurSel(), chosen);
  EXPECT_EQ(chosen, u"two");
  combo.DestroyWindow();
}

}  // namespace

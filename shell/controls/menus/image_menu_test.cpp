/*
 * Checks how CImageMenu measures and draws its items, how it stores picture paths, and how
 * DitherRect covers an area. The fixture builds a popup menu, reads an item's data back by command
 * id and sends WM_MEASUREITEM or WM_DRAWITEM to owner_, so each request takes the route through
 * the owner window. The drawing tests give the first item a picture and measure before they draw,
 * so that imageWidth already counts the picture. They then compare single pixels, or count pixels
 * of one colour, on a Canvas.
 */
#include "shell/controls/menus/image_menu.h"

#include <gtest/gtest.h>

#include <QColor>
#include <string>

#include "foundation/config/app_folders.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/non_client.h"
#include "shell/controls/buttons/button_scroll.h"
#include "shell/controls/services/dither_rect.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;
using controls_test::FakePicture;

constexpr COLORREF kPictureColour = RGB(200, 0, 0);

// Measures with the menu font on a memory device context, so the expected widths come from the
// same font metrics as the menu on any machine. The old font goes back before the context is
// destroyed, since a selected font must not outlive its selection.
int TextWidth(const CString& text) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(GetMenuFont());
  const int width = dc.GetTextExtent(text.GetString(), text.GetLength()).cx;
  dc.SelectObject(old);
  return width;
}

// Keeps the three colour bytes only, so that the value compares equal to a pixel read from the
// canvas.
COLORREF ImageMenuSys(int index) { return ::GetSysColor(index) & 0xFFFFFF; }

class ImageMenuTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(menu_.CreatePopupMenu()); }
  void TearDown() override {
    // Members are destroyed in reverse order, so picture_ is gone before menu_. An item must not
    // still point to it when the menu goes.
    for (CImageMenu::Data* item : menu_.items) {
      if (item->picture == &picture_) item->picture = nullptr;
    }
  }
  // The owner's measure request, as the menu layer sends it.
  MEASUREITEMSTRUCT Measure(UINT id) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = id;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    ::GetMenuItemInfoW(menu_.m_hMenu, id, FALSE, &info);
    // The item's record travels as item data; the owner gets it here just as it would from the
    // system.
    measure.itemData = info.dwItemData;
    owner_.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    return measure;
  }
  // Draws the item of that command through the owner onto the canvas.
  void Draw(Canvas& canvas, UINT id, UINT state, const RECT& r) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    // For a menu, hwndItem carries the menu handle and not a window.
    draw.hwndItem = reinterpret_cast<HWND>(menu_.m_hMenu);
    draw.hDC = canvas.dc.m_hDC;
    draw.rcItem = r;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    ::GetMenuItemInfoW(menu_.m_hMenu, id, FALSE, &info);
    draw.itemData = info.dwItemData;
    owner_.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
  }
  // A 16 x 12 picture on the first item.
  void GivePicture() {
    menu_.items[0]->picture = &picture_;
    // The item now holds a reference of its own, as it would for a picture it had loaded.
    picture_.AddRef();
  }

  controls_test::ParentWindow owner_;
  CImageMenu menu_;
  // Centred in a 24 pixel high item, the 12 pixel high picture covers rows 6 to 17; the drawing
  // tests rely on that.
  FakePicture picture_{SIZE{16, 12}, kPictureColour};
};

TEST_F(ImageMenuTest, ItemsWithoutPicturesAreTheWidestTextPlusFourWide) {
  ASSERT_TRUE(menu_.AppendMenu(MF_STRING, 100, u"Short", CString()));
  ASSERT_TRUE(menu_.AppendMenu(MF_SEPARATOR, 0, nullptr, CString()));
  ASSERT_TRUE(menu_.AppendMenu(MF_STRING, 101, u"A much longer item", CString()));
  EXPECT_EQ(menu_.items.size(), 2u) << "separators carry no record";
  const MEASUREITEMSTRUCT first = Measure(100);
  // The short item is asked, yet the answer is the width of the longest text plus 4, so the
  // measuring looks at all the records.
  EXPECT_EQ(static_cast<int>(first.itemWidth), TextWidth(u"A much longer item") + 4);
  EXPECT_GE(static_cast<int>(first.itemHeight), ::GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(menu_.imageWidth, 0);
  const MEASUREITEMSTRUCT second = Measure(101);
  EXPECT_EQ(second.itemWidth, first.itemWidth) << "every item as wide";
  EXPECT_EQ(second.itemHeight, first.itemHeight);
}

TEST_F(ImageMenuTest, APictureInTheConfigurationFolderIsKeptRelativeToIt) {
  CString folder = GetAppConfigurationFolder();
  CString shouted = folder;
  // The upper-case folder shows that the folder prefix is matched without regard to case, while
  // the rest of the path keeps its own.
  shouted.MakeUpper();
  struct Case {
    CString path;
    CString stored;
  } cases[] = {
      {folder + u"Objects\\Forms\\Button.png", u"Objects/Forms/Button.png"},
      {shouted + u"Objects\\Forms\\TextField.png", u"Objects/Forms/TextField.png"},
      {u"Z:\\elsewhere\\Picture.png", u"Z:\\elsewhere\\Picture.png"},
      {CString(), CString()},
  };
  UINT id = 200;
  // A path inside the folder loses the prefix and gets forward slashes; a path elsewhere and an
  // empty one are stored unchanged.
  for (const Case& c : cases) {
    ASSERT_TRUE(menu_.AppendMenu(MF_STRING, id++, u"item", c.path));
    EXPECT_EQ(menu_.items.back()->image, c.stored) << pl::ToUtf8(std::u16string_view(c.path.GetString()));
  }
  EXPECT_EQ(CImageMenu::ImageFolder().Left(8), CString(u"file:///"));
}

TEST_F(ImageMenuTest, APictureOfTheStoreSetsThePictureColumnAndTheHeight) {
  TestStoreHost host;
  CorvelURLObjectStore store;
  SetURLObjectStore(&store);
  pl::ScratchFolder folder;
  const std::string picture = WritePng(folder, "tall.png", 20, 30, QColor(0, 0, 255));
  ASSERT_TRUE(menu_.AppendMenu(MF_STRING, 300, u"Tall", WindowsPath(picture)));
  ASSERT_TRUE(menu_.AppendMenu(MF_STRING, 301, u"Missing", WindowsPath(folder / "missing.png")));
  const MEASUREITEMSTRUCT measure = Measure(300);
  EXPECT_EQ(menu_.imageWidth, 20);
  // The 30 pixel high picture plus 2 is taller than a text line, so the picture decides the
  // height.
  EXPECT_EQ(static_cast<int>(measure.itemHeight), 32);
  // The column of 20 is added to the widest text even though the item with that text has no
  // picture.
  EXPECT_EQ(static_cast<int>(measure.itemWidth), TextWidth(u"Missing") + 20 + 4);
  ASSERT_NE(menu_.items[0]->picture, nullptr);
  EXPECT_EQ(menu_.items[1]->picture, nullptr) << "a picture that cannot be had is none";
  // A second load must leave the item with a picture.
  menu_.items[0]->LoadPicture();
  EXPECT_NE(menu_.items[0]->picture, nullptr);
  // The store is local to this test while menu_ lives on until the fixture is destroyed, so the
  // pictures are released and cleared while the store still exists.
  for (CImageMenu::Data* item : menu_.items) {
    if (item->picture) item->picture->Release();
    item->picture = nullptr;
  }
  SetURLObjectStore(nullptr);
}

TEST_F(ImageMenuTest, ASelectedItemIsWindowTextOnHighlightBesideAMenuColouredPictureColumn) {
  ASSERT_TRUE(menu_.AppendMenu(MF_STRING, 400, u"Selected", CString()));
  GivePicture();
  Measure(400);
  ASSERT_EQ(menu_.imageWidth, 16);
  Canvas canvas(200, 24, RGB(1, 2, 3));
  const RECT r{0, 0, 200, 24};
  Draw(canvas, 400, ODS_SELECTED, r);
  EXPECT_EQ(canvas.At(8, 12), kPictureColour) << "the picture, centred in height";
  EXPECT_EQ(canvas.At(8, 2), ImageMenuSys(COLOR_MENU)) << "the picture column above it";
  // The column is 16 + 2 = 18 pixels wide: x = 17 is its last pixel and x = 18 the first of the
  // highlight.
  EXPECT_EQ(canvas.At(17, 12), ImageMenuSys(COLOR_MENU)) << "the column is the picture's width plus 2";
  EXPECT_EQ(canvas.At(18, 1), ImageMenuSys(COLOR_HIGHLIGHT));
  EXPECT_EQ(canvas.At(199, 23), ImageMenuSys(COLOR_HIGHLIGHT));
  int text = 0, other = 0;
  // Starts at x = 20, right of the picture column, so that only text and highlight are counted.
  // The exact number of text pixels depends on the font, hence a lower bound.
  for (int y = 0; y < 24; ++y)
    for (int x = 20; x < 200; ++x) {
      const COLORREF c = canvas.At(x, y);
      if (c == ImageMenuSys(COLOR_WINDOW)) ++text;
      if (c == ImageMenuSys(COLOR_MENUTEXT)) ++other;
    }
  EXPECT_GT(text, 20) << "the text in the window colour";
  EXPECT_EQ(other, 0);
}

TEST_F(ImageMenuTest, AGrayedItemHasAShadowedGreyTextAndADitheredPicture) {
  ASSERT_TRUE(menu_.AppendMenu(MF_STRING | MF_GRAYED, 500, u"Grayed", CString()));
  GivePicture();
  Measure(500);
  Canvas canvas(200, 24, RGB(1, 2, 3));
  Draw(canvas, 500, ODS_GRAYED, RECT{0, 0, 200, 24});
  int picture = 0, menu = 0;
  // Walks just the picture's own rectangle, 16 columns by rows 6 to 17.
  for (int y = 6; y < 18; ++y) {
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = canvas.At(x, y);
      picture += c == kPictureColour;
      menu += c == ImageMenuSys(COLOR_MENU);
      // Pixels with an odd x + y keep the picture; those with an even sum take the menu colour.
      // That makes 96 of each among the 192.
      if ((x + y) % 2 == 1) {
        EXPECT_EQ(c, kPictureColour) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(picture, 16 * 12 / 2) << "half the picture shows";
  EXPECT_EQ(menu, 16 * 12 / 2) << "the other half is dithered over";
  int grey = 0, shadow = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 20; x < 200; ++x) {
      const COLORREF c = canvas.At(x, y);
      grey += c == ImageMenuSys(COLOR_GRAYTEXT);
      shadow += c == ImageMenuSys(COLOR_WINDOW);
    }
  EXPECT_GT(grey, 10);
  EXPECT_GT(shadow, 10) << "the shadow one pixel right and down";
}

TEST_F(ImageMenuTest, DitheringLeavesTheContextAsItFoundIt) {
  Canvas canvas(8, 8, RGB(0, 0, 255));
  // Brush, text colour, background colour and raster operation all get unusual values first, so
  // that a value reset to its default would show.
  HBRUSH brush = ::CreateSolidBrush(RGB(9, 9, 9));
  const HGDIOBJ oldBrush = ::SelectObject(canvas.dc.m_hDC, brush);
  ::SetTextColor(canvas.dc.m_hDC, RGB(1, 1, 1));
  ::SetBkColor(canvas.dc.m_hDC, RGB(2, 2, 2));
  ::SetROP2(canvas.dc.m_hDC, R2_XORPEN);
  const RECT all{0, 0, 8, 8};
  ASSERT_TRUE(DitherRect(&canvas.dc, &all, RGB(0, 255, 0)));
  EXPECT_EQ(::GetCurrentObject(canvas.dc.m_hDC, OBJ_BRUSH), brush);
  EXPECT_EQ(::GetTextColor(canvas.dc.m_hDC) & 0xFFFFFF, RGB(1, 1, 1));
  EXPECT_EQ(::GetBkColor(canvas.dc.m_hDC) & 0xFFFFFF, RGB(2, 2, 2));
  EXPECT_EQ(::GetROP2(canvas.dc.m_hDC), R2_XORPEN);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The dither is a checkerboard: (0, 0) turns green and (1, 0) stays blue.
      EXPECT_EQ(canvas.At(x, y), (x + y) % 2 ? RGB(0, 0, 255) : RGB(0, 255, 0)) << x << "," << y;
    }
  }
  ::SelectObject(canvas.dc.m_hDC, oldBrush);
  ::DeleteObject(brush);
}

}  // namespace

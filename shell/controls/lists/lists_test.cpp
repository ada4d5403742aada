/*
 * Tests the bitmap list through real windows and drawn pixels, and the completing list through
 * typed keys. The bitmap tests load a scratch resource library and add entries that use its one
 * bitmap; to paint, they send WM_DRAWITEM to the parent, which passes it back to the control, and
 * then compare canvas pixels with the system colours. The completion test joins an edit and a list
 * under one holder and follows the text and the scroll position after each letter.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/afx/routed_pump.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/edits/quicken_edit.h"
#include "shell/controls/lists/bmp_list_ctrl.h"
#include "shell/controls/lists/quicken_list_box.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/testing/scratch_bitmaps.h"

namespace {

using controls_test::Canvas;

constexpr int kRedBlock = 6100;
constexpr UINT kListId = 31;
constexpr DWORD kBmpListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY;

// Only the three colour bytes are kept for comparing with canvas pixels.
COLORREF ListsSys(int index) { return ::GetSysColor(index) & 0xFFFFFF; }

// 16 x 16, white (the transparent colour) but for a red 8 x 8 block at the
// top left.
void AddRedBlock(controls_test::ScratchLibrary& library) {
  library.Add(kRedBlock, controls_test::PaletteBmp(16, 16, [](int x, int y) { return x < 8 && y < 8 ? 1 : 0; }));
}

class BmpListTest : public testing::Test {
 protected:
  void SetUp() override {
    AddRedBlock(library_);
    // The library is loaded before an entry is added, since adding already measures the entry and
    // looks for its bitmap.
    library_.Load();
    ASSERT_TRUE(list_.Create(kBmpListStyle, RECT{4, 4, 300, 150}, &parent_, kListId));
  }
  // Destroys the window while list_ is still a whole CBmpListCtrl, so the WM_DELETEITEM messages
  // reach its override and the records are freed.
  void TearDown() override { list_.DestroyWindow(); }

  // Draws the entry through the parent, as the list box asks it to.
  void Draw(Canvas& canvas, int index, UINT state) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = kListId;
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = list_.m_hWnd;
    draw.hDC = canvas.dc.m_hDC;
    draw.rcItem = RECT{0, 0, 200, 16};
    draw.itemData = list_.GetItemData(index);
    parent_.SendMessage(WM_DRAWITEM, kListId, reinterpret_cast<LPARAM>(&draw));
  }

  controls_test::ParentWindow parent_;
  controls_test::ScratchLibrary library_;
  CBmpListCtrl list_;
};

TEST_F(BmpListTest, FindingIsExactFromTheStartAndNothingPastTheEnd) {
  EXPECT_EQ(list_.AddItem(u"Sheet", kRedBlock, RGB(255, 255, 255)), 0);
  EXPECT_EQ(list_.AddItem(u"body", kRedBlock, RGB(255, 255, 255)), 1);
  EXPECT_EQ(list_.AddItem(u"Sheet", kRedBlock, RGB(255, 255, 255)), 2);
  // From 1 the search passes body and finds the second Sheet at 2; 3 and 7 lie past the last
  // index.
  struct Case {
    int start;
    const char16_t* text;
    int found;
  } cases[] = {{0, u"Sheet", 0}, {1, u"Sheet", 2}, {3, u"Sheet", -1}, {7, u"body", -1},
               {0, u"BODY", -1}, {0, u"body", 1},  {0, u"she", -1}};
  for (const Case& c : cases) EXPECT_EQ(list_.FindItem(c.start, c.text), c.found) << c.start;
  CString text;
  list_.GetItemText(1, text);
  EXPECT_EQ(text, CString(u"body"));
  EXPECT_EQ(list_.GetCount(), 3);
  list_.DeleteString(0);
  list_.ResetContent();
  EXPECT_EQ(list_.GetCount(), 0);
}

TEST_F(BmpListTest, ItemsTakeTheBitmapsHeightAndTheTextStartsFivePixelsRightOfIt) {
  ASSERT_EQ(list_.AddItem(u"Sheet", kRedBlock, RGB(255, 255, 255)), 0);
  EXPECT_EQ(list_.GetItemHeight(0), 16);
  Canvas canvas(200, 16, RGB(1, 2, 3));
  Draw(canvas, 0, 0);
  const auto inked = [&](int from, int to) {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = from; x < to; ++x) n += canvas.At(x, y) == ListsSys(COLOR_WINDOWTEXT);
    return n;
  };
  // Columns 8 to 15 are the transparent part of the bitmap and 16 to 20 the gap.
  EXPECT_EQ(inked(8, 21), 0) << "nothing between the bitmap and the text";
  EXPECT_GT(inked(21, 40), 0) << "the text from 16 + 5";
}

TEST_F(BmpListTest, TheTransparentColourShowsTheBackgroundAndTheHighlightWhenSelected) {
  ASSERT_EQ(list_.AddItem(u"Sheet", kRedBlock, RGB(255, 255, 255)), 0);
  struct Case {
    UINT state;
    COLORREF background;
  } cases[] = {{0, ListsSys(COLOR_WINDOW)}, {ODS_SELECTED, ListsSys(COLOR_HIGHLIGHT)}};
  for (const Case& c : cases) {
    Canvas canvas(200, 16, RGB(1, 2, 3));
    Draw(canvas, 0, c.state);
    // Pixel (3, 3) lies in the red block, (12, 3) and (3, 12) in the white part, and (190, 8) far
    // right of the bitmap.
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0)) << c.state;
    EXPECT_EQ(canvas.At(12, 3), c.background) << "white is left out: " << c.state;
    EXPECT_EQ(canvas.At(3, 12), c.background) << c.state;
    EXPECT_EQ(canvas.At(190, 8), c.background) << c.state;
  }
}

class ListsHolder : public CWnd {
 public:
  explicit ListsHolder(CWnd* parent) {
    CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent->m_hWnd, nullptr);
  }
  ~ListsHolder() override { DestroyWindow(); }
};

TEST(QuickenListBoxTest, TypedLettersCompleteToTheFirstEntryInListOrderScrolledToTheTop) {
  controls_test::ParentWindow top;
  ListsHolder holder(&top);
  CQuickenListBox list;
  // Only 40 pixels high, so few rows fit and an entry near the end can still be the top one.
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{4, 30, 200, 70}, &holder, 12));
  for (const char16_t* name :
       {u"Arial", u"Courier New", u"Garamond", u"Georgia", u"Tahoma", u"Verdana", u"Verdana Pro"})
    list.AddString(name);
  CQuickenEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{4, 4, 200, 24}, &holder, 11));
  // The list is declared before the edit, so the context pointer stays valid for the edit's whole
  // life.
  edit.SetCompletion(&CQuickenListBox::CompleteFromList, &list);
  edit.SetFocus();
  // The steps build on each other: E replaces the completed tail aramond to give gE, which
  // completes to gEorgia; x then replaces orgia.
  struct Step {
    const char16_t* typed;
    const char16_t* text;
    int top;
  } steps[] = {
      {u"g", u"garamond", 2},
      {u"E", u"gEorgia", 3},  // what was typed stays as typed; the rest is the entry's
      {u"x", u"gEx", 3},      // no entry begins so: the text stays, the list too
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(s.typed)));
    dlgtest::Type(edit.m_hWnd, s.typed);
    PumpRoutedUntilIdle();
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(s.text));
    EXPECT_EQ(list.GetTopIndex(), s.top);
  }
  // Verdana at 5 comes before Verdana Pro at 6, so it wins for the shared beginning.
  EXPECT_EQ(CQuickenListBox::CompleteFromList(u"VERD", &list), CString(u"Verdana"));
  EXPECT_EQ(list.GetTopIndex(), 5);
  EXPECT_EQ(CQuickenListBox::CompleteFromList(u"Verdana", nullptr), CString());
}

}  // namespace

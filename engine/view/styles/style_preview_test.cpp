// Style list entries previewed with the rules of a real page: a 40-pixel
// class shows at full size in the list and at most 18 pixels in the
// selection field, white text on white is moved until it shows, the
// level-2 heading entry takes the page's h2 rule, and the face at the
// editing view's selection names the preview's font.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/view/styles/draw_style_item.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"

namespace {

CorvelDoc* g_previewPage = nullptr;

class StylePreviewTest : public ViewWindowTest {
 protected:
  ~StylePreviewTest() override {
    combo_.DestroyWindow();
    parent_.DestroyWindow();
    g_previewPage = nullptr;
  }
  void OpenStyledPage() {
    std::ofstream(SitePath("styled.htm"))
        << "<html><head><style>.big { font-size: 40px; color: #fff; background-color: #fff; text-align: center }"
           " h2 { font-size: 30px }</style></head><body><p>text</p></body></html>";
    ASSERT_NE(Open("styled.htm"), nullptr);
    g_previewPage = doc_;
    GetViewServices().scriptDocument = [] { return g_previewPage; };
    parent_.CreateEx(0, nullptr, u"styles", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr);
    combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, RECT{0, 0, 260, 200},
                  &parent_, 100);
    combo_.AddString(u"plain");
    combo_.AddString(u"big");
    combo_.AddString(LookupLocalizedString(u"heading/h2"));
  }
  // The rows of a drawing into a white bitmap that are not all white: the
  // height of the text drawn.
  int DrawnTextHeight(int itemId, UINT state, RECT rect) {
    HDC screen = ::GetDC(combo_.m_hWnd);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 80);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, 300, 80};
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, u"", 0, nullptr);
    DrawStyleItem(combo_, itemId, itemId < 0 ? static_cast<ULONG_PTR>(-1) : 0, 0, state, dc, rect, false);
    int top = -1, bottom = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 300; ++x)
        if (::GetPixel(dc, x, y) != RGB(255, 255, 255)) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(combo_.m_hWnd, screen);
    return top < 0 ? 0 : bottom - top + 1;
  }

  CWnd parent_;
  CComboBox combo_;
};

TEST_F(StylePreviewTest, RulesSizeTheEntriesAndTheSelectionFieldIsLimited) {
  OpenStyledPage();
  HDC dc = ::GetDC(combo_.m_hWnd);
  RECT plain{}, big{}, heading{};
  DrawStyleItem(combo_, 0, 0, 0, 0, dc, plain, true);
  DrawStyleItem(combo_, 1, 0, 0, 0, dc, big, true);
  DrawStyleItem(combo_, 2, 0, 0, 0, dc, heading, true);
  ::ReleaseDC(combo_.m_hWnd, dc);
  EXPECT_EQ(plain.left, 0);
  EXPECT_EQ(plain.top, 0);
  EXPECT_GE(big.bottom, 40) << "the 40-pixel class";
  EXPECT_GT(heading.bottom, plain.bottom) << "the heading entry takes the h2 rule";
  EXPECT_LT(heading.bottom, big.bottom);

  // Drawn: white on white shows, at full size in the list, at most 18
  // pixels in the selection field.
  const int listText = DrawnTextHeight(1, 0, RECT{0, 0, 300, 60});
  EXPECT_GT(listText, 18);
  combo_.SetCurSel(1);
  const int fieldText = DrawnTextHeight(-1, ODS_COMBOBOXEDIT, RECT{});
  EXPECT_GT(fieldText, 0) << "the white text was moved off white";
  EXPECT_LE(fieldText, 18);
}

TEST_F(StylePreviewTest, TheFaceAtTheEditingViewsSelectionIsThePreviewsFirstName) {
  std::ofstream(SitePath("faced.htm"))
      << "<html><body><p><font face=\"Courier New, Courier, monospace\">typed</font> plain</p></body></html>";
  CorvelView* view = Open("faced.htm");
  ASSERT_NE(view, nullptr);
  struct Case {
    const char16_t* text;
    const char16_t* face;
  };
  for (const Case& c : {Case{u"typed", u"Courier New"}, Case{u" plain", u""}}) {
    ::Run* run = FindText(doc_->GetBodyRun(), c.text);
    ASSERT_NE(run, nullptr);
    view->SelectRange(false, 0, RunRange(RunPos{run, 1}, RunPos{run, 1}, 2), false, false);
    EXPECT_EQ(PreviewSelectionFace(*doc_), CString(c.face)) << pl::ToUtf8(c.text);
  }
}

TEST_F(StylePreviewTest, WithoutARunningPageEntriesArePlainText) {
  OpenStyledPage();
  HDC dc = ::GetDC(combo_.m_hWnd);
  RECT plain{}, big{};
  DrawStyleItem(combo_, 0, 0, 0, 0, dc, plain, true);
  g_previewPage = nullptr;
  DrawStyleItem(combo_, 1, 0, 0, 0, dc, big, true);
  ::ReleaseDC(combo_.m_hWnd, dc);
  EXPECT_EQ(big.bottom, plain.bottom);
}

}  // namespace

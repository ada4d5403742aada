// Style list entries previewed with the rules of a real page: a 40-pixel
// class shows at full size in the list and at most 18 pixels in the
// selection field, white text on white is moved until it shows, the
// level-2 heading entry takes the page's h2 rule, and the face at the
// editing view's selection names the preview's font.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QWidget>
#include <fstream>

#include "engine/view/styles/draw_style_item.h"
#include "engine/view/styles/wysiwyg_css_combo.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_automation.h"

namespace {

// The previews' page, read by the scriptDocument lambda at each call, so a test can take the page
// away by setting this to null.
CorvelDoc* g_previewPage = nullptr;

class StylePreviewTest : public ViewWindowTest {
 protected:
  ~StylePreviewTest() override {
    combo_.DestroyWindow();
    parent_.DestroyWindow();
    // The lambda may outlive this test, so it must not keep handing out this test's page.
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
    // The tests use these positions: 0 names no rule of the page, 1 the 40-pixel class, 2 the h2
    // heading.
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
    // A negative item is the selection field and carries -1 as its data; the list entries carry 0.
    DrawStyleItem(combo_, itemId, itemId < 0 ? static_cast<ULONG_PTR>(-1) : 0, 0, state, dc, rect, false);
    int top = -1, bottom = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 300; ++x)
        if (::GetPixel(dc, x, y) != RGB(255, 255, 255)) {
          // Blank rows between the first and last marked row count too: marks in rows 10 to 24
          // give 15, however thin the glyphs are.
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(combo_.m_hWnd, screen);
    // An all-white bitmap gives 0, which is how invisible text would show up.
    return top < 0 ? 0 : bottom - top + 1;
  }

  CWnd parent_;
  CComboBox combo_;
};

TEST_F(StylePreviewTest, RulesSizeTheEntriesAndTheSelectionFieldIsLimited) {
  OpenStyledPage();
  HDC dc = ::GetDC(combo_.m_hWnd);
  RECT plain{}, big{}, heading{};
  // With true as the last argument the entry is measured: its size comes back in the rectangle.
  DrawStyleItem(combo_, 0, 0, 0, 0, dc, plain, true);
  DrawStyleItem(combo_, 1, 0, 0, 0, dc, big, true);
  DrawStyleItem(combo_, 2, 0, 0, 0, dc, heading, true);
  ::ReleaseDC(combo_.m_hWnd, dc);
  EXPECT_EQ(plain.left, 0);
  EXPECT_EQ(plain.top, 0);
  EXPECT_GE(big.bottom, 40) << "the 40-pixel class";
  // The h2 rule's 30 pixels must land between the unstyled entry and the 40-pixel class, which
  // tells it apart from both.
  EXPECT_GT(heading.bottom, plain.bottom) << "the heading entry takes the h2 rule";
  EXPECT_LT(heading.bottom, big.bottom);

  // Drawn: white on white shows, at full size in the list, at most 18
  // pixels in the selection field.
  const int listText = DrawnTextHeight(1, 0, RECT{0, 0, 300, 60});
  EXPECT_GT(listText, 18);
  // The field shows the chosen entry, so the class has to be selected before item -1 is drawn.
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
  // The first text lies in the font element, whose list must give its first name alone; the second
  // lies outside it and must give an empty name.
  for (const Case& c : {Case{u"typed", u"Courier New"}, Case{u" plain", u""}}) {
    ::Run* run = FindText(doc_->GetBodyRun(), c.text);
    ASSERT_NE(run, nullptr);
    // Both ends at offset 1 of the run make an empty range, a caret inside the text.
    view->SelectRange(false, 0, RunRange(RunPos{run, 1}, RunPos{run, 1}, 2), false, false);
    EXPECT_EQ(PreviewSelectionFace(*doc_), CString(c.face)) << pl::ToUtf8(c.text);
  }
}

TEST_F(StylePreviewTest, WithoutARunningPageEntriesArePlainText) {
  OpenStyledPage();
  HDC dc = ::GetDC(combo_.m_hWnd);
  RECT plain{}, big{};
  DrawStyleItem(combo_, 0, 0, 0, 0, dc, plain, true);
  // The first entry was measured with the page present; without it the class must come out at that
  // same unstyled height.
  g_previewPage = nullptr;
  DrawStyleItem(combo_, 1, 0, 0, 0, dc, big, true);
  ::ReleaseDC(combo_.m_hWnd, dc);
  EXPECT_EQ(big.bottom, plain.bottom);
}

// The style panel's class names, standing in for the panel.
class PanelNamesDouble : public StyleClassNames {
 public:
  const std::vector<CString>& ClassNames() const override { return names; }
  std::vector<CString> names;
};

// The style drop-down as the style dialogs make it: owner-drawn with
// variable heights, the program's main window above it.
class FieldMeasuringCombo : public WYSIWYG_CSS_Combo {
 public:
  using WYSIWYG_CSS_Combo::WYSIWYG_CSS_Combo;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    // The item number is unsigned, so the selection field's -1 has to be cast back before it is
    // compared.
    if (item && static_cast<int>(item->itemID) == -1) ++fieldMeasures;
    WYSIWYG_CSS_Combo::MeasureItem(item);
  }
  int fieldMeasures = 0;
};

class StyleDropDownTest : public ViewWindowTest {
 protected:
  // Small enough that the filled list is higher, so the limit in DropDownHeight takes effect.
  static constexpr int kMainClientHeight = 120;

  // The combo keeps a reference to names_, which is declared first and so is built before it and
  // destroyed after it.
  StyleDropDownTest() : combo_(names_) {}
  ~StyleDropDownTest() override {
    combo_.DestroyWindow();
    parent_.DestroyWindow();
    // The application's pointer is cleared before the window it points to is destroyed.
    app_.m_pMainWnd = nullptr;
    main_.DestroyWindow();
    g_previewPage = nullptr;
  }
  void Make() {
    WritePage("classes.htm",
              "<html><head><style>.wide-red-class { font-size: 40px; color: #ff0000 } h2 { font-size: 30px }"
              " h3 { font-size: 20px }</style></head><body><p>text</p></body></html>");
    ASSERT_NE(Open("classes.htm"), nullptr);
    g_previewPage = doc_;
    GetViewServices().scriptDocument = [] { return g_previewPage; };
    main_.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 400, kMainClientHeight, nullptr, nullptr);
    // DropDownHeight finds the client height through this pointer and falls back to a default
    // without it.
    app_.m_pMainWnd = &main_;
    parent_.CreateEx(0, nullptr, u"styles", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    combo_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                  RECT{0, 0, 260, 200}, &parent_, 100);
    // StartFilling needs one entry in place; CompleteList later replaces it with the no-style
    // entry.
    combo_.AddString(u"(first)");
  }
  // The rows of the image holding a clearly red pixel.
  static int RedRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c(image.pixel(x, y));
        // The margins let softened glyph edges count as red while white, grey and black stay out.
        if (c.red() > 180 && c.green() < 90 && c.blue() < 90) {
          ++rows;
          // One hit is enough for a row, so the result is a number of rows, not pixels.
          break;
        }
      }
    return rows;
  }

  PanelNamesDouble names_;
  CWnd main_;
  CWnd parent_;
  FieldMeasuringCombo combo_;
};

TEST_F(StyleDropDownTest, EntriesAreMeasuredAsPreviewedAndTheListFitsTheMainWindow) {
  Make();
  EXPECT_EQ(combo_.selectionHeightSet, 1) << "the selection field was measured when the control was made";
  names_.names = {u"plain", u"wide-red-class"};
  combo_.StartFilling();
  // Pass 0 adds the first name, pass 1 the second and completes the list, which clears idleHandle.
  // The limit of 5 ends the loop if that does not happen.
  for (int pass = 0; combo_.idleHandle && pass < 5; ++pass) combo_.OnIdle(pass);
  ASSERT_TRUE(combo_.listComplete);
  // The replaced first entry, two class names, then separator, rename and manage.
  ASSERT_EQ(combo_.GetCount(), 1 + 2 + 3);
  EXPECT_GE(combo_.GetItemHeight(2), 44) << "the 40-pixel class and the entry's margins";
  EXPECT_LT(combo_.GetItemHeight(1), 40);
  EXPECT_GT(combo_.GetDroppedWidth(), 260) << "the drop-down widens to the 40-pixel entry and a scroll bar";

  // The entries together are higher than the main window's client area.
  const int extra = ::GetSystemMetrics(SM_CYHSCROLL) + 2 * ::GetSystemMetrics(SM_CYEDGE) + 6;
  EXPECT_EQ(combo_.DropDownHeight(), kMainClientHeight + extra);
  EXPECT_GE(combo_.GetItemHeight(0), combo_.DropDownHeight() / combo_.GetCount() + 2);
}

TEST_F(StyleDropDownTest, TheSelectionFieldShowsAtMost18PixelsOfTheListsSize) {
  Make();
  combo_.AddString(u"wide-red-class");
  combo_.SetCurSel(1);
  QWidget* widget = pl::WidgetOf(combo_.m_hWnd);
  auto* box = widget->findChild<QComboBox*>();
  // The control's widget may hold the combo box as a child or be the combo box itself.
  if (box == nullptr) box = qobject_cast<QComboBox*>(widget);
  ASSERT_NE(box, nullptr);
  const int fieldRows = RedRows(box->grab().toImage());
  EXPECT_GT(fieldRows, 0) << "the field is drawn in the class's colour";
  EXPECT_LE(fieldRows, 18);

  combo_.SetCurSel(0);  // a chosen line would show in the highlight colours
  box->showPopup();
  PumpUntilIdle();
  QAbstractItemView* list = box->view();
  const QRect line = list->visualRect(list->model()->index(1, 0));
  const int lineRows = RedRows(list->viewport()->grab(line).toImage());
  box->hidePopup();
  EXPECT_GT(lineRows, 18) << "the list shows the class at its size";
}

TEST_F(StyleDropDownTest, AHeadingEntryOfAnotherLevelHasTheSelectionFieldMeasuredAgain) {
  Make();
  const CString h2(LookupLocalizedString(u"heading/h2"));
  const CString h3(LookupLocalizedString(u"heading/h3"));
  combo_.AddString(h2);
  combo_.AddString(h3);
  HDC dc = ::GetDC(combo_.m_hWnd);
  auto draw = [&](int item) {
    RECT rect{0, 0, 200, 30};
    DrawStyleItem(combo_, item, 0, ODA_DRAWENTIRE, 0, dc, rect, false);
  };
  draw(1);  // the level handled last is now 2
  // Creating the control already measured the field, so the later counts are taken relative to
  // this one.
  const int before = combo_.fieldMeasures;
  draw(2);
  // A change of level sends WM_MEASUREITEM to the combo, whose WindowProc calls the counting
  // override.
  EXPECT_EQ(combo_.fieldMeasures, before + 1);
  draw(2);
  EXPECT_EQ(combo_.fieldMeasures, before + 1) << "the same level again";
  draw(1);
  EXPECT_EQ(combo_.fieldMeasures, before + 2);
  ::ReleaseDC(combo_.m_hWnd, dc);
}

}  // namespace

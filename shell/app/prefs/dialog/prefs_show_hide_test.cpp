// The invisible-elements page on a real window over the program's own
// template: the check box, the picture and its caption each flip bit 0 of
// the preferences dialog's mask once and keep the box in step.
#include "shell/app/prefs/dialog/prefs_show_hide.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <vector>

#include "images/store/url_object_store.h"
#include "platform/dlg/afx_controls.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "shell/dialogs/sheets/title_strip.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// The preferences dialog as the page sees it: the mask, and every store.
class MaskSheet : public PrefsViewAidsSheet {
 public:
  int GetViewAidsMask() const override { return mask; }
  void SetViewAidsMask(int value) override { stored.push_back(mask = value); }
  int mask = 0;
  std::vector<int> stored;
};

class Host : public CWnd {
 public:
  Host() { CreateEx(0, nullptr, u"preferences", WS_POPUP | WS_VISIBLE, 0, 0, 620, 260, nullptr, nullptr); }
  ~Host() override { DestroyWindow(); }
};

std::vector<int> titleStrips;

class PrefsShowHideTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    SetURLObjectStore(&store_);
    GetTitleStripServices().replaceControl = [](CWnd*, int id) { titleStrips.push_back(id); };
  }
  void TearDown() override {
    GetTitleStripServices().replaceControl = nullptr;
    SetURLObjectStore(nullptr);
  }
  void Open(CZPrefsShowHide& page) { ASSERT_TRUE(page.CreatePage(&host_, RECT{0, 0, 600, 240})); }
  static void Click(CZPrefsShowHide& page, int id) {
    const HWND control = ::GetDlgItem(page.m_hWnd, id);
    if (id == kShowInvisiblesBox)
      ::SendMessageW(control, BM_CLICK, 0, 0);
    else
      ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  }
  static bool Ticked(CZPrefsShowHide& page) { return page.IsDlgButtonChecked(kShowInvisiblesBox) == BST_CHECKED; }

  dlgtest::TestResources resources_;
  CorvelURLObjectStore store_;
  Host host_;
  MaskSheet sheet_;
};

TEST_F(PrefsShowHideTest, TheBoxStartsFromBitZeroAndTheTitleStripTakesItsPlace) {
  for (const int mask : {0b1010, 0b1011}) {
    titleStrips.clear();
    sheet_.mask = mask;
    CZPrefsShowHide page(&sheet_);
    Open(page);
    EXPECT_EQ(Ticked(page), (mask & 1) != 0) << mask;
    EXPECT_EQ(page.displayMask, mask);
    EXPECT_EQ(titleStrips, std::vector<int>{kPrefsPageTitle});
    EXPECT_EQ(page.GetPageId(), 28012);
    page.DestroyWindow();
  }
}

TEST_F(PrefsShowHideTest, EachClickFlipsTheMaskOnceAndTheBoxFollows) {
  sheet_.mask = 0b1010;
  CZPrefsShowHide page(&sheet_);
  Open(page);
  // The box first: a picture click after it must turn both back together.
  struct Step {
    int control;
    int mask;
  };
  const Step steps[] = {{kShowInvisiblesBox, 0b1011},
                        {kShowInvisiblesPicture, 0b1010},
                        {kShowInvisiblesCaption, 0b1011},
                        {kShowInvisiblesBox, 0b1010},
                        {kShowInvisiblesCaption, 0b1011}};
  for (const Step& step : steps) {
    sheet_.stored.clear();
    Click(page, step.control);
    EXPECT_EQ(sheet_.stored, std::vector<int>{step.mask}) << step.control;
    EXPECT_EQ(Ticked(page), (step.mask & 1) != 0) << step.control;
  }
  page.DestroyWindow();
}

TEST_F(PrefsShowHideTest, ThePagePaintsItsPictureAtThePictureControl) {
  CZPrefsShowHide page(&sheet_);
  Open(page);
  RECT at{};
  ::GetWindowRect(::GetDlgItem(page.m_hWnd, kShowInvisiblesPicture), &at);
  page.ScreenToClient(reinterpret_cast<POINT*>(&at.left));
  PumpUntilIdle();
  const QImage image = pl::WidgetOf(page.m_hWnd)->grab().toImage();
  // The middle of the 18-pixel mark is its blue.
  EXPECT_EQ(QColor(image.pixel(at.left + 9, at.top + 9)), QColor(40, 90, 160));
  page.DestroyWindow();
}

}  // namespace

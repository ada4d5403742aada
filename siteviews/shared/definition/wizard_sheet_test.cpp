// The wizard frame on its own, in a plain dialog on the offscreen platform:
// where the page area lies and how large it is, and which pages a page
// change asks, shows and keeps.
#include "siteviews/shared/definition/wizard_sheet.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/dlg/ddx.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/definition/wizard_page.h"

namespace {

// A page that counts what the sheet asks of it and can refuse its data or
// to be shown.
class CountingPage : public CWizardPage {
 public:
  explicit CountingPage(UINT templateId) : CWizardPage(templateId) {}
  BOOL OnSetActive() override {
    // Counted before the answer, so a refused activation counts too.
    ++activations;
    return agrees;
  }

  int activations = 0;
  int dataTaken = 0;
  bool agrees = true;
  bool refusesData = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // InitPage calls UpdateData(FALSE) when the window is made; only the saving direction counts
    // as data taken.
    if (!pDX->m_bSaveAndValidate) return;
    ++dataTaken;
    // Fail makes UpdateData(TRUE) answer false, which is how the sheet learns of the refusal. The
    // count above already includes this attempt.
    if (refusesData) pDX->Fail();
  }
};

// A host that notes what the sheet reports through ResizeForSheet and changes no window in
// response, so a test can compare the growth and the offset with its own figures.
class RecordingWizardHost : public CorvelDialog {
 public:
  RecordingWizardHost() : CorvelDialog(kSiteDefinitionDialogTemplate, nullptr) {}
  void ResizeForSheet(const RECT&, int dx, int dy, int offsetX, int offsetY) override {
    ++resizes;
    grown = {dx, dy};
    offset = {offsetX, offsetY};
  }

  int resizes = 0;
  POINT grown{};
  POINT offset{};
};

// One template for each page, in page order. The Wizard constructor indexes this list by the
// position in its pages array, so the two must have the same length, five.
constexpr UINT kPageTemplates[] = {kWizardNameTemplate, kWizardLocalTemplate, kWizardRemoteTemplate,
                                   kWizardWorkflowTemplate, kWizardSummaryTemplate};
// The two values differ, so a mix-up of the horizontal and the vertical offset shows in the tests.
constexpr int kSheetLeft = 30;
constexpr int kSheetTop = 40;

class WizardSheetTest : public definition_testing::SiteListTest {
 protected:
  void SetUp() override {
    SiteListTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
  }

  // The host shown with an empty sheet in it at (kSheetLeft, kSheetTop);
  // the pages are added, not yet created.
  struct Wizard {
    explicit Wizard(bool destroyPagesOnLeave) : sheet(destroyPagesOnLeave) {
      EXPECT_TRUE(host.Create(kSiteDefinitionDialogTemplate, nullptr));
      host.ShowWindow(SW_SHOW);
      // One pixel each way, so the growth the host is told of is the sheet's new size less one.
      const RECT place{kSheetLeft, kSheetTop, kSheetLeft + 1, kSheetTop + 1};
      EXPECT_TRUE(sheet.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, place, &host, 0));
      // Set before InitSheet, which reads it to work out the offset and to choose the parent of
      // the pages.
      sheet.host = &host;
      for (int index = 0; index < static_cast<int>(pages.size()); ++index) {
        pages[static_cast<size_t>(index)] = new CountingPage(kPageTemplates[index]);
        // The sheet deletes the pages; the array keeps plain pointers, good only while the sheet's
        // window exists.
        sheet.AddPage(index, pages[static_cast<size_t>(index)]);
      }
    }
    ~Wizard() {
      // The sheet goes first: its OnDestroy destroys the page windows, which are children of the
      // host, while the host is still there.
      sheet.DestroyWindow();
      host.DestroyWindow();
    }
    CountingPage& Page(int index) const { return *pages[static_cast<size_t>(index)]; }

    RecordingWizardHost host;
    CWizardSheet sheet;
    std::array<CountingPage*, 5> pages{};
  };

  // The window's top left corner in the client coordinates of the host, the system in which the
  // sheet places its pages.
  static POINT PlaceInHost(const CWnd& window, const CWnd& host) {
    RECT r{};
    window.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, host.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top};
  }
};

// The placeholder gives the area's origin; without one it stays at the
// sheet's corner. Either way the area takes the first page's size.
TEST_F(WizardSheetTest, ThePageAreaStartsAtThePlaceholderAndTakesTheFirstPagesSize) {
  struct Case {
    const char* what;
    bool placeholder;
    POINT origin;
  } const cases[] = {{"placeholder moved", true, {12, 20}}, {"no placeholder", false, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wizard wizard(false);
    const HWND placeholder = ::GetDlgItem(wizard.sheet.m_hWnd, CWizardSheet::kPageArea);
    // Both cases start from a sheet that has the placeholder, which is then either moved or
    // removed.
    ASSERT_NE(placeholder, nullptr);
    if (c.placeholder) {
      ::MoveWindow(placeholder, c.origin.x, c.origin.y, 10, 10, FALSE);
    } else {
      ::DestroyWindow(placeholder);
    }
    ASSERT_TRUE(wizard.sheet.InitSheet());
    CountingPage& first = wizard.Page(0);
    ASSERT_NE(first.m_hWnd, nullptr);
    const SIZE size = first.GetTotalSize();
    const RECT& area = wizard.sheet.pageArea;
    // The placeholder was given a size of 10 by 10; only its origin survives in the area.
    EXPECT_EQ(area.left, c.origin.x);
    EXPECT_EQ(area.top, c.origin.y);
    EXPECT_EQ(area.right - area.left, size.cx + 1);
    EXPECT_EQ(area.bottom - area.top, size.cy + 1);
    EXPECT_EQ(wizard.sheet.offsetX, kSheetLeft);
    EXPECT_EQ(wizard.sheet.offsetY, kSheetTop);
    // The origin plus the sheet's offset: 42, 60 with the placeholder moved to 12, 20, and 30, 40
    // without one.
    const POINT placed = PlaceInHost(first, wizard.host);
    EXPECT_EQ(placed.x, c.origin.x + kSheetLeft) << "the page lies over the area, in the host";
    EXPECT_EQ(placed.y, c.origin.y + kSheetTop);
    EXPECT_EQ(::GetParent(first.m_hWnd), wizard.host.m_hWnd);
    // InitSheet also activates page 0, and that must not resize the host a second time.
    EXPECT_EQ(wizard.host.resizes, 1);
    EXPECT_EQ(wizard.host.offset.x, kSheetLeft);
    EXPECT_EQ(wizard.host.offset.y, kSheetTop);
    RECT sheetRect{};
    wizard.sheet.GetWindowRect(&sheetRect);
    EXPECT_EQ(sheetRect.right - sheetRect.left, size.cx + 1 + kSheetLeft);
    EXPECT_EQ(sheetRect.bottom - sheetRect.top, size.cy + 1 + kSheetTop);
    // The new width is size.cx + 1 + 30 and the old one 1, which leaves size.cx + 30.
    EXPECT_EQ(wizard.host.grown.x, size.cx + kSheetLeft) << "grown from the one-pixel sheet";
    EXPECT_EQ(wizard.sheet.current, 0);
    EXPECT_TRUE(::IsWindowVisible(first.m_hWnd));
  }
}

// From page 1 to another: what the change answers, which page is shown
// and which page hears of it.
TEST_F(WizardSheetTest, APageChangeAsksTheLeftPageFirstAndShowsOnlyAPageThatAgrees) {
  // One change from page 1 to page to, with the answer and the state expected after it. The counts
  // cover that change alone; toHasWindow and fromHasWindow tell whether each page still has its
  // window. A new page that refuses gives TRUE with current still 1, while a left page that
  // refuses its data gives FALSE before the new page is made or asked. Page 0 has a window from
  // InitSheet, so it keeps one even when the change to it is refused.
  struct Case {
    const char* what;
    bool destroyPagesOnLeave;
    int to;
    bool fromRefusesData;
    bool toRefuses;
    BOOL result;
    int current;
    int dataTaken;
    int activations;
    bool toHasWindow;
    bool fromHasWindow;
  } const cases[] = {
      {"the shown page", false, 1, false, false, FALSE, 1, 0, 0, true, true},
      {"out of range is page 0", false, 7, false, false, TRUE, 0, 1, 1, true, true},
      {"a plain change", false, 3, false, false, TRUE, 3, 1, 1, true, true},
      {"a plain change releasing the left page", true, 3, false, false, TRUE, 3, 1, 1, true, false},
      {"the left page refuses its data", false, 3, true, false, FALSE, 1, 1, 0, false, true},
      {"the left page refuses its data, back to a made page", false, 0, true, false, FALSE, 1, 1, 0, true, true},
      {"the new page refuses", false, 3, false, true, TRUE, 1, 1, 1, true, true},
      {"the new page refuses and is released", true, 3, false, true, TRUE, 1, 1, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wizard wizard(c.destroyPagesOnLeave);
    ASSERT_TRUE(wizard.sheet.InitSheet());
    ASSERT_TRUE(wizard.sheet.SetActivePage(1));
    // Follows the sheet's rule for an index out of range: 7 with five pages means page 0.
    const int target = c.to < wizard.sheet.PageCount() ? c.to : 0;
    CountingPage& from = wizard.Page(1);
    CountingPage& to = wizard.Page(target);
    // Getting to page 1 already raised its activation count, so the counters start again here. In
    // the first case from and to are the same page.
    from.dataTaken = 0;
    from.activations = 0;
    to.activations = 0;
    // Set after the way to page 1, so that the refusals affect only the change under test.
    from.refusesData = c.fromRefusesData;
    to.agrees = !c.toRefuses;
    EXPECT_EQ(wizard.sheet.SetActivePage(c.to), c.result);
    EXPECT_EQ(wizard.sheet.current, c.current);
    EXPECT_EQ(from.dataTaken, c.dataTaken);
    EXPECT_EQ(to.activations, c.activations);
    EXPECT_EQ(to.m_hWnd != nullptr, c.toHasWindow);
    EXPECT_EQ(from.m_hWnd != nullptr, c.fromHasWindow);
    CountingPage& shown = wizard.Page(c.current);
    EXPECT_TRUE(::IsWindowVisible(shown.m_hWnd)) << "the active page shows";
    // A page that refused may have been made all the same; its window must not have been shown.
    if (target != c.current && to.m_hWnd) {
      EXPECT_FALSE(::IsWindowVisible(to.m_hWnd)) << "a page not shown stays hidden";
    }
    if (c.current != 1 && from.m_hWnd) {
      EXPECT_FALSE(::IsWindowVisible(from.m_hWnd)) << "the left page hides";
    }
  }
}

}  // namespace

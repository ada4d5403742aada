// List-driven settings dialogs on real templates: pages chosen in the list
// with the keyboard, validated on leaving and on OK, keys passed on to the
// dialog from inside a page.
#include "shell/dialogs/sheets/list_sheet_dialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <array>

#include "foundation/drawing/app_colors.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/base/theme_background.h"
#include "shell/dialogs/sheets/list_page.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/test_pages.h"

namespace {

using dlgtest::PageLog;
using dlgtest::TestPage;

// Created without a modal loop, so that a test can send keys and messages and look at the dialog
// in between. Template 4000 is the dialog's, 4001 the sheet's.
class TestSheetDialog : public CListSheetDialog {
 public:
  explicit TestSheetDialog(bool destroyHiddenPages)
      : CListSheetDialog(nullptr, destroyHiddenPages, 4000, false, 4001) {}
  bool Open() {
    if (!Create(4000u, nullptr)) return false;
    ShowWindow(SW_SHOW);
    return true;
  }
};

// What the theme library was asked to draw, and what the drawing context
// let through at two points of interest.
struct ThemeDrawing {
  HANDLE theme;
  int part;
  RECT rect;
  bool clipped;
  RECT clip;
  bool coveredVisible;
  bool freeVisible;
};
// Globals, because the theme functions are passed as plain function pointers and can carry no
// state of their own.
std::vector<ThemeDrawing> themeDrawings;
POINT coveredPoint{};
POINT freePoint{};
int themesClosed = 0;

HRESULT FakeDrawThemeBackground(HANDLE theme, HDC dc, int part, int, const RECT* rect, const RECT* clip) {
  // Visibility is sampled during the call, as EraseThemed restores the clip region as soon as the
  // drawing returns.
  themeDrawings.push_back({theme, part, *rect, clip != nullptr, clip ? *clip : RECT{},
                           ::PtVisible(dc, coveredPoint.x, coveredPoint.y) != FALSE,
                           ::PtVisible(dc, freePoint.x, freePoint.y) != FALSE});
  return S_OK;
}
HRESULT FakeCloseThemeData(HANDLE) {
  ++themesClosed;
  return S_OK;
}
BOOL ProgramIsThemed() { return TRUE; }

class ListSheetTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }
  // The help handler and the theme bindings outlive a test, so they are put back for the next one.
  void TearDown() override {
    SetDialogHelpHandler(nullptr);
    SetThemeBinding(ThemeBinding());
    SetThemeBackgroundFunctions(ThemeBackgroundFunctions());
  }

  // Five pages, ids 10 to 50, added before the dialog has a window.
  void AddPages(TestSheetDialog& dialog) {
    for (int i = 0; i < 5; ++i) {
      // The sheet takes ownership; pages_ only points at them. Page i uses template 4101 + i and
      // id 10 * (i + 1), so pages_[2] is template 4103 with id 30.
      pages_[i] = new TestPage(4101 + i, 10 * (i + 1), &log_);
      dialog.AddPage(pages_[i]);
    }
  }
  static int ShownPage(TestSheetDialog& dialog) { return dialog.Sheet().current; }
  static int ListRow(TestSheetDialog& dialog) { return dialog.Sheet().pageList.GetCurSel(); }
  // The user moves down the page list with the keyboard.
  static void ChooseNextRow(TestSheetDialog& dialog) {
    dialog.Sheet().pageList.SetFocus();
    // A real key press makes the list send LBN_SELCHANGE, so the change goes through
    // CListSheet::OnCommand, which a direct SelectPage would bypass.
    dlgtest::PressKeyOn(dialog.Sheet().pageList.m_hWnd, Qt::Key_Down);
  }

  dlgtest::TestResources resources_{"sheet_dialogs.rc"};
  // Pages are given its address. The dialog is a local of the test body, so the pages are gone
  // before this log is.
  PageLog log_;
  std::array<TestPage*, 5> pages_{};
};

TEST_F(ListSheetTest, TheDialogFitsPageZeroAndPlacesPagesOverThePageArea) {
  TestSheetDialog dialog(false);
  AddPages(dialog);
  // Set before there is a window, so it is held in pendingTitle until OnInitDialog.
  dialog.SetTitle(u"Preferences");
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(ShownPage(dialog), 0);
  EXPECT_EQ(ListRow(dialog), 0);
  EXPECT_EQ(dialog.Sheet().PageCount(), 5);
  EXPECT_EQ(dlgtest::TextOf(dialog.m_hWnd), u"Preferences");
  EXPECT_EQ(dlgtest::TextOf(::GetDlgItem(dialog.Sheet().m_hWnd, CListSheet::kPageTitle)), u"General");
  EXPECT_TRUE(pages_[0]->IsWindowVisible());
  EXPECT_EQ(pages_[1]->m_hWnd, nullptr);  // made when first shown
  // The shown page lies above the sheet, not under it.
  bool sheetBelow = false;
  // GW_HWNDNEXT walks down the z-order, so the sheet is met only if it lies below the page.
  for (HWND w = pages_[0]->m_hWnd; w; w = ::GetWindow(w, GW_HWNDNEXT)) sheetBelow |= w == dialog.Sheet().m_hWnd;
  EXPECT_TRUE(sheetBelow);

  // The page sits over the sheet's page area, counting where the sheet is.
  RECT area{};
  ::GetWindowRect(::GetDlgItem(dialog.Sheet().m_hWnd, CListSheet::kPageArea), &area);
  const RECT page = dlgtest::WindowRect(pages_[0]->m_hWnd);
  EXPECT_EQ(page.left, area.left);
  EXPECT_EQ(page.top, area.top);
  const RECT place = dlgtest::ItemRect(dialog, CListSheetDialog::kSheetPlace);
  const RECT sheet = dlgtest::ClientRectOf(dialog.Sheet().m_hWnd);
  EXPECT_EQ(sheet.left, place.left);
  EXPECT_EQ(sheet.top, place.top);
  // The page area became page 0's size plus one; the dialog ends a button
  // height below the sheet, its buttons inside it.
  const SIZE designed = pages_[0]->GetTotalSize();
  // InitSheet asks for size.cx + 1 and Layout gives the page just that width, the sheet's less
  // marginX.
  EXPECT_EQ(dlgtest::Width(page), designed.cx + 1);
  const SIZE client = dlgtest::ClientSize(dialog);
  EXPECT_EQ(sheet.bottom + dlgtest::Height(dlgtest::ItemRect(dialog, IDCANCEL)), client.cy);
  EXPECT_LE(dlgtest::ItemRect(dialog, IDOK).bottom, client.cy);
  EXPECT_LE(dlgtest::ItemRect(dialog, CListSheetDialog::kExtraButton).right, client.cx);
}

TEST_F(ListSheetTest, PagesAreChosenByListAndById) {
  TestSheetDialog dialog(false);
  AddPages(dialog);
  ASSERT_TRUE(dialog.Open());
  ChooseNextRow(dialog);
  EXPECT_EQ(ShownPage(dialog), 1);
  EXPECT_TRUE(pages_[1]->IsWindowVisible());
  EXPECT_FALSE(pages_[0]->IsWindowVisible());
  EXPECT_EQ(dlgtest::TextOf(::GetDlgItem(dialog.Sheet().m_hWnd, CListSheet::kPageTitle)), u"Fonts");

  // Id 40 belongs to the fourth page, row 3; the list has to follow although nobody touched it.
  dialog.SelectPageById(40);
  EXPECT_EQ(ShownPage(dialog), 3);
  EXPECT_EQ(ListRow(dialog), 3);
  dialog.SelectPageById(999);  // no such page: page 0
  EXPECT_EQ(ShownPage(dialog), 0);
  EXPECT_EQ(dialog.GetCurrentPage(), pages_[0]);
}

TEST_F(ListSheetTest, ARefusedPageKeepsThePreviousOneShownAndTheListOnIt) {
  TestSheetDialog dialog(true);
  AddPages(dialog);
  // The page's window is made before CanActivate is asked, and destroyed again after the refusal
  // because the dialog was built with true.
  pages_[1]->canActivate = false;
  ASSERT_TRUE(dialog.Open());
  ChooseNextRow(dialog);
  EXPECT_EQ(ShownPage(dialog), 0);
  EXPECT_EQ(ListRow(dialog), 0);
  EXPECT_TRUE(pages_[0]->IsWindowVisible());
  EXPECT_EQ(pages_[1]->m_hWnd, nullptr);  // destroyed again with destroyHiddenPages

  // A page that will not let go keeps its row too.
  pages_[0]->refuseLeave = true;
  dialog.Sheet().pageList.SetFocus();
  // End moves the list to the last row first; SelectPage then returns 0 and OnCommand sets the row
  // back to current.
  dlgtest::PressKeyOn(dialog.Sheet().pageList.m_hWnd, Qt::Key_End);
  EXPECT_EQ(ShownPage(dialog), 0);
  EXPECT_EQ(ListRow(dialog), 0);
}

TEST_F(ListSheetTest, HiddenPagesKeepTheirStateUnlessDestroyed) {
  for (const bool destroy : {false, true}) {
    PageLog log;
    TestSheetDialog dialog(destroy);
    auto* first = new TestPage(4101, 10, &log);
    auto* second = new TestPage(4102, 20, &log);
    dialog.AddPage(first);
    dialog.AddPage(second);
    ASSERT_TRUE(dialog.Open());
    ::SetWindowTextW(first->Edit(), u"typed");
    dialog.Sheet().SelectPage(1);
    dialog.Sheet().SelectPage(0);
    // With destroy on, InitSheet makes the first page, leaving it destroys the window and coming
    // back makes it again: two inits. Otherwise the one window is only hidden.
    EXPECT_EQ(first->inits, destroy ? 2 : 1) << destroy;
    // Leaving the page stored what was typed; a page made again shows it.
    EXPECT_EQ(first->value, CString(u"typed"));
    EXPECT_EQ(dlgtest::TextOf(first->Edit()), u"typed") << destroy;
    dialog.DestroyWindow();
    EXPECT_EQ(log.destroyed, (std::vector<int>{20, 10}));  // last entry first
  }
}

TEST_F(ListSheetTest, OKRefusedOnPageThreeStaysThereAndAsksNoFurther) {
  TestSheetDialog dialog(false);
  AddPages(dialog);
  pages_[2]->refuseApply = true;
  ASSERT_TRUE(dialog.Open());
  // Apply skips pages without a window, so each page has to be shown once to be asked.
  for (int i = 1; i < 5; ++i) dialog.Sheet().SelectPage(i);  // every page made
  dialog.Sheet().SelectPage(0);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(pl::DialogEnded(dialog.m_hWnd));
  // Ids 40 and 50 are missing because Apply returns at the first refusal, after SelectPage(2) has
  // brought that page up.
  EXPECT_EQ(log_.applied, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(ShownPage(dialog), 2);
  EXPECT_EQ(ListRow(dialog), 2);

  pages_[2]->refuseApply = false;
  // Cleared, so that the five entries below come from the second OK alone; pages applied before
  // are applied again.
  log_.applied.clear();
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  INT_PTR result = 0;
  EXPECT_TRUE(pl::DialogEnded(dialog.m_hWnd, &result));
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(log_.applied.size(), 5u);
}

TEST_F(ListSheetTest, HelpGoesOutAsThePageIdAboveTheSheetBase) {
  std::vector<std::pair<DWORD, UINT>> asked;
  SetDialogHelpHandler([&](DWORD data, UINT command) { asked.emplace_back(data, command); });
  TestSheetDialog dialog(false);
  AddPages(dialog);
  ASSERT_TRUE(dialog.Open());
  dialog.SelectPageById(30);
  // Two ways to the same help: the help message to the dialog and the help command inside the
  // sheet, which needs a non-zero notification code to be passed on. Both end in ShowPageHelp and
  // ask for 0x20000 + 30 = 0x2001E.
  dialog.SendMessage(kCommandHelpMessage, 0, 0);
  dialog.Sheet().SendMessage(WM_COMMAND, MAKEWPARAM(kHelpCommandId, 1), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].first, 30u + 0x20000u);
  EXPECT_EQ(asked[0].second, kHelpContextCommand);
  EXPECT_EQ(asked[1].first, 30u + 0x20000u);
}

TEST_F(ListSheetTest, KeysInsideAPageActOnTheDialog) {
  TestSheetDialog dialog(false);
  AddPages(dialog);
  ASSERT_TRUE(dialog.Open());
  const HWND edit = pages_[0]->Edit();
  ::SetWindowTextW(edit, u"copy me");
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  dlgtest::PressKeyOn(edit, Qt::Key_C, true);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));
  EXPECT_FALSE(pl::DialogEnded(dialog.m_hWnd));  // Ctrl+C's character does not cancel

  // Ctrl+Tab on a page goes to the dialog's page list.
  ::SetFocus(edit);
  // CListPage names the list window in ctrlTabFocus, which it finds because the page's host is a
  // CListSheetDialog.
  dlgtest::PressKeyOn(edit, Qt::Key_Tab, true);
  EXPECT_EQ(::GetFocus(), dialog.PageListWindow());

  ::SetFocus(edit);
  // The page's command target is the dialog, so Escape cancels that and not the page. Only page 10
  // was ever made, so it alone is told.
  dlgtest::PressKeyOn(edit, Qt::Key_Escape);
  INT_PTR result = 0;
  EXPECT_TRUE(pl::DialogEnded(dialog.m_hWnd, &result));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(log_.cancelled, (std::vector<int>{10}));  // every page made is told
}

TEST_F(ListSheetTest, ThemedPagesAndSheetsDrawTheirPartAndLeaveControlsTransparent) {
  SetThemeBinding(ThemeBinding{&ProgramIsThemed, true});
  SetThemeBackgroundFunctions(ThemeBackgroundFunctions{&FakeDrawThemeBackground, &FakeCloseThemeData});
  themeDrawings.clear();
  themesClosed = 0;
  // Made-up handles: the fakes only record or count them, and their values tell page from sheet.
  HANDLE pageTheme = reinterpret_cast<HANDLE>(0x51);
  HANDLE sheetTheme = reinterpret_cast<HANDLE>(0x52);
  {
    TestSheetDialog dialog(false);
    AddPages(dialog);
    ASSERT_TRUE(dialog.Open());
    pages_[0]->SetThemeBackground(pageTheme, 7);
    const HDC pageDC = ::GetDC(pages_[0]->m_hWnd);
    pages_[0]->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pageDC), 0);
    ::ReleaseDC(pages_[0]->m_hWnd, pageDC);
    ASSERT_EQ(themeDrawings.size(), 1u);
    const SIZE page = dlgtest::ClientSize(pages_[0]->m_hWnd);
    EXPECT_EQ(themeDrawings[0].part, 7);
    EXPECT_EQ(themeDrawings[0].rect, (RECT{0, 0, page.cx, page.cy}));
    // The page insets the clip by 4 on each side while the drawing rectangle stays the full client
    // area.
    EXPECT_EQ(themeDrawings[0].clip, (RECT{4, 4, page.cx - 4, page.cy - 4}));

    // The sheet draws around the page list and the shown page.
    CListSheet& sheet = dialog.Sheet();
    sheet.theme = sheetTheme;
    sheet.themePart = 3;
    const RECT list = dlgtest::ClientRectOf(sheet.pageList.m_hWnd);
    // Five pixels inside the list must be clipped away; two pixels inside the title must stay
    // drawable.
    coveredPoint = {list.left + 5, list.top + 5};
    const RECT title = dlgtest::ItemRect(sheet.m_hWnd, CListSheet::kPageTitle);
    freePoint = {title.left + 2, title.top + 2};
    const HDC sheetDC = ::GetDC(sheet.m_hWnd);
    sheet.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(sheetDC), 0);
    const LRESULT brush =
        sheet.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(sheetDC),
                          reinterpret_cast<LPARAM>(::GetDlgItem(sheet.m_hWnd, CListSheet::kPageTitle)));
    ::ReleaseDC(sheet.m_hWnd, sheetDC);
    ASSERT_EQ(themeDrawings.size(), 2u);
    EXPECT_EQ(themeDrawings[1].theme, sheetTheme);
    EXPECT_EQ(themeDrawings[1].part, 3);
    EXPECT_FALSE(themeDrawings[1].clipped);
    EXPECT_FALSE(themeDrawings[1].coveredVisible);
    EXPECT_TRUE(themeDrawings[1].freeVisible);
    // A themed sheet answers with the hollow brush, so that the background drawn behind the static
    // shows through.
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH)));

    // Without the theme library's functions the face colour fills instead.
    SetThemeBackgroundFunctions(ThemeBackgroundFunctions{nullptr, &FakeCloseThemeData});
    const HDC again = ::GetDC(sheet.m_hWnd);
    sheet.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(again), 0);
    ::ReleaseDC(sheet.m_hWnd, again);
    // Still two: with no draw function the sheet does not count as themed, EraseThemed returns
    // false and the plain fill runs.
    EXPECT_EQ(themeDrawings.size(), 2u);
  }
  // The dialog went out of scope just above. The page's handle is not closed, which is why the
  // count is one, not two.
  EXPECT_EQ(themesClosed, 1);  // the sheet closes its theme
}

TEST_F(ListSheetTest, TheButtonRowCollapses) {
  TestSheetDialog dialog(false);
  AddPages(dialog);
  ASSERT_TRUE(dialog.Open());
  // Both places are taken first because the collapse moves Cancel away from the one OK must end
  // on.
  const RECT extra = dlgtest::ItemRect(dialog, CListSheetDialog::kExtraButton);
  const RECT cancel = dlgtest::ItemRect(dialog, IDCANCEL);
  dialog.CollapseButtonRow();
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, CListSheetDialog::kExtraButton)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CListSheetDialog::kExtraButton)));
  EXPECT_EQ(dlgtest::ItemRect(dialog, IDCANCEL), extra);
  EXPECT_EQ(dlgtest::ItemRect(dialog, IDOK), cancel);
}

}  // namespace

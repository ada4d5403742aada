// The common property sheet as a driver's sheet function fills it: pages of
// the driver's templates run by its dialog procedures, the result a page
// sets reaching the function, and the failures of a function that starts
// nothing or adds no page.
#include "platform/dlg/common_property_sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/dlg/property_sheet.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/input/activation.h"

namespace {

constexpr char kDriverScript[] =
    "400 DIALOGEX 0, 0, 160, 60\nSTYLE WS_CHILD | WS_CAPTION\nCAPTION \"Driver Page\"\n"
    "FONT 8, \"Quillory Test Font\"\nBEGIN\n  EDITTEXT 401, 7, 7, 100, 14\nEND\n";

// What the driver's function and page saw, and what it is to do.
struct DriverRun {
  HINSTANCE module = nullptr;
  // False makes INIT succeed without a page, which is a different case from INIT refusing to
  // start.
  bool addPage = true;
  bool refuseApply = false;
  std::vector<WORD> reasons;
  LPARAM initParameter = 0;
  HANDLE addedPage = nullptr;
  HANDLE resultPage = nullptr;
  // Neither CPSUI_CANCEL (0) nor CPSUI_OK (1), so a result that never arrives can't pass for
  // either.
  LRESULT result = -1;
  std::u16string typed;
  // Refreshed on every call of DriverSheets; the page procedure reaches pfnComPropSheet through
  // it, so it is for use only while the sheet runs.
  PROPSHEETUI_INFO* info = nullptr;
};
DriverRun* g_run = nullptr;

INT_PTR CALLBACK DriverPage(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The page's parameter is the driver's own, inside the page it gave.
    EXPECT_EQ(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam, 77);
    SetDlgItemTextW(page, 401, u"start");
    return TRUE;
  }
  // The WM_NOTIFY test must come first: lParam points to an NMHDR only for that message.
  if (message != WM_NOTIFY || static_cast<int>(reinterpret_cast<const NMHDR*>(lParam)->code) != PSN_APPLY) return FALSE;
  // Recorded before the refusal check, so a refused apply stores the text too and the next one
  // overwrites it.
  g_run->typed = dlgtest::TextOf(GetDlgItem(page, 401));
  if (g_run->refuseApply) {
    // TRUE only says the message was handled; the answer itself travels in DWLP_MSGRESULT. Leaving
    // here skips CPSFUNC_SET_RESULT, so a refused attempt adds no SET_RESULT to the recorded
    // reasons.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
    return TRUE;
  }
  g_run->info->pfnComPropSheet(g_run->info->hComPropSheet, CPSFUNC_SET_RESULT,
                               reinterpret_cast<LPARAM>(g_run->addedPage), CPSUI_OK);
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
  return TRUE;
}

LONG DriverSheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  g_run->reasons.push_back(info->Reason);
  g_run->info = info;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      g_run->initParameter = info->lParamInit;
      if (!g_run->addPage) return 1;
      // A local that ends with this block, so its address must not be kept. The number 400 matches
      // the dialog in kDriverScript, and 77 is what DriverPage checks at WM_INITDIALOG.
      const PROPSHEETPAGEW page{sizeof page, 0, g_run->module, MAKEINTRESOURCEW(400), &DriverPage, 77};
      g_run->addedPage = reinterpret_cast<HANDLE>(
          info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0));
      return g_run->addedPage ? 1 : -1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
      header->Flags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
      header->pTitle = u"Test Printer";
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(parameter);
      g_run->resultPage = result->hSetResult;
      g_run->result = result->Result;
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    default: return 1;
  }
}

class CommonPropertySheetTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the next line loads it.
    std::ofstream(scratch_ / "driver.rc") << kDriverScript;
    run_.module = pl::LoadResourceLibrary(pl::FromUtf8(scratch_ / "driver.rc").c_str());
    ASSERT_NE(run_.module, nullptr);
    g_run = &run_;
  }
  void TearDown() override {
    // The automation callbacks capture locals of the test by reference, so none may stay installed
    // after the test body ends.
    pl::SetDialogAutomation(nullptr);
    g_run = nullptr;
  }

  pl::ScratchFolder scratch_{"common-property-sheet"};
  DriverRun run_;
};

TEST_F(CommonPropertySheetTest, OkAppliesTheDriversPageAndPassesItsResultOn) {
  std::u16string title;
  bool noApply = false, refusedStayedOpen = false;
  pl::SetDialogAutomation([&](HWND sheet) {
    title = dlgtest::TextOf(sheet);
    noApply = GetDlgItem(sheet, ID_APPLY_NOW) == nullptr;
    HWND page = nullptr;
    // A lambda converts to the plain callback only without captures, so the address of page
    // travels as the LPARAM. The page is recognised by its child 401, and FALSE stops the search
    // there.
    EnumChildWindows(
        sheet,
        [](HWND child, LPARAM out) -> BOOL {
          if (!GetDlgItem(child, 401)) return TRUE;
          *reinterpret_cast<HWND*>(out) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&page));
    ASSERT_NE(page, nullptr);
    // Replaces the "start" set at WM_INITDIALOG, so finding "typed" later proves that apply read
    // the control's current text.
    SetDlgItemTextW(page, 401, u"typed");
    // A page that refuses keeps the sheet open; then it takes the values.
    run_.refuseApply = true;
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
    // SendMessageW returns only after the press is handled, so the sheet's state can be read at
    // once.
    refusedStayedOpen = !pl::DialogEnded(sheet);
    run_.refuseApply = false;
    SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  // 99 is no valid result, so it would show if the call left the variable unwritten.
  DWORD result = 99;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &DriverSheets, 1234, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  EXPECT_EQ(title, u"Test Printer Properties");
  EXPECT_TRUE(noApply);
  EXPECT_TRUE(refusedStayedOpen);
  EXPECT_EQ(run_.typed, u"typed");
  EXPECT_EQ(run_.initParameter, 1234);
  EXPECT_EQ(run_.resultPage, run_.addedPage);
  EXPECT_EQ(run_.result, CPSUI_OK);
  EXPECT_EQ(run_.reasons, (std::vector<WORD>{PROPSHEETUI_REASON_INIT, PROPSHEETUI_REASON_GET_INFO_HEADER,
                                             PROPSHEETUI_REASON_SET_RESULT, PROPSHEETUI_REASON_DESTROY}));
}

TEST_F(CommonPropertySheetTest, CancelAnswersCancelWhateverWasSet) {
  pl::SetDialogAutomation([](HWND sheet) { SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0); });
  DWORD result = 99;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &DriverSheets, 0, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_EQ(run_.reasons.back(), PROPSHEETUI_REASON_DESTROY);
}

TEST_F(CommonPropertySheetTest, AFunctionThatAddsNoPageShowsNoSheet) {
  bool shown = false;
  pl::SetDialogAutomation([&](HWND sheet) {
    // Cancels a sheet that appears against expectation, so that the test fails on shown instead of
    // waiting in a modal dialog.
    shown = true;
    SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  run_.addPage = false;
  DWORD result = 99;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, &DriverSheets, 0, &result), ERR_CPSUI_NO_PROPSHEETPAGE);
  EXPECT_FALSE(shown);
  // The failure still writes the result: 99 becomes 0.
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  // Started, so it is told the sheet is gone.
  EXPECT_EQ(run_.reasons.back(), PROPSHEETUI_REASON_DESTROY);
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
}

}  // namespace

/*
 * Checks the markup error log dialog in both modes, against the real template in the resource
 * library. The fixture points the resource handle at that library and counts beeps through a hook,
 * then undoes both. Modal runs are driven by an automation callback, since DoModal does not return
 * until the dialog closes; the modeless one is found by its window title after a broken page has
 * been opened.
 */
#include "shell/dialogs/html_error_log_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/source/parser_error_log.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_ops.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_beep.h"

namespace {

class HTMLErrorLogDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Saved before the assertion below can fail, because TearDown runs even then and restores this
    // handle.
    previous_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string libraryPath(path, length);
    // Keeps the folder with its trailing backslash: for C:\bin\t.exe the last backslash is at
    // index 6, so the first 7 characters stay.
    libraryPath = libraryPath.substr(0, libraryPath.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    const HINSTANCE library = pl::LoadResourceLibrary(libraryPath.c_str());
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
    pl::SetMessageBeepHook([this](UINT) { ++beeps_; });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is.
    pl::SetMessageBeepHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    SetParserErrorLogShower(nullptr);
    AfxSetResourceHandle(previous_);
  }

  static RECT ClientRectOf(HWND dialog, int id) {
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    ScreenToClient(dialog, reinterpret_cast<POINT*>(&rect.left));
    ScreenToClient(dialog, reinterpret_cast<POINT*>(&rect.right));
    return rect;
  }

  HINSTANCE previous_ = nullptr;
  int beeps_ = 0;
};

TEST_F(HTMLErrorLogDialogTest, ModalShowsTheLogWithBothButtonsAndEndsWithOK) {
  std::u16string shown;
  bool cancelVisible = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    shown = dlgtest::TextOf(GetDlgItem(dialog, CorvelDialogHTMLErrorLog::kLogId));
    cancelVisible = IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) != FALSE;
    // Sending the click from inside the callback ends the modal loop, so DoModal can return.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CorvelDialogHTMLErrorLog dialog(u"Line 2: first\r\nLine 5: second\r\n", nullptr, FALSE);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown, u"Line 2: first\r\nLine 5: second\r\n");
  EXPECT_TRUE(cancelVisible);
  EXPECT_EQ(beeps_, 1);
}

// Opening a page with markup errors leaves a modeless log up: OK stands
// where Cancel was, Cancel is hidden, and closing it frees it.
TEST_F(HTMLErrorLogDialogTest, OpeningABrokenPageLeavesAModelessLogThatFreesItself) {
  SetParserErrorLogShower(ShowHTMLErrorLogForDocument);
  const std::string folder = ::testing::TempDir();
  const std::string file = folder + "/broken-log-page.html";
  FILE* out = fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  fputs("<html><body>\n<p>text\n<!-- never closed\n</body></html>", out);
  fclose(out);

  CorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(CString(pl::FromUtf8(file).c_str())));
  const HWND log = FindWindowW(nullptr, u"HTML Errors");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(beeps_, 1);
  const std::u16string text = dlgtest::TextOf(GetDlgItem(log, CorvelDialogHTMLErrorLog::kLogId));
  EXPECT_EQ(text.rfind(u"Line 4: ", 0), 0u) << pl::ToUtf8(text);  // where the parser stood
  EXPECT_NE(text.find(u"never closed"), std::u16string::npos);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(log, IDCANCEL)));
  const RECT ok = ClientRectOf(log, IDOK);
  const RECT cancel = ClientRectOf(log, IDCANCEL);
  EXPECT_EQ(ok.left, cancel.left);
  EXPECT_EQ(ok.top, cancel.top);
  EXPECT_EQ(ok.right, cancel.right);
  // Gives the posted bring-to-top message a chance to arrive while the window still exists.
  dlgtest::Pump(log);
  // The click is sent, so the window is already destroyed when the call returns.
  SendMessageW(log, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindow(log));
  remove(file.c_str());
}

// Asked whether to take new markup with problems, the log is modal and
// answers with the button that closed it.
TEST_F(HTMLErrorLogDialogTest, TheModalLogAnswersWithTheButtonThatClosedIt) {
  for (const int button : {IDOK, IDCANCEL}) {
    pl::SetDialogAutomation(
        [button](HWND dialog) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
    CorvelDoc doc;
    EXPECT_EQ(ShowHTMLErrorLogForDocument(doc, u"Line 1: problem\r\n", true), button);
  }
}

}  // namespace

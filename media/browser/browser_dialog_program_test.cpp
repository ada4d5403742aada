// The browser dialog in the running program: the link dialog's browse
// button opens it with the shipped script toolbars over its own browser, the
// page browsed on a loopback server is chosen with OK, and the link takes its
// address.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/links/link_web_view.h"
#include "engine/model/runs/run.h"
#include "media/browser/browser_dialog.h"
#include "platform/net/loopback_http_server.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace browser_dialog_program_test {

// The test finds the toolbars among the dialog's children by these two numbers, so they must stay
// equal to the control ids the dialog gives them.
constexpr int kNavigationToolbarId = 59425;
constexpr int kAddressToolbarId = 59426;

class BrowserDialogProgramTest : public RunningProgramTest {
 protected:
  static std::string Caption(HWND window) {
    CString text;
    CWnd::FromHandle(window)->GetWindowText(text);
    return pl::ToUtf8(text.View());
  }
  std::string PageAddress() const { return "http://127.0.0.1:" + std::to_string(server_.port()) + "/picked.htm"; }

  // The handler ignores the request, so any path gets the same titled page. The port is known only
  // at run time, which is why PageAddress() reads it from the server.
  pl::LoopbackHttpServer server_{[](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>Picked page</title></head><body><p>picked</p></body></html>";
    return response;
  }};
};

TEST_F(BrowserDialogProgramTest, TheLinkDialogsBrowseButtonTakesTheBrowsedPage) {
  ASSERT_TRUE(OpenPage("browse.html", "<html><head><title>t</title></head><body><p>say hello now</p></body></html>"));
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  ::Run* text = view->GetCorvelDocument()->GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  ASSERT_TRUE(text && text->IsText());
  // Offset 6 in "say hello now" lies inside "hello", between its "e" and its first "l". Nothing is
  // selected, yet the link is expected around that whole word.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 6}));

  TLBrowser* const scriptBrowserBefore = GetJSCurrentBrowser();
  bool browsed = false, toolbars = false;
  std::string chosenCaption, addressBox;
  // One callback serves both dialogs and is entered again while it is still running: the click on
  // browse in the link dialog opens the browser dialog, whose own call finishes before that click
  // returns. The dynamic casts tell the two apart.
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* browser = dynamic_cast<BrowserDialog*>(dialog)) {
      browsed = true;
      toolbars = ::GetDlgItem(window, kNavigationToolbarId) && ::GetDlgItem(window, kAddressToolbarId) &&
                 browser->AddressCombo() != nullptr && GetJSCurrentBrowser() == browser->Browser();
      browser->Browser()->Navigate(CString(pl::FromUtf8(PageAddress())), 0);
      // Both conditions are awaited so that OK is sent only for a page that has its title in the
      // caption and has finished loading.
      WaitFor([&] { return Caption(window).ends_with(" - Picked page") && !browser->Browser()->IsBusy(); }, pumping_);
      chosenCaption = Caption(window);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    auto* link = dynamic_cast<InsertLinkDialog*>(dialog);
    if (!link) return;
    ::SendMessageW(::GetDlgItem(window, InsertLinkDialog::kModeBarId), WM_COMMAND, ModeButtonBar::kFirstModeId + 2, 0);
    // The page view can have several child windows. The loop goes through the siblings until one
    // contains the browse button and ends at null if none does, which the assertion then reports.
    HWND page = ::GetWindow(::GetDlgItem(window, InsertLinkDialog::kPageViewId), GW_CHILD);
    while (page && !::GetDlgItem(page, CZLinkWebAddressView::kBrowse)) page = ::GetWindow(page, GW_HWNDNEXT);
    ASSERT_NE(page, nullptr);
    HWND browse = ::GetDlgItem(page, CZLinkWebAddressView::kBrowse);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(CZLinkWebAddressView::kBrowse, BN_CLICKED),
                   reinterpret_cast<LPARAM>(browse));
    // SendMessage returns only after the click has been handled, so by now the browser dialog has
    // closed and the box holds what it handed back.
    CString box;
    CWnd::FromHandle(::GetDlgItem(page, CZLinkWebAddressView::kAddressBox))->GetWindowText(box);
    addressBox = pl::ToUtf8(box.View());
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  SetJSCurrentDocument(view->GetCorvelDocument());
  CString result;
  // Both dialogs run inside this call, so the automation has to be installed before it.
  EXPECT_EQ(JSEvaluateInDocument(nullptr, view->GetCorvelDocument(), u"tl.doMenuCommand('TLMenu_Insert_Hyperlink')",
                                 u"menu.js", CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
            0)
      << pl::ToUtf8(result.View());
  // The callback captures locals of this test by reference and must be removed before they go out
  // of scope.
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();

  EXPECT_TRUE(browsed) << messages_;
  EXPECT_TRUE(toolbars);
  EXPECT_TRUE(chosenCaption.ends_with(" - Picked page")) << chosenCaption;
  EXPECT_EQ(addressBox, PageAddress());
  CString source;
  ASSERT_TRUE(view->GetCorvelDocument()->WriteSource(source));
  EXPECT_NE(pl::ToUtf8(source.View()).find("<a href=\"" + PageAddress() + "\">hello</a>"), std::string::npos)
      << pl::ToUtf8(source.View());
  // The dialog put its own browser in this place while it was open, so this shows that closing it
  // restored the earlier one.
  EXPECT_EQ(GetJSCurrentBrowser(), scriptBrowserBefore) << "the script layer's browser is the one it had before";
}

}  // namespace browser_dialog_program_test

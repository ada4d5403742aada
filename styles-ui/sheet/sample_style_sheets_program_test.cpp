// The attach style sheet dialog's sample sheets link in the running
// program: a shipped sample is copied into the page's site, under "CSS",
// and linked to the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/panel/style_palette.h"
#include "styles-ui/panel/style_rule_tree.h"
#include "templates/newdocs/sample_style_sheets_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace sample_style_sheets_program_test {

namespace fs = std::filesystem;

// Opens a page of a copied site with the styles panel showing, so each test starts at the panel's
// attach button. The site is a copy because the tests add files to it and link them to the page.
class SampleStyleSheetsProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(PagePath("site"));
    fs::copy_file(pl::SourceDir() + "/samples/site/index.html", PagePath("site/index.html"));
    fs::copy(pl::SourceDir() + "/samples/site/css", PagePath("site/css"), fs::copy_options::recursive);
    CSiteInfo site;
    site.m_SiteName = u"Bakery";
    site.m_LocalDirectory = CString(pl::FromNative(PagePath("site"))) + u"\\";
    // The page is opened only after its site is registered, so that the site is known when the
    // sample sheets dialog proposes a folder in it.
    CSites::Get().Add(std::move(site));
    auto* frame = app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(PagePath("site/index.html"))), u"HTML",
                                                        true, false);
    ASSERT_NE(frame, nullptr) << messages_;
    frame_ = frame;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    doc_ = GetActiveCorvelView()->GetCorvelDocument();
    // The menu command below is run as script, so the script side is told first which document is
    // current.
    SetJSCurrentDocument(doc_);
    CString result;
    ASSERT_EQ(JSEvaluateInDocument(nullptr, doc_, u"tl.doMenuCommand('TLMenu_Window_CSSStyles')", u"styles.js",
                                   CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    // The panel is fetched only after the menu command has run and the messages have settled,
    // since that command is what shows it.
    panel_ = GetStylePaletteView();
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    // The site list is shared by the whole run, so the test's site is taken out again.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }
  std::string Written() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  // The attach dialog opens the sample sheets, and is cancelled when the
  // sample sheets are.
  void ThroughSampleSheets(const std::function<void(HWND)>& steps) {
    // Called once for the attach dialog and again for the sample sheets dialog that its link
    // opens. The destination box, which only the second has, tells them apart and hands that one
    // to the test's steps.
    pl::SetDialogAutomation([steps](HWND dialog) {
      if (::GetDlgItem(dialog, SampleStyleSheetsDlg::kDestination)) return steps(dialog);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(StyleAddImportDialog::kSampleSheetsLink, STN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, StyleAddImportDialog::kSampleSheetsLink)));
      // The link's message was sent, not posted, so the sample sheets dialog is over by now. The
      // attach dialog may have ended with it, which is checked before its Cancel is pressed.
      if (::IsWindow(dialog) && !pl::DialogEnded(dialog))
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    // With a linked sheet selected the new sheet would be imported into it.
    panel_->Tree()->SelectRule(nullptr, 0, false);
    panel_->SendMessage(WM_COMMAND, MAKEWPARAM(kStyleAttachButton, 0), 0);
    PumpUntilIdle();
  }

  CorvelDoc* doc_ = nullptr;
  CorvelFrame* frame_ = nullptr;
  StylePaletteView* panel_ = nullptr;
};

TEST_F(SampleStyleSheetsProgramTest, TheSampleSheetsLinkCopiesASampleIntoTheSiteAndAttachesIt) {
  std::u16string proposed;
  ThroughSampleSheets([&](HWND dialog) {
    // The proposed path is read before OK is pressed, while the dialog still holds it.
    proposed = dlgtest::TextOf(::GetDlgItem(dialog, SampleStyleSheetsDlg::kDestination));
    ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(proposed, std::u16string((CString(pl::FromNative(PagePath("site"))) + u"\\CSS\\bold.css").View()))
      << "the first shipped sample by name, into the site's CSS folder";
  // Folder names are matched without case: the site's own "css" folder.
  EXPECT_EQ(pl::ReadFileBytes(PagePath("site/css/bold.css")),
            pl::ReadFileBytes(pl::SourceDir() + "/config/BuiltIn/CSS/bold.css"));
  // The link is relative to the page and keeps the "CSS" of the proposed path, although the folder
  // on the disk is written "css".
  EXPECT_NE(Written().find("href=\"CSS/bold.css\""), std::string::npos) << Written() << messages_;
}

TEST_F(SampleStyleSheetsProgramTest, CancelAfterAPreviewGivesThePageBackItsSheetsAndViewMode) {
  // The source is taken before anything changes, so that the whole page can be compared after the
  // cancel.
  const std::string before = Written();
  // Mode 1 differs from the 0 that the preview switches to, so a mode that is not put back would
  // show.
  frame_->SetViewMode(1, true);
  // Starts as -1, so the check below fails if the steps never ran.
  int previewMode = -1;
  ThroughSampleSheets([&](HWND dialog) {
    ::SendMessageW(::GetDlgItem(dialog, SampleStyleSheetsDlg::kPreviewButton), BM_CLICK, 0, 0);
    // Read while the dialog is still open, because Cancel puts the old view mode and sheets back.
    previewMode = frame_->GetViewMode();
    EXPECT_NE(Written().find("bold.css"), std::string::npos) << "the preview links the sample";
    ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(previewMode, 0) << "the preview shows the design view";
  EXPECT_EQ(frame_->GetViewMode(), 1);
  EXPECT_EQ(Written(), before);
  // Equal source is not enough: the preview's link must not leave the page marked as changed
  // either.
  EXPECT_FALSE(doc_->IsModified());
}

}  // namespace sample_style_sheets_program_test

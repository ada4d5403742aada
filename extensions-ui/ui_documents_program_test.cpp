// Configuration UI files in a program run: the editor's save reaches the
// loaded UI document of the file, and the insert bar's reload refreshes
// them all.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "extensions-ui/js_mfc_doc.h"
#include "extensions-ui/ui_documents.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "testing/running_program.h"

namespace {

// Runs the program with a shared configuration folder and holds UI documents of its own beside the
// ones the program opens.
class UIDocumentsProgramTest : public RunningProgramTest {
 protected:
  // A file written now with a time in the past, so that the next write
  // moves its time.
  CString WriteOldUIFile(const std::string& relative, const std::string& title) {
    const std::string native =
        WriteShared(relative, "<html><head><title>" + title + "</title></head><body></body></html>");
    // Thirty seconds is far more than the coarsest usual file time step, so a rewrite in the same
    // second still gives a different time.
    std::filesystem::last_write_time(native, std::filesystem::last_write_time(native) - std::chrono::seconds(30));
    return CString(pl::FromUtf8(native));
  }
};

// The file changes on disk first, then the editor opens and saves it; the UI document opened
// earlier has to follow without being told directly.
TEST_F(UIDocumentsProgramTest, SavingAConfigurationFileInTheEditorReloadsItsUIDocument) {
  WriteOldUIFile("Commands/Saved Panel.htm", "Before");
  const CString path = Shared(u"Commands\\Saved Panel.htm");
  std::unique_ptr<JSMfcDoc> ui(NewJSMfcDoc());
  ASSERT_TRUE(ui->Open(path)) << pl::ToUtf8(ui->GetOpenErrorText().View());
  ASSERT_EQ(pl::ToUtf8(ui->GetTitleText().View()), "Before");

  WriteShared("Commands/Saved Panel.htm", "<html><head><title>After</title></head><body></body></html>");
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(path, u"HTML", true, false));
  ASSERT_NE(frame, nullptr) << messages_;
  PumpUntilIdle();
  CorvelDoc* page = frame->DocumentViewDocument();
  ASSERT_NE(page, nullptr);
  // The page has to be a second document of the same file, since a document is not reloaded by its
  // own save.
  ASSERT_NE(page, static_cast<CorvelDoc*>(ui.get()));
  ASSERT_EQ(page->GetPathName().CompareNoCase(path), 0) << pl::ToUtf8(page->GetPathName().View());
  // Marked without an edit, so the text written is still the "After" the page was opened with.
  page->SetModifiedFlag(TRUE);
  ASSERT_TRUE(page->DoFileSave()) << messages_;
  // The reload may wait for a running script to end, so the title is read after the program has
  // gone idle.
  PumpUntilIdle();
  EXPECT_EQ(pl::ToUtf8(ui->GetTitleText().View()), "After") << messages_;
  ui->OnCloseDocument();
}

// Nothing is saved in the editor here: the file is rewritten behind the program's back, and the
// reload call alone has to bring the new title. It is read with no pumping in between, so the
// reload must have run inside the call.
TEST_F(UIDocumentsProgramTest, TheInsertBarsReloadRefreshesEveryUIDocument) {
  WriteOldUIFile("Objects/Refreshed.htm", "Old");
  const CString path = Shared(u"Objects\\Refreshed.htm");
  std::unique_ptr<JSMfcDoc> ui(NewJSMfcDoc());
  ASSERT_TRUE(ui->Open(path));
  WriteShared("Objects/Refreshed.htm", "<html><head><title>New</title></head><body></body></html>");
  ASSERT_NE(GetPodPanelServices().reloadExtensionDialogs, nullptr);
  GetPodPanelServices().reloadExtensionDialogs();
  EXPECT_TRUE(ui->IsReloadRequested());
  EXPECT_EQ(pl::ToUtf8(ui->GetTitleText().View()), "New");
  ui->OnCloseDocument();
}

}  // namespace

// The revert dialog on a real window over sites on a folder and on a
// loopback FTP server: which files the server and the local folder hold
// while copies are previewed, after Cancel and after Revert.
#include "workflow/dialogs/revert_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SiteManager/workflow/workflow_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

namespace fs = std::filesystem;

// Sends the WM_COMMAND a real button sends to its parent, with the control's handle in lParam. The
// click may close the dialog, so messages are pumped just while it is still running.
void Click(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
}

// Selects through the list's own message: stateMask names the bits to change and state gives their
// new values, here selected and focused together. Pumping afterwards lets the dialog act on the
// new row before the test looks at the result.
void SelectRow(HWND dialog, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(GetDlgItem(dialog, RevertDialog::kVersionList), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
  dlgtest::Pump(dialog);
}

class RevertDialogTest : public WorkflowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Gives each test a live page and two older copies of it, numbered 0001 and 0002, with three
  // different texts, so a check on content shows which file ended up where. The string files go
  // into the shared folder before LoadStringTables reads them.
  void SetUp() override {
    WorkflowTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    for (const char* file : {"page_revert.xml", "sites.xml"})
      WriteShared(std::string("Strings/") + file,
                  pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/" + std::string(file)));
    UseResourceLibrary();
    LoadStringTables();
    server_ = &AddSite(GetParam());
    server_->WriteServer("p.htm", "<p>now</p>");
    server_->WriteServer("_baks/p.htm.0001.aaaa.bak", "<p>first</p>");
    server_->WriteServer("_baks/p.htm.0002.bbbb.bak", "<p>second</p>");
    page_ = server_->Web("p.htm");
  }
  void TearDown() override {
    // The automation lambdas capture locals of the test body by reference, and those are gone by
    // now, so the hook is cleared before the rest is taken down.
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    WorkflowTest::TearDown();
  }

  // The names in the server's "_baks" folder.
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(server_->serverFolder() + "/_baks"))
      if (entry.path().extension() == ".bak") names.push_back(entry.path().filename().string());
    return names;
  }
  // Searches both folders to their full depth for the names previews get. A stored copy such as
  // p.htm.0002.bbbb.bak starts with "p.htm.", so it is not mistaken for a preview.
  bool AnyPreviewLeft() const {
    for (const std::string& folder : {server_->serverFolder(), server_->localFolder()})
      for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with("p.bak.")) return true;
    return false;
  }
  // Meant to be called while a preview is open too: it looks for "p.bak." names in the server's
  // folder and leaves the local folder out, because the download being shown lies there.
  void ExpectServerUntouched() const {
    EXPECT_EQ(Copies().size(), 2u);
    EXPECT_EQ(server_->ReadServer("_baks/p.htm.0002.bbbb.bak"), "<p>second</p>");
    EXPECT_EQ(server_->ReadServer("_baks/p.htm.0001.aaaa.bak"), "<p>first</p>");
    EXPECT_EQ(server_->ReadServer("p.htm"), "<p>now</p>");
    for (const auto& entry : fs::directory_iterator(server_->serverFolder()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("p.bak.")) << entry.path();
  }

  // Points at the site AddSite returned in SetUp; the test does not delete it.
  site_testing::SiteOnServer* server_ = nullptr;
  CString page_;
};

// Each copy previewed is a download beside the page in the local folder;
// the server's files stay as they are, and Cancel leaves no download.
TEST_P(RevertDialogTest, EachPreviewedCopyIsADownloadThatGoesBeforeTheNextAndCancelLeavesNone) {
  RevertDialog dialog(nullptr);
  // The result is not a count: it is 1 here with two copies on the server, and 0 in the test
  // without copies. VersionCount gives the number of rows.
  ASSERT_EQ(dialog.LoadVersions(page_), 1);
  ASSERT_EQ(dialog.VersionCount(), 2);
  // Both flags start false and are set inside the automation, so the checks after DoModal also
  // fail when the automation did not run.
  bool refusedElsewhere = false;
  bool allowedTheCopy = false;
  // Has to be set before DoModal, which does not return until the dialog ends; the lambda drives
  // the dialog from inside that call.
  pl::SetDialogAutomation([&](HWND window) {
    EXPECT_TRUE(dialog.PreviewShown());
    SelectRow(window, 0);  // newest first
    // The download's name is the copy's name rearranged: p.htm.0002.bbbb.bak becomes
    // p.bak.0002.bbbb.htm, so it ends in the page's own extension.
    EXPECT_EQ(server_->ReadLocal("p.bak.0002.bbbb.htm"), "<p>second</p>");
    EXPECT_TRUE(dialog.PreviewAddress().View().starts_with(u"file:")) << pl::ToUtf8(dialog.PreviewAddress().View());
    EXPECT_TRUE(dialog.PreviewAddress().View().ends_with(u"/p.bak.0002.bbbb.htm"))
        << pl::ToUtf8(dialog.PreviewAddress().View());
    ExpectServerUntouched();
    SelectRow(window, 1);
    // Choosing another row has to delete the earlier download before the new one is shown, so at
    // most one lies in the local folder.
    EXPECT_FALSE(server_->LocalHas("p.bak.0002.bbbb.htm"));
    EXPECT_EQ(server_->ReadLocal("p.bak.0001.aaaa.htm"), "<p>first</p>");
    ExpectServerUntouched();
    // A link followed inside the preview is refused; the copy itself is not.
    refusedElsewhere = dialog.PreviewBrowser()->NotifyBeforeNavigate(server_->Web("other.htm")) == FALSE;
    allowedTheCopy = dialog.PreviewBrowser()->NotifyBeforeNavigate(dialog.PreviewAddress()) == TRUE;
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(refusedElsewhere);
  EXPECT_TRUE(allowedTheCopy);
  // Here the local folder is searched as well, because Cancel must also delete the download of the
  // row selected last.
  EXPECT_FALSE(AnyPreviewLeft());
  ExpectServerUntouched();
}

// Row 1 is the older copy, 0001. Reverting moves it out of "_baks" to become p.htm, while the old
// live page goes in under the next number, 0003. The number of copies therefore stays at two: two,
// less 0001, plus 0003.
TEST_P(RevertDialogTest, RevertPutsTheChosenCopyLiveAndKeepsTheLivePageAsTheNewestCopy) {
  RevertDialog dialog(nullptr);
  int refreshed = 0;
  dialog.SetAfterRevert([&] { ++refreshed; });
  ASSERT_EQ(dialog.LoadVersions(page_), 1);
  pl::SetDialogAutomation([&](HWND window) {
    SelectRow(window, 1);
    Click(window, RevertDialog::kRevertButton);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The callback has to run once for one revert, not once for each file moved.
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>first</p>");
  EXPECT_FALSE(AnyPreviewLeft());
  const std::vector<std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 2u);
  for (const std::string& name : copies) {
    // A name with 0001 left in the folder would mean that the copy was duplicated instead of
    // moved.
    EXPECT_EQ(name.find("0001"), std::string::npos) << name;
    if (name.starts_with("p.htm.0003.")) {
      EXPECT_EQ(server_->ReadServer("_baks/" + name), "<p>now</p>");
    }
  }
}

// Reverting takes two steps, putting the live page aside and moving the copy into its place. This
// test makes the second one fail and expects the first to be undone.
TEST_P(RevertDialogTest, ARevertWhoseCopyCannotMovePutsTheLivePageBack) {
  RevertDialog dialog(nullptr);
  ASSERT_EQ(dialog.LoadVersions(page_), 1);
  pl::ScriptedMessageBoxes boxes;
  pl::SetDialogAutomation([&](HWND window) {
    Click(window, RevertDialog::kPreviewButton);  // closed: selecting moves nothing
    EXPECT_FALSE(dialog.PreviewShown());
    SelectRow(window, 0);
    // Deleted behind the dialog's back, after the list was loaded: the row can still be chosen,
    // but the file it stands for is gone when Revert tries to move it.
    fs::remove(server_->serverFolder() + "/_baks/p.htm.0002.bbbb.bak");
    Click(window, RevertDialog::kRevertButton);
  });
  // IDOK comes back after a failed revert too, so a caller cannot read success from it.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>now</p>");
  // Just 0001 remains: 0002 was deleted above, and the live page put aside must not stay behind as
  // an extra copy.
  EXPECT_EQ(Copies(), std::vector<std::string>{"p.htm.0001.aaaa.bak"});
}

TEST_P(RevertDialogTest, WithoutCopiesTheInfoSaysNoneWereFound) {
  // Removes the whole folder, not just its files, so a missing "_baks" has to count as no copies
  // and not as an error.
  fs::remove_all(server_->serverFolder() + "/_baks");
  RevertDialog dialog(nullptr);
  EXPECT_EQ(dialog.LoadVersions(page_), 0);
  EXPECT_EQ(dialog.InfoMessage(), CString(LookupLocalizedString(u"sitemanager/revert dialog/revert info notfound")));
}

// Checks both limits by proposing sizes to the window as a border drag would, then uses the same
// dialog for a Revert with no row chosen.
TEST_P(RevertDialogTest, NeverNarrowerThanTheLimitNorResizedInHeightWithoutPreview) {
  RevertDialog dialog(nullptr);
  ASSERT_EQ(dialog.LoadVersions(page_), 1);
  pl::ScriptedMessageBoxes boxes;
  pl::SetDialogAutomation([&](HWND window) {
    RECT narrow = dlgtest::WindowRect(window);
    // Proposes a width of 200 by dragging the right border; the size that comes back has to be at
    // least kMinimumWidth.
    narrow.right = narrow.left + 200;
    EXPECT_GE(dlgtest::Width(dlgtest::SizeBy(window, WMSZ_RIGHT, narrow)), RevertDialog::kMinimumWidth);
    Click(window, RevertDialog::kPreviewButton);
    const RECT closed = dlgtest::WindowRect(window);
    RECT taller = closed;
    // With the preview closed, a drag of the bottom border by 120 has to leave the height as it
    // was.
    taller.bottom += 120;
    EXPECT_EQ(dlgtest::Height(dlgtest::SizeBy(window, WMSZ_BOTTOM, taller)), dlgtest::Height(closed));
    // No row was selected, so this shows one message and leaves the dialog open; that is why
    // Cancel is needed to end it.
    Click(window, RevertDialog::kRevertButton);
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.Shown().size(), 1u);  // Revert without a row
  EXPECT_EQ(boxes.Shown()[0].text,
            std::u16string(LookupLocalizedString(u"sitemanager/revert dialog/revert info no selection")));
}

// The five tests above run once on each kind of server, ten runs in all.
INSTANTIATE_TEST_SUITE_P(Servers, RevertDialogTest, ::testing::Values("folder", "ftp"));

// A WebDAV server that refuses renames: every one, the second only, or
// every one after the first.
// A preview renames nothing there, so Cancel leaves the server as it was,
// the copy under its name with its note, and no download behind.
class RefusedRenamesRevertDialogTest : public WorkflowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    for (const char* file : {"page_revert.xml", "sites.xml"})
      WriteShared(std::string("Strings/") + file,
                  pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/" + std::string(file)));
    UseResourceLibrary();
    LoadStringTables();
    // The test parameter goes straight into the server's fault setting, so the refusals are in
    // force from the moment the site exists.
    QVVerIR::testing::DavTestServer::Faults faults;
    faults.refuse = GetParam();
    server_ = &AddSite("dav", false, "http://www.example.test/site/", faults);
    server_->WriteServer("p.htm", "<p>now</p>");
    server_->WriteServer("_baks/p.htm.0001.aaaa.bak", "<p>first</p>");
    // The copy's design note, named after the copy with ".qno" added. The test reads it back to
    // show that copy and note stay together.
    server_->WriteServer("_baks/_notes/p.htm.0001.aaaa.bak.qno", "<info />");
    page_ = server_->Web("p.htm");
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    WorkflowTest::TearDown();
  }
  bool AnyPreviewLeft() const {
    for (const std::string& folder : {server_->serverFolder(), server_->localFolder()})
      for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with("p.bak.")) return true;
    return false;
  }

  site_testing::SiteOnServer* server_ = nullptr;
  CString page_;
};

// If previewing renamed the copy and then renamed it back, one of the three refusal patterns would
// strand it under the wrong name or bring up a message.
TEST_P(RefusedRenamesRevertDialogTest, CancelLeavesNoPreviewAndTheCopyWithItsNote) {
  RevertDialog dialog(nullptr);
  ASSERT_EQ(dialog.LoadVersions(page_), 1);
  pl::ScriptedMessageBoxes boxes;
  pl::SetDialogAutomation([&](HWND window) {
    SelectRow(window, 0);
    EXPECT_EQ(server_->ReadLocal("p.bak.0001.aaaa.htm"), "<p>first</p>");
    // Checked while the preview is open: the copy must keep its own name during the preview, not
    // just after Cancel.
    EXPECT_TRUE(server_->ServerHas("_baks/p.htm.0001.aaaa.bak"));
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // No message may appear, since a preview that asks for no rename has nothing to be refused.
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(AnyPreviewLeft());
  EXPECT_EQ(server_->ReadServer("_baks/p.htm.0001.aaaa.bak"), "<p>first</p>");
  EXPECT_EQ(server_->ReadServer("_baks/_notes/p.htm.0001.aaaa.bak.qno"), "<info />");
  EXPECT_EQ(server_->ReadServer("p.htm"), "<p>now</p>");
}

// MOVE is the WebDAV request that renames a file; the suffix picks which of those requests the
// server refuses.
INSTANTIATE_TEST_SUITE_P(Servers, RefusedRenamesRevertDialogTest, ::testing::Values("MOVE", "MOVE:2", "MOVE:2+"));

}  // namespace

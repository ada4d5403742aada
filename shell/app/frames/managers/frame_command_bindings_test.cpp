// The document frames' menu editor and help commands in the running
// program: the Font menu's lists the frame manager keeps are edited in
// place, and kept on Cancel; the menus' help topic reaches the program's
// help; a page the program ships is chosen in its folder and opened.
#include "shell/app/frames/managers/frame_command_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/dialogs/fonts/font_menu_dialog.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// The first of the dialog's lists chosen and deleted (a new empty list is
// chosen as the dialog opens).
void DeleteFirstList(HWND dialog) {
  const int lists = CorvelDialogFontMenu::kLists;
  SendDlgItemMessageW(dialog, lists, LB_SETCURSEL, 0, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(lists, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, lists)));
  dlgtest::Pump(dialog);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CorvelDialogFontMenu::kDeleteList, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, CorvelDialogFontMenu::kDeleteList)));
  dlgtest::Pump(dialog);
}

void ClickInDialog(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
}

class FrameCommandBindingsTest : public ProgramRunTest {
 protected:
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    ProgramRunTest::TearDown();
  }
};

TEST_F(FrameCommandBindingsTest, TheFontListsAreEditedInPlaceAndKeptOnCancel) {
  CorvelFrameManager* manager = app_->GetFrameManager();
  ASSERT_NE(manager, nullptr);
  CorvelFrame* frame = manager->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_GE(manager->FontMenuItems().size(), 2U) << "the default lists";
  const std::vector<CString> before = manager->FontMenuItems();

  // The first list deleted, then Cancel: the lists stay as they were.
  pl::SetDialogAutomation([](HWND dialog) {
    DeleteFirstList(dialog);
    ClickInDialog(dialog, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, kEditFontListsCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(manager->FontMenuItems(), before);

  // The same with OK: the frame manager keeps what the dialog handed back.
  pl::SetDialogAutomation([](HWND dialog) {
    DeleteFirstList(dialog);
    ClickInDialog(dialog, IDOK);
  });
  frame->SendMessage(WM_COMMAND, kEditFontListsCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(manager->FontMenuItems(), std::vector<CString>(before.begin() + 1, before.end()));
}

TEST_F(FrameCommandBindingsTest, AnInstancesTemplateOpensOnceAndThenComesForward) {
  const auto open = GetObjectCommandServices().openOrActivateURL;
  ASSERT_NE(open, nullptr);
  const CString path(pl::FromUtf8(Write("attached.dwt")));
  const CString address(pl::PathToFileURL(path.View()).c_str());
  open(address);
  PumpUntilIdle();
  CorvelFrameManager* manager = app_->GetFrameManager();
  CorvelFrame* shown = manager->FindFrameForDocumentURL(address);
  ASSERT_NE(shown, nullptr);
  const size_t frames = FrameCount();
  // Another page in front, then the template again: its window comes back.
  ASSERT_NE(manager->OpenDocument(CString(pl::FromUtf8(Write("other.html"))), u"HTML", true, false), nullptr);
  open(address);
  PumpUntilIdle();
  EXPECT_EQ(manager->GetActiveFrame(), shown);
  EXPECT_EQ(FrameCount(), frames + 1) << "nothing opened twice";
}

TEST_F(FrameCommandBindingsTest, TheMenusHelpShowsItsTopicInTheProgramsHelp) {
  CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
  ASSERT_NE(frame, nullptr);
  app_->helpShown.clear();
  frame->SendMessage(WM_COMMAND, kMenusHelpCommand, 0);
  ASSERT_EQ(app_->helpShown.size(), 1U);
  EXPECT_EQ(app_->helpShown[0].first, 95727U);
  EXPECT_EQ(app_->helpShown[0].second, 1U) << "the help command that shows a context";
}

// The dialog opens at the folder under the title; the file chosen there
// opens as a page, and Cancel opens nothing.
TEST_F(FrameCommandBindingsTest, APageChosenInAFolderBelowTheProgramsOpens) {
  const std::string page = Write("shipped.html");
  const std::string folder = page.substr(0, page.rfind('/'));
  static std::u16string titleSeen;
  const CString opened(pl::FromNative(folder) + u"\\shipped.html");
  pl::SetDialogAutomation([](HWND dialog) {
    char16_t title[64] = {};
    ::GetWindowTextW(dialog, title, 64);
    titleSeen = title;
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  GetFrameCommandServices().OpenExistingFileFrom(CString(pl::FromUtf8(folder)), CString(u"Open a Sample Page"));
  EXPECT_EQ(titleSeen, u"Open a Sample Page");
  EXPECT_EQ(app_->GetDocManager()->FindDocumentByPath(opened), nullptr) << "cancelled";

  pl::SetDialogAutomation([](HWND dialog) {
    ::SetDlgItemTextW(dialog, kFileDialogNameBox, u"shipped.html");
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  GetFrameCommandServices().OpenExistingFileFrom(CString(pl::FromUtf8(folder)), CString(u"Open a Sample Page"));
  PumpUntilIdle();
  EXPECT_NE(app_->GetDocManager()->FindDocumentByPath(opened), nullptr);
}

TEST_F(FrameCommandBindingsTest, AFramesPageWhoseFileChangedOnDiskIsReadAgainByItsUpdate) {
  CZCorvelFrame* frame = OpenInNewFrame("changed.html");
  ASSERT_NE(frame, nullptr);
  const std::vector<CorvelDoc*> shown = frame->ShownDocuments();
  ASSERT_EQ(shown.size(), 1U);
  CorvelDoc* page = shown[0];
  EXPECT_FALSE(GetFrameCommandServices().BringDocumentUpToDate(page)) << "the file is as the page read it";
  Write("changed.html", "<html><body>changed on disk</body></html>");
  ASSERT_TRUE(page->HasFileChangedOnDisk());
  frame->UpdateDocuments();
  CString source;
  ASSERT_TRUE(page->WriteSource(source));
  EXPECT_NE(source.Find(u"changed on disk"), -1);
  EXPECT_FALSE(page->HasFileChangedOnDisk());
}

}  // namespace

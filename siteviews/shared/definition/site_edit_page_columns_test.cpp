// The site definition dialog's file-view columns page on the program's own
// templates on the offscreen platform: new columns and their names, what
// the first row refuses, names and fields already used, moves that give
// widths, sharing, and what OK hands the site list.
#include "siteviews/shared/definition/site_edit_page_columns.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/commctrl/common_controls.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_text.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_definition_dialog.h"

namespace {

using definition_testing::SiteListTest;

// Expected texts are looked up by number, so the tests compare against the same string table the
// page uses and hold no wording of their own.
std::u16string ColumnsText(int id) { return LookupNumberedString(id); }

// Every test follows one pattern: change Shop() before the dialog opens, drive the page inside
// Run(), then read Shop() again to see what OK stored. The site list, the scratch folder and the
// recorded message boxes are the state these steps share.
class ColumnsPage : public SiteListTest {
 protected:
  ColumnsPage() : scratch_("ql-columns-page") {}
  void SetUp() override {
    SiteListTest::SetUp();
    // Dialog classes and common controls have to be registered before a template that uses them
    // can be created, so this comes before any dialog opens.
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    InitCommonControls();
    CSiteInfo* shop = AddSite(u"Shop", (pl::FromNative(scratch_.path()) + u"\\").c_str());
    // The site starts with the built-in columns and nothing else. A column that a test pushes or
    // adds therefore gets the old size as its row: with N built-in columns, the first new one is
    // row N.
    AddBuiltInFileViewColumns(shop->m_FileViewColumns);
    shop->m_RemoteAccess.m_AccessType = kAccessFTP;
    shop->m_RemoteAccess.m_Host = u"ftp.shop.test";
  }
  void TearDown() override {
    // Run() drops its hook once the dialog has shown up. This covers the case where it never did,
    // so stale steps cannot fire in the next test.
    pl::SetDialogAutomation(nullptr);
    SiteListTest::TearDown();
  }

  // DoModal() blocks until the dialog ends, so the steps cannot simply follow it. They run from
  // the automation hook while the dialog is open, and the result is the code that ended it, IDOK
  // or IDCANCEL. Steps have to finish with Press(), or the modal loop has nothing to end it.
  static int Run(int page, const std::function<void(SiteDefnDlg&, SiteEditPageColumns&)>& steps) {
    SiteDefnDlg dialog(nullptr, 0, false, kAdvancedMode, page);
    pl::SetDialogAutomation([steps](HWND window) {
      auto* shown = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
      // The hook can be handed a window that is not this dialog. It then returns and stays
      // installed for the next one.
      if (!shown) return;
      // Dropped before the steps run, so they run at most once for each Run(), whatever windows
      // the steps themselves bring up.
      pl::SetDialogAutomation(nullptr);
      auto* columns = dynamic_cast<SiteEditPageColumns*>(shown->EditSheet().Page(kColumnsPage));
      ASSERT_NE(columns, nullptr);
      steps(*shown, *columns);
    });
    return static_cast<int>(dialog.DoModal());
  }
  static HWND Control(SiteEditPageColumns& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }
  static bool Enabled(SiteEditPageColumns& page, int id) { return ::IsWindowEnabled(Control(page, id)) != FALSE; }
  // BM_CLICK acts like a mouse click: a check box flips its mark first and the page is told
  // afterwards. Tests that must reach the page past a disabled control send WM_COMMAND instead.
  static void Click(SiteEditPageColumns& page, int id) { ::SendMessageW(Control(page, id), BM_CLICK, 0, 0); }
  static std::u16string Cell(SiteEditPageColumns& page, int row, int column) {
    CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(Control(page, kColumnList)));
    return list->GetItemText(row, column).GetString();
  }
  static int Rows(SiteEditPageColumns& page) {
    return static_cast<int>(::SendMessageW(Control(page, kColumnList), LVM_GETITEMCOUNT, 0, 0));
  }
  // A row chosen in the list, as the list tells the page.
  static void Choose(SiteEditPageColumns& page, int row) {
    // SelectRow() moves the selection and the message then runs the page's handler for it. It is
    // sent rather than posted, so the edits of the row being left are already checked when
    // Choose() returns.
    page.SelectRow(row);
    page.SendMessage(kColumnListSelectedMessage, row, 0);
  }
  static std::u16string NameShown(SiteEditPageColumns& page) {
    CString text;
    CWnd::FromHandle(Control(page, kColumnNameEdit))->GetWindowText(text);
    return text.GetString();
  }
  // The name typed, then the focus leaving the box for the list.
  static void Rename(SiteEditPageColumns& page, const char16_t* name) {
    ::SetWindowTextW(Control(page, kColumnNameEdit), name);
    ::SetFocus(Control(page, kColumnList));
    // The focus must have moved before this notification arrives, because the page treats a move
    // to the Remove button differently from a move to the list. Moving to the list means the name
    // is checked.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(kColumnNameEdit, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(Control(page, kColumnNameEdit)));
  }
  // The command goes to the dialog itself and not through a button. OK can be refused by the page,
  // in which case the dialog stays open and the steps carry on after Press().
  static void Press(SiteDefnDlg& dialog, int id) {
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static CSiteInfo& Shop() { return *CSites::Get().GetAt(0); }

  pl::ScratchFolder scratch_;
  // Boxes are recorded in the order they appear, and replies queued with Answer() are used in that
  // same order.
  pl::ScriptedMessageBoxes boxes_;
};

// Three additions in a row show the numbering: the first takes the plain base name, the second
// adds 0 and the third adds 1. With N built-in columns they land in rows N, N+1 and N+2.
TEST_F(ColumnsPage, NewColumnsAreNumberedAndReachTheSiteOnOK) {
  const size_t builtIn = Shop().m_FileViewColumns.size();
  // At least three built-in columns, so that row 1, read below as an ordinary built-in one, is
  // neither the first nor the last of them.
  ASSERT_GT(builtIn, 2u);
  const std::u16string base = ColumnsText(kNewColumnNameText);
  ASSERT_EQ(Run(kColumnsPage,
                [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
                  ASSERT_NE(page.m_hWnd, nullptr);
                  ASSERT_NE(Control(page, kColumnList), nullptr);
                  EXPECT_EQ(Cell(page, 0, 0), ColumnsText(kFirstColumnCaptionText));
                  EXPECT_EQ(Cell(page, 1, 1), ColumnsText(kColumnBuiltInText));
                  for (int i = 0; i < 3; ++i) Click(page, kColumnAddButton);
                  ASSERT_EQ(Rows(page), static_cast<int>(builtIn) + 3);
                  EXPECT_EQ(Cell(page, builtIn, 0), base);
                  EXPECT_EQ(Cell(page, builtIn + 1, 0), base + u"0");
                  EXPECT_EQ(Cell(page, builtIn + 2, 0), base + u"1");
                  EXPECT_EQ(Cell(page, builtIn + 2, 1), ColumnsText(kColumnPersonalText));
                  EXPECT_EQ(Cell(page, builtIn + 2, 2), ColumnsText(kColumnShownText));
                  // Adding also selects: after the third click the current row is the newest one,
                  // and the name box shows that column's name.
                  EXPECT_EQ(SiteEditPageColumns::ProgramCurrentRow(), static_cast<int>(builtIn) + 2);
                  EXPECT_EQ(NameShown(page), base + u"1");
                  EXPECT_TRUE(Enabled(page, kColumnRemoveButton));
                  EXPECT_TRUE(Enabled(page, kColumnUpButton));
                  EXPECT_FALSE(Enabled(page, kColumnDownButton)) << "the last row";
                  EXPECT_TRUE(Shop().m_FileViewColumns.size() == builtIn) << "nothing reaches the list before OK";
                  Press(dialog, IDOK);
                }),
            IDOK);
  const std::vector<FileViewColumn>& saved = Shop().m_FileViewColumns;
  ASSERT_EQ(saved.size(), builtIn + 3);
  // The index stored in a column has to equal its position in the list, for the old columns as
  // well as the three new ones.
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i].index, static_cast<int>(i));
  const FileViewColumn& added = saved[builtIn];
  EXPECT_EQ(std::u16string(added.name.GetString()), base);
  EXPECT_EQ(std::u16string(added.note.GetString()), base) << "the field is named like the column";
  EXPECT_FALSE(added.builtIn);
  EXPECT_FALSE(added.shared);
  EXPECT_TRUE(added.shown);
  // A new column starts 50 wide in both views, the same width that a column without one is given
  // when it is moved.
  EXPECT_EQ(added.localWidth, 50);
  EXPECT_EQ(added.remoteWidth, 50);
  EXPECT_EQ(saved[builtIn - 1].localWidth, 50) << "the former last column gets widths";
}

// The checks come in two layers: the controls are disabled, and the page's handlers also refuse
// when the command reaches them anyway.
TEST_F(ColumnsPage, TheFirstRowCannotBeHiddenMovedOrRenamed) {
  LVITEMW cleared{};
  // With the state left at zero and just this bit in the mask, LVM_SETITEMSTATE takes the
  // selection away and leaves the row's other states alone.
  cleared.stateMask = LVIS_SELECTED;
  ASSERT_EQ(
      Run(kColumnsPage,
          [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
            EXPECT_EQ(SiteEditPageColumns::ProgramCurrentRow(), 0);
            EXPECT_EQ(NameShown(page), ColumnsText(kFirstColumnCaptionText));
            for (const int id : {kColumnShowBox, kColumnUpButton, kColumnDownButton, kColumnNameEdit,
                                 kColumnRemoveButton, kColumnShareBox})
              EXPECT_FALSE(Enabled(page, id)) << id;
            // Sent straight to the page, past the disabled controls, so the handlers have to
            // refuse row 0 by themselves.
            page.SendMessage(WM_COMMAND, MAKEWPARAM(kColumnShowBox, BN_CLICKED), 0);
            page.SendMessage(WM_COMMAND, MAKEWPARAM(kColumnUpButton, BN_CLICKED), 0);
            Rename(page, u"Other");
            EXPECT_EQ(Cell(page, 0, 2), ColumnsText(kColumnShownText));
            Choose(page, 1);
            EXPECT_FALSE(Enabled(page, kColumnUpButton)) << "row 1 cannot go above row 0";
            EXPECT_TRUE(Enabled(page, kColumnDownButton));
            EXPECT_TRUE(Enabled(page, kColumnShowBox));
            // Row 1 passes the test for not being the first row, yet moving it up would displace
            // row 0. The command must leave the current row at 1.
            page.SendMessage(WM_COMMAND, MAKEWPARAM(kColumnUpButton, BN_CLICKED), 0);
            EXPECT_EQ(SiteEditPageColumns::ProgramCurrentRow(), 1);
            ::SendMessageW(Control(page, kColumnList), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&cleared));
            // CurrentRow() does the reselecting itself, so the list can be asked for its selected
            // row only after this call.
            EXPECT_EQ(page.CurrentRow(), 1) << "the remembered row is selected again";
            EXPECT_EQ(
                ::SendMessageW(Control(page, kColumnList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
            Press(dialog, IDOK);
          }),
      IDOK);
  // Refusals about the first row are silent, unlike those about names and fields already in use.
  EXPECT_TRUE(boxes_.Shown().empty());
}

// One column goes through each refusal in turn: a used name, a used field and an empty name. The
// number of boxes shown tells which steps checked the edits and which did not.
TEST_F(ColumnsPage, UsedNamesAndFieldsAreRefusedWithoutRegardToCase) {
  FileViewColumn status(u"Status", u"");
  status.SetNote(u"status");
  FileViewColumn owner(u"Owner", u"");
  owner.SetNote(u"owner");
  Shop().m_FileViewColumns.push_back(status);
  Shop().m_FileViewColumns.push_back(owner);
  // Owner is the last row and Status the one directly above it, so ownerRow - 1 below is the
  // column it collides with.
  const int ownerRow = static_cast<int>(Shop().m_FileViewColumns.size()) - 1;
  ASSERT_EQ(Run(kColumnsPage,
                [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
                  Choose(page, ownerRow);
                  Rename(page, u"STATUS");
                  ASSERT_EQ(boxes_.Shown().size(), 1u);
                  EXPECT_EQ(boxes_.Shown()[0].text, ColumnsText(kColumnNameUsedText));
                  EXPECT_EQ(::GetFocus(), Control(page, kColumnNameEdit));
                  EXPECT_EQ(Cell(page, ownerRow, 0), u"Owner") << "the refused name is not stored";
                  // A column is not compared with itself, otherwise a change of case alone would
                  // be refused.
                  Rename(page, u"OWNER");
                  EXPECT_EQ(Cell(page, ownerRow, 0), u"OWNER") << "the column's own name in another case";
                  ::SetWindowTextW(Control(page, kColumnFieldCombo), u"Status");
                  // The field was typed but never left, so it is the change of row that triggers
                  // the check. "Status" meets the other column's "status", and the selection has
                  // to stay on the row at fault.
                  Choose(page, ownerRow - 1);
                  ASSERT_EQ(boxes_.Shown().size(), 2u);
                  EXPECT_EQ(boxes_.Shown()[1].text, ColumnsText(kColumnFieldUsedText));
                  EXPECT_EQ(SiteEditPageColumns::ProgramCurrentRow(), ownerRow) << "the refusal keeps the row";
                  ::SetWindowTextW(Control(page, kColumnNameEdit), u"");
                  // Leaving for Remove stores even what would be refused.
                  ::SetFocus(Control(page, kColumnRemoveButton));
                  page.SendMessage(WM_COMMAND, MAKEWPARAM(kColumnNameEdit, EN_KILLFOCUS), 0);
                  EXPECT_EQ(boxes_.Shown().size(), 2u);
                  // The empty name is now in the page's list without a box having appeared. It has
                  // to be caught later, which is what the following OK does.
                  EXPECT_EQ(Cell(page, ownerRow, 0), u"");
                  Press(dialog, IDOK);
                  ASSERT_EQ(boxes_.Shown().size(), 3u)
                      << "OK checks the page" << definition_testing::SiteListTest::Texts(boxes_.Shown());
                  EXPECT_EQ(boxes_.Shown()[2].text, ColumnsText(kColumnNameEmptyText));
                  ::SetWindowTextW(Control(page, kColumnFieldCombo), u"owner");
                  // Field and name now both differ from the other columns again, so the second OK
                  // is accepted and ends the dialog.
                  Rename(page, u"Owner");
                  Press(dialog, IDOK);
                }),
            IDOK);
  EXPECT_EQ(std::u16string(Shop().m_FileViewColumns.back().name.GetString()), u"Owner");
}

// Beta starts last with no widths and is moved up one row, trading places with Alpha. The later
// clicks must act on Beta in its new row, which they do only if the current row moved along with
// it.
TEST_F(ColumnsPage, MovesGiveUnsetWidthsAndShowAndShareFlip) {
  FileViewColumn a(u"Alpha", u"");
  a.SetNote(u"alpha");
  FileViewColumn b(u"Beta", u"");
  b.SetNote(u"beta");
  // -1 marks a width that was never set. The move turns it into 50 for both views.
  b.localWidth = -1;
  b.remoteWidth = -1;
  Shop().m_FileViewColumns.push_back(a);
  Shop().m_FileViewColumns.push_back(b);
  const int last = static_cast<int>(Shop().m_FileViewColumns.size()) - 1;
  ASSERT_EQ(Run(kColumnsPage,
                [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
                  Choose(page, last);
                  Click(page, kColumnUpButton);
                  EXPECT_EQ(SiteEditPageColumns::ProgramCurrentRow(), last - 1);
                  EXPECT_EQ(Cell(page, last - 1, 0), u"Beta");
                  // Read from the page's own list, because the site's columns do not change until
                  // OK.
                  EXPECT_EQ(page.Columns()[last - 1].localWidth, 50);
                  EXPECT_EQ(page.Columns()[last - 1].remoteWidth, 50);
                  Click(page, kColumnShowBox);
                  EXPECT_EQ(Cell(page, last - 1, 2), ColumnsText(kColumnHiddenText));
                  Click(page, kColumnShareBox);
                  EXPECT_EQ(Cell(page, last - 1, 1), ColumnsText(kColumnSharedText));
                  Press(dialog, IDOK);
                }),
            IDOK);
  const FileViewColumn& moved = Shop().m_FileViewColumns[last - 1];
  EXPECT_EQ(std::u16string(moved.name.GetString()), u"Beta");
  EXPECT_FALSE(moved.shown);
  EXPECT_TRUE(moved.shared);
}

// The kind cell depends on two flags, the column's own and the site's. A shared column reads as
// shared only while the site shares its column set.
TEST_F(ColumnsPage, SharingSwitchedOffElsewhereShowsSharedColumnsAsPersonal) {
  FileViewColumn shared(u"Status", u"");
  shared.SetNote(u"status");
  shared.shared = true;
  Shop().m_FileViewColumns.push_back(shared);
  const int row = static_cast<int>(Shop().m_FileViewColumns.size()) - 1;
  ASSERT_EQ(Run(kColumnsPage,
                [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
                  EXPECT_EQ(Cell(page, row, 1), ColumnsText(kColumnSharedText));
                  EXPECT_TRUE(::SendMessageW(Control(page, kShareColumnsBox), BM_GETCHECK, 0, 0) == BST_CHECKED);
                  // Changes the dialog's working copy, as another page could, and leaves the site
                  // in the list alone. The page learns of it when it is shown again, hence the
                  // switch to another page and back.
                  dialog.Definition().site.m_ShareColumns = false;
                  dialog.Sheet().SelectPage(kLocalFolderPage);
                  dialog.Sheet().SelectPage(kColumnsPage);
                  EXPECT_EQ(Cell(page, row, 1), ColumnsText(kColumnPersonalText));
                  EXPECT_FALSE(page.ShareColumns());
                  Press(dialog, IDCANCEL);
                }),
            IDCANCEL);
}

// Sharing columns relies on design notes, so with notes off the page asks first. Cancel must leave
// everything as it was, and OK must turn notes and sharing on together.
TEST_F(ColumnsPage, SharingColumnsAsksForDesignNotesAndWithoutThemAddIsOff) {
  Shop().m_UseMetafile = false;
  Shop().m_UploadMetafile = false;
  Shop().m_ShareColumns = false;
  // The first attempt to share is cancelled and the second accepted.
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDOK);
  ASSERT_EQ(Run(kColumnsPage,
                [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
                  EXPECT_FALSE(Enabled(page, kColumnAddButton));
                  Click(page, kShareColumnsBox);
                  // The click had already set the mark, so on Cancel the page has to take it off
                  // again.
                  EXPECT_FALSE(::SendMessageW(Control(page, kShareColumnsBox), BM_GETCHECK, 0, 0) == BST_CHECKED);
                  EXPECT_FALSE(dialog.Definition().site.m_ShareColumns) << "cancelled";
                  Click(page, kShareColumnsBox);
                  // Accepting changes the working copy at once, and Add becomes available without
                  // leaving the page.
                  EXPECT_TRUE(dialog.Definition().site.m_UseMetafile);
                  EXPECT_TRUE(dialog.Definition().site.m_ShareColumns);
                  EXPECT_TRUE(Enabled(page, kColumnAddButton));
                  Press(dialog, IDOK);
                }),
            IDOK);
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].text, ColumnsText(kShareColumnsNeedsNotesText));
  EXPECT_TRUE(Shop().m_ShareColumns);
  // Accepting also turned on the uploading of notes, which was off at the start and has no click
  // of its own in this test.
  EXPECT_TRUE(Shop().m_UploadMetafile);
}

TEST_F(ColumnsPage, AnUnchangedPageLeavesTheColumnsAlone) {
  ASSERT_EQ(Run(kColumnsPage,
                [&](SiteDefnDlg& dialog, SiteEditPageColumns& page) {
                  // With nothing edited, saving reports false and hands over no list. Showing the
                  // page and selecting its row must not count as a change.
                  EXPECT_FALSE(page.SaveToSite());
                  Press(dialog, IDOK);
                  // The dialog object lives until Run() returns, so its working copy can still be
                  // read after OK.
                  EXPECT_FALSE(dialog.Definition().columnsChanged);
                }),
            IDOK);
}

}  // namespace

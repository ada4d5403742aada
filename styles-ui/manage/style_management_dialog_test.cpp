// The style sheet management dialog on real dialogs over a real page and
// its sheet files: its rows, Remove on styles and sheets, Edit through the
// style definition sheet, Cancel on a linked sheet, and locked blocks.
#include "styles-ui/manage/style_management_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/css/rules/style_rule.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_history.h"
#include "styles-ui/sheet/style_prop_pages.h"
#include "styles-ui/sheet/style_prop_sheet.h"
#include "styles-ui/sheet/testing/style_sheet_dialog_test.h"

namespace {

class StyleManagementDialogTest : public StyleSheetDialogTest {
 protected:
  using Act = std::function<void(StyleManagementDialog&)>;
  // Runs the dialog modally on the given folder without editing at once; act works on it while it
  // waits.
  void RunDialog(StyleFolder& folder, const CString& selection, const Act& act) {
    StyleManagementDialog dialog(nullptr, folder, selection, false);
    RunModal<StyleManagementDialog>(dialog, act);
  }
  static std::u16string Row(StyleManagementDialog& dialog, int row) {
    return std::u16string(dialog.RowText(row).View());
  }
  static bool Enabled(CWnd& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
  static bool Shown(CWnd& dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
  // Stands in for a user's click. SelectRow alone sends no notification, so LBN_SELCHANGE is sent
  // by hand; without it the buttons would still show the state of the former row.
  static void Select(StyleManagementDialog& dialog, int row) {
    dialog.SelectRow(row);
    const HWND list = ::GetDlgItem(dialog.m_hWnd, StyleManagementDialog::kList);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(StyleManagementDialog::kList, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
    PumpUntilIdle();
  }
};

TEST_F(StyleManagementDialogTest, StyleRowsRenameOnlyClassesAndRemoveKeepsARowSelected) {
  // The page's only child is this block, so the dialog manages the block and lists three rules
  // instead of one sheet row.
  OpenPage("<style type=\"text/css\">\n.x { color: red }\n.y { color: blue }\np { margin: 0 }\n</style>", "<p>t</p>");
  const int undos = doc_->GetHistory().UndoCount();
  RunDialog(*root_, u".x", [&](StyleManagementDialog& dialog) {
    ASSERT_EQ(dialog.RowCount(), 3);
    EXPECT_EQ(Row(dialog, 0), u".x");
    EXPECT_EQ(Row(dialog, 2), u"p");
    EXPECT_EQ(dialog.SelectedRow(), 0) << "the initial selection";
    EXPECT_TRUE(Enabled(dialog, StyleManagementDialog::kRename));
    EXPECT_FALSE(Shown(dialog, IDCANCEL)) << "a page's dialog has no Cancel";
    EXPECT_NE(dlgtest::TextOf(::GetDlgItem(dialog.m_hWnd, StyleManagementDialog::kDescription)).find(u"color: red"),
              std::u16string::npos);
    // Row 2 is the p rule: a tag can be duplicated but not renamed as a class.
    Select(dialog, 2);
    EXPECT_FALSE(Enabled(dialog, StyleManagementDialog::kRename));
    EXPECT_TRUE(Enabled(dialog, StyleManagementDialog::kDuplicate));
    Click(dialog, StyleManagementDialog::kRemove);
    ASSERT_EQ(dialog.RowCount(), 2);
    EXPECT_EQ(dialog.SelectedRow(), 1) << "the removed last row's place goes to the new last row";
    Select(dialog, 0);
    // Removing row 0 of two moves .y up into its place, and the selection stays on row 0.
    Click(dialog, StyleManagementDialog::kRemove);
    EXPECT_EQ(Row(dialog, 0), u".y");
    EXPECT_EQ(dialog.SelectedRow(), 0);
    Click(dialog, IDOK);
  });
  const std::string source = PageSource();
  EXPECT_EQ(source.find(".x"), std::string::npos) << source;
  EXPECT_EQ(source.find("margin"), std::string::npos) << source;
  EXPECT_NE(source.find(".y { color: blue }"), std::string::npos) << source;
  // Two removals make two undo steps; selecting rows and closing with OK add none.
  EXPECT_EQ(doc_->GetHistory().UndoCount(), undos + 2);
  EXPECT_EQ(doc_->GetHistory().GetNewestStepDescriptor()->GetOpcode(), kStyleEditDeleteStyle);
}

TEST_F(StyleManagementDialogTest, SheetsAndStylesAreListedWithTheirPictures) {
  WriteSheet("a.css", "h1 { color: red }");
  // A link and a block make two children, so the page itself is managed. Both rows are sheets, and
  // .x is not listed because it belongs to the block.
  OpenPage("<link rel=\"stylesheet\" href=\"a.css\"><style type=\"text/css\">\n.x { color: red }\n</style>",
           "<p>t</p>");
  RunDialog(*root_, CString(), [&](StyleManagementDialog& dialog) {
    ASSERT_EQ(dialog.RowCount(), 2);
    // FromHandlePermanent finds only objects attached to their window for good, so the cast
    // reaches the dialog's own subclassed list and not a temporary wrapper.
    auto* list = dynamic_cast<CBmpListCtrl*>(
        CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, StyleManagementDialog::kList)));
    ASSERT_NE(list, nullptr);
    // The item data holds the structure with the row's text and picture number, which lets the
    // test check pictures without drawing.
    const auto* linked = reinterpret_cast<const BmpListItem*>(list->GetItemData(0));
    const auto* embedded = reinterpret_cast<const BmpListItem*>(list->GetItemData(1));
    ASSERT_TRUE(linked && embedded);
    EXPECT_EQ(linked->text, CString(u"a.css"));
    EXPECT_EQ(linked->bitmapId, 6235) << "a sheet of its own file";
    EXPECT_EQ(embedded->bitmapId, 6236) << "a sheet inside the page";
    EXPECT_EQ(list->GetItemHeight(0), 16) << "as high as its picture";
    EXPECT_EQ(list->FindItem(0, u"a.css"), 0);
    Click(dialog, IDOK);
  });
}

TEST_F(StyleManagementDialogTest, RemovingASheetRowTakesItsLinkOffThePage) {
  WriteSheet("a.css", "h1 { color: red }");
  WriteSheet("ie.css", "h2 { color: red }");
  OpenPage("<link rel=\"stylesheet\" href=\"a.css\"><link rel=\"stylesheet\" href=\"ie.css\">", "<p>t</p>");
  RunDialog(*root_, CString(), [&](StyleManagementDialog& dialog) {
    ASSERT_EQ(dialog.RowCount(), 2);
    // With an empty initial selection no row is chosen, and the buttons that need one are
    // disabled.
    EXPECT_EQ(dialog.SelectedRow(), -1);
    EXPECT_FALSE(Enabled(dialog, StyleManagementDialog::kRemove)) << "nothing selected";
    Select(dialog, 1);
    EXPECT_TRUE(Enabled(dialog, StyleManagementDialog::kRemove));
    // Remove works on a sheet row, but only styles can be duplicated.
    EXPECT_FALSE(Enabled(dialog, StyleManagementDialog::kDuplicate));
    Click(dialog, StyleManagementDialog::kRemove);
    EXPECT_EQ(dialog.RowCount(), 1);
    Click(dialog, IDOK);
  });
  const std::string source = PageSource();
  // The second link must be gone and the first kept, which shows that the row number picked the
  // right child.
  EXPECT_EQ(source.find("ie.css"), std::string::npos) << source;
  EXPECT_NE(source.find("a.css"), std::string::npos) << source;
}

TEST_F(StyleManagementDialogTest, EditOpensTheDefinitionSheetOverTheDialogAndTheDescriptionFollows) {
  WriteSheet("a.css", ".note { color: red }\n");
  OpenPage("<link rel=\"stylesheet\" href=\"a.css\">", "<p class=\"note\">t</p>");
  // The linked sheet's folder is passed rather than the page's, so its rule is a row of its own
  // and Cancel is available.
  StyleFolder& linked = *root_->GetChild(0);
  StyleManagementDialog dialog(nullptr, linked, u".note", false);
  bool edited = false;
  // One callback serves both windows. The click on Edit does not return until the definition sheet
  // has closed, so the callback is entered a second time, for the sheet, while the first call is
  // still waiting.
  pl::SetDialogAutomation([&](HWND shown) {
    if (shown == dialog.m_hWnd && !edited) {
      // Set before the click, so that the management dialog is not handled again if it is reported
      // once more during or after the edit.
      edited = true;
      EXPECT_TRUE(Shown(dialog, IDCANCEL)) << "a linked sheet's dialog has Cancel";
      Click(dialog, StyleManagementDialog::kEdit);
      // Checked before OK: the flag and the description have to follow the sheet's edit while the
      // dialog is still open.
      EXPECT_TRUE(dialog.IsChanged());
      EXPECT_NE(dlgtest::TextOf(::GetDlgItem(dialog.m_hWnd, StyleManagementDialog::kDescription)).find(u"14px"),
                std::u16string::npos);
      Click(dialog, IDOK);
      return;
    }
    auto* sheet = dynamic_cast<StylePropSheet*>(CWnd::FromHandle(shown));
    // Windows other than the definition sheet are passed over.
    if (!sheet) return;
    RECT own{};
    RECT owner{};
    sheet->GetWindowRect(&own);
    dialog.GetWindowRect(&owner);
    // The sheet opens 25 pixels to the right of the dialog that owns it, so the owner stays partly
    // in view.
    EXPECT_EQ(own.left, owner.left + 25);
    sheet->Sheet().SelectPage(0);
    PumpUntilIdle();
    // Only the number is typed; the unit comes from the page's control, and the file ends up with
    // 14px.
    TypeInto(*sheet->Page(0), StylePropPageType::kSize, u"14");
    Click(*sheet, IDOK);
  });
  dialog.DoModal();
  pl::SetDialogAutomation(nullptr);
  EXPECT_TRUE(edited);
  // The new declaration is added behind the existing one, and the linked file on disk already
  // holds it.
  EXPECT_NE(Read(scratch_ / "site/a.css").find(".note { color: red; font-size: 14px }"), std::string::npos)
      << Read(scratch_ / "site/a.css");
}

TEST_F(StyleManagementDialogTest, CancelOnALinkedSheetReadsItAgain) {
  WriteSheet("a.css", ".note { color: red }\n");
  OpenPage("<link rel=\"stylesheet\" href=\"a.css\">", "<p>t</p>");
  StyleFolder& linked = *root_->GetChild(0);
  RunDialog(linked, CString(), [&](StyleManagementDialog& dialog) {
    // The file changes while the dialog is open, so the folder still holds .note. Only reading the
    // file again can bring in .other.
    WriteSheet("a.css", ".other { color: blue }\n");
    Click(dialog, IDCANCEL);
  });
  // The same folder object is asked after the dialog has closed, which shows that it was reloaded
  // in place. The count is asserted first because rule 0 is used next.
  ASSERT_EQ(linked.GetRuleCount(), 1);
  CString selector;
  linked.GetRuleAt(0)->GetSelectorText(selector);
  EXPECT_EQ(selector, CString(u".other"));
}

TEST_F(StyleManagementDialogTest, ALockedStyleBlockIsNotChanged) {
  doc_ = std::make_unique<CorvelDoc>();
  const std::string path =
      scratch_.Write("site/instance.html",
                     "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title>"
                     "<style type=\"text/css\">.a { color: red }</style></head><body>"
                     "<!-- InstanceBeginEditable name=\"main\" --><p class=\"a\">x</p><!-- InstanceEndEditable -->"
                     "</body><!-- InstanceEnd --></html>");
  ASSERT_TRUE(doc_->OnOpenDocument(CString(pl::FromUtf8(path)).GetString()));
  // The document was replaced, so its root folder must be fetched anew.
  root_ = doc_->GetStyleLookupTable().GetStyleFolder(true);
  const std::string before = PageSource();
  RunDialog(*root_, u".a", [&](StyleManagementDialog& dialog) {
    Click(dialog, StyleManagementDialog::kRemove);
    // The refused removal leaves the row in the list.
    EXPECT_EQ(dialog.RowCount(), 1);
    Click(dialog, IDOK);
  });
  // One box only: OnRemove returns at the first lock it meets, so the refusal is not told twice.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], pl::ToUtf8(LookupLocalizedString(u"locker/lockedRegionChanged")));
  EXPECT_EQ(PageSource(), before);
}

}  // namespace

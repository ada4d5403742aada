// Style sheets edited in the running program over the sample site's home
// page: the panel's Edit on a rule of the linked sheet opens the style
// definition sheet and OK writes the sheet file, Format > Manage Style
// Sheets removes the linked sheet, and the panel's rename renames a class
// over the site's pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/history/edit_history.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/prefs/helpers/helper_extension_group.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/lists/bmp_list_ctrl.h"
#include "styles-ui/manage/style_class_rename.h"
#include "styles-ui/manage/style_management_dialog.h"
#include "styles-ui/panel/style_palette.h"
#include "styles-ui/panel/style_rule_tree.h"
#include "styles-ui/sheet/style_prop_pages.h"
#include "styles-ui/sheet/style_prop_sheet.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace style_sheets_program_test {

namespace fs = std::filesystem;

// Each test starts with copies of two sample pages and their css folder, the home page open as
// doc_ and the styles panel open as panel_. The tests drive modal dialogs through WithDialogs,
// then compare the page in memory (Written) with the files on disk (FileText).
class StyleSheetsProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // copy_file creates no parent folders, so the site folder has to exist first.
    fs::create_directories(PagePath("site"));
    for (const char* page : {"index.html", "about.html"})
      fs::copy_file(pl::SourceDir() + "/samples/site/" + page, PagePath(std::string("site/") + page));
    fs::copy(pl::SourceDir() + "/samples/site/css", PagePath("site/css"), fs::copy_options::recursive);
    auto* frame =
        app_->GetFrameManager()->OpenDocument(CString(pl::FromUtf8(PagePath("site/index.html"))), u"HTML", true, false);
    ASSERT_NE(frame, nullptr) << messages_;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    // The document is found through the active view, so the frame has to be activated and the
    // messages pumped before this.
    doc_ = GetActiveCorvelView()->GetCorvelDocument();
    // Evaluate runs against doc_, which is why the panel is opened only once doc_ is set.
    Evaluate(u"tl.doMenuCommand('TLMenu_Window_CSSStyles')");
    PumpUntilIdle();
    panel_ = GetStylePaletteView();
    ASSERT_NE(panel_, nullptr);
  }

  // Runs a script with doc_ as the current document and returns its result as UTF-8. A nonzero
  // return code fails the test but lets it continue.
  std::string Evaluate(const char16_t* script) {
    SetJSCurrentDocument(doc_);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, doc_, script, u"sheets.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }
  // Gives the page's source as it stands in memory, so edits not yet saved show here and not in
  // FileText.
  std::string Written() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }
  // A file that cannot be opened gives an empty string.
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Each dialog shown goes to steps once; one left open is cancelled.
  void WithDialogs(const std::function<void(CWnd&)>& steps) {
    // The handler keeps its own copy of steps because it outlives this call. What steps captures
    // by reference must still live whenever a dialog is shown.
    pl::SetDialogAutomation([this, steps](HWND shown) {
      CWnd* dialog = CWnd::FromHandlePermanent(shown);
      if (!dialog || std::ranges::find(seen_, shown) != seen_.end()) return;
      // The window is noted before steps run, so a further call for the same dialog, even one made
      // during steps, returns at once.
      seen_.push_back(shown);
      steps(*dialog);
      // Steps may have destroyed the dialog or ended it while its window still exists. Only a
      // dialog that is neither gets the Cancel click, which keeps a modal loop from waiting
      // forever.
      if (::IsWindow(shown) && !pl::DialogEnded(shown)) ::SendMessageW(::GetDlgItem(shown, IDCANCEL), BM_CLICK, 0, 0);
    });
  }
  // Sends the command a button click would send to its dialog. SendMessage returns only after the
  // handler has run, so its effects can be checked on the next line.
  static void Press(CWnd& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
  }
  static void TypeInto(CWnd& page, int id, const std::u16string& text) {
    ::SetFocus(::GetDlgItem(page.m_hWnd, id));
    PumpUntilIdle();
    // With the caret at the end, the 30 backspaces clear a field of up to 30 characters before the
    // new text is typed.
    dlgtest::PressKey(::GetFocus(), VK_END);
    for (int i = 0; i < 30; ++i) dlgtest::PressKey(::GetFocus(), VK_BACK);
    dlgtest::Type(::GetFocus(), text);
  }
  // Matches the end of the URL among the root's direct children: for "site.css" the last 8
  // characters are compared, so "css/site.css" fits. The result is null when there is no root or
  // no match.
  StyleFolder* LinkedSheet(const char16_t* name) {
    StyleFolder* root = panel_->GetRootFolder();
    for (int i = 0; root && i < root->GetChildCount(); ++i)
      if (root->GetChild(i)->GetURL().Right(static_cast<int>(std::u16string_view(name).size())) == name)
        return root->GetChild(i);
    return nullptr;
  }

  CorvelDoc* doc_ = nullptr;
  StylePaletteView* panel_ = nullptr;
  std::vector<HWND> seen_;
};

TEST_F(StyleSheetsProgramTest, ThePanelsEditOpensTheDefinitionSheetAndOkWritesTheSheetFile) {
  StyleFolder* linked = LinkedSheet(u"site.css");
  ASSERT_NE(linked, nullptr);
  // Stays -1 until a selector matches, and the loop condition then stops at the first such rule.
  int page = -1;
  for (int i = 0; i < linked->GetRuleCount() && page < 0; ++i) {
    CString selector;
    linked->GetRuleAt(i)->GetSelectorText(selector);
    if (selector == u"#page") page = i;
  }
  ASSERT_GE(page, 0);
  // The Edit command sent below carries no rule of its own and acts on this selection.
  ASSERT_TRUE(panel_->Tree()->SelectRule(linked, page, false));
  // The checks inside the handler run only if the sheet appears, so this flag is what fails the
  // test when it does not.
  bool sheetShown = false;
  WithDialogs([&](CWnd& dialog) {
    auto* sheet = dynamic_cast<StylePropSheet*>(&dialog);
    if (!sheet) return;
    sheetShown = true;
    CString title;
    sheet->GetWindowText(title);
    EXPECT_NE(title.Find(u"#page"), -1) << pl::ToUtf8(title.View());
    // The first page is brought forward before typing, because TypeInto works through the keyboard
    // focus of a field on it.
    sheet->Sheet().SelectPage(0);
    PumpUntilIdle();
    TypeInto(*sheet->Page(0), StylePropPageType::kSize, u"15");
    Press(*sheet, IDOK);
  });
  panel_->SendMessage(WM_COMMAND, MAKEWPARAM(kStyleEditButton, 0), 0);
  PumpUntilIdle();
  EXPECT_TRUE(sheetShown) << messages_;
  const std::string css = FileText(PagePath("site/css/site.css"));
  // The search is limited to the text from "#page {" to its closing brace, so a 15px size in
  // another rule would not satisfy it.
  const std::size_t rule = css.find("#page {");
  ASSERT_NE(rule, std::string::npos);
  EXPECT_NE(css.substr(rule, css.find('}', rule) - rule).find("font-size: 15px"), std::string::npos) << css;
  EXPECT_NE(css.find("body {\n\tmargin: 0;"), std::string::npos) << "the other rules are kept as written";
}

TEST_F(StyleSheetsProgramTest, ManageStyleSheetsRemovesALinkedSheet) {
  // The page's other sheet link sits in a conditional comment, which is no
  // element: the page's sheets are the linked site.css and its STYLE block.
  bool removed = false;
  WithDialogs([&](CWnd& dialog) {
    auto* manage = dynamic_cast<StyleManagementDialog*>(&dialog);
    if (!manage) return;
    // A failed ASSERT here leaves only the handler. WithDialogs then cancels the dialog, and
    // removed stays false for the check at the end.
    ASSERT_EQ(manage->RowCount(), 2);
    EXPECT_EQ(manage->RowText(0), CString(u"site.css"));
    // Each row with its picture from the program's resources.
    auto* list = dynamic_cast<CBmpListCtrl*>(
        CWnd::FromHandlePermanent(::GetDlgItem(manage->m_hWnd, StyleManagementDialog::kList)));
    ASSERT_NE(list, nullptr);
    // The item data of a row is a pointer to its BmpListItem, so the picture's id and height can
    // be read from it directly.
    const auto* linked = reinterpret_cast<const BmpListItem*>(list->GetItemData(0));
    const auto* embedded = reinterpret_cast<const BmpListItem*>(list->GetItemData(1));
    ASSERT_TRUE(linked && embedded);
    EXPECT_EQ(linked->bitmapId, 6235);
    EXPECT_EQ(embedded->bitmapId, 6236);
    EXPECT_EQ(linked->height, 16) << "the picture was loaded";
    EXPECT_EQ(list->GetItemHeight(0), 16);
    manage->SelectRow(0);
    Press(*manage, StyleManagementDialog::kRemove);
    // Read before OK, while the dialog still has its list: the two rows must have become one.
    removed = manage->RowCount() == 1;
    Press(*manage, IDOK);
  });
  Evaluate(u"tl.doMenuCommand('TLMenu_Format_ManageStyleSheets')");
  PumpUntilIdle();
  EXPECT_TRUE(removed) << messages_;
  // The link has to be gone from the page in memory first; the file is checked only after the save
  // below.
  EXPECT_EQ(Written().find("href=\"css/site.css\""), std::string::npos) << Written();
  EXPECT_NE(Written().find("css/ie.css"), std::string::npos);
  doc_->DoFileSave();
  EXPECT_EQ(FileText(PagePath("site/index.html")).find("href=\"css/site.css\""), std::string::npos);
}

TEST_F(StyleSheetsProgramTest, ThePanelsRenameRenamesALinkedClassOverTheSitesPages) {
  ASSERT_NE(FileText(PagePath("site/about.html")).find("class=\"small\""), std::string::npos);
  // The renaming of the other pages depends on a Yes to the program's question, so the answer is
  // set before the rename starts.
  answer_ = IDYES;
  WithDialogs([&](CWnd& dialog) {
    if (!dynamic_cast<RenameClassDialog*>(&dialog)) return;
    TypeInto(dialog, StyleClassDialog::kNewName, u"fine");
    Press(dialog, IDOK);
  });
  // The rename must add exactly one undo step.
  const int undos = doc_->GetHistory().UndoCount();
  panel_->RenameSelectedStyle(u"small", doc_, 1);
  PumpUntilIdle();
  EXPECT_EQ(doc_->GetHistory().UndoCount(), undos + 1) << messages_;
  EXPECT_TRUE(doc_->IsModified()) << "the page has unsaved changes";
  // The sheet and about.html are changed on disk straight away, although the open page is still
  // unsaved.
  EXPECT_NE(FileText(PagePath("site/css/site.css")).find(".fine { font-size: 10px; }"), std::string::npos) << messages_;
  const std::string about = FileText(PagePath("site/about.html"));
  EXPECT_EQ(about.find("class=\"small\""), std::string::npos);
  EXPECT_NE(about.find("class=\"fine\""), std::string::npos);
  // The page's own elements are renamed; its library item's copy is not.
  const std::string page = Written();
  // Only the text before the library item must be free of the old class. Without such an item the
  // position is npos, and substr then covers the whole page.
  const std::size_t item = page.find("<!-- #BeginLibraryItem");
  EXPECT_NE(page.find("<p class=\"fine\">Visitors"), std::string::npos) << messages_;
  EXPECT_EQ(page.substr(0, item).find("class=\"small\""), std::string::npos);
}

// With the outside editor chosen but none usable for ".css" (none
// registered, or its program file gone), Manage Style Sheets shows the
// management dialog.
TEST_F(StyleSheetsProgramTest, TheOutsideEditorChosenButNoneUsableShowsTheManagementDialog) {
  // Set before the command runs, so that both passes below start with the outside editor chosen.
  ASSERT_TRUE(pl::AppProfile().WriteProfileInt(u"Style Sheet Preferences", u"Use External Editor", 1));
  // The first pass needs a list with no editor for any extension.
  GetPrefsModel().helperApps.groups.clear();
  // The first pass has no editor registered; the second registers one whose program path lies in a
  // folder the test never creates.
  for (const bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    if (registered) {
      HelperExtensionGroup css;
      css.SetExtensionsText(u".css");
      // AddEditor's result is passed on to make the new editor the primary one. The group is
      // completed before push_back, which stores a copy.
      css.SetPrimaryEditor(css.AddEditor(CString(pl::FromUtf8(PagePath("gone/cssedit"))), CString()));
      GetPrefsModel().helperApps.groups.push_back(css);
    }
    // Windows can reuse a handle value, and a second dialog with the first one's handle would
    // otherwise be skipped as already seen.
    seen_.clear();
    bool shown = false;
    // Installed anew in each pass, because the handler refers to that pass's own shown variable.
    WithDialogs([&](CWnd& dialog) {
      if (!dynamic_cast<StyleManagementDialog*>(&dialog)) return;
      shown = true;
      Press(dialog, IDOK);
    });
    Evaluate(u"tl.doMenuCommand('TLMenu_Format_ManageStyleSheets')");
    PumpUntilIdle();
    EXPECT_TRUE(shown) << messages_;
  }
}

}  // namespace style_sheets_program_test

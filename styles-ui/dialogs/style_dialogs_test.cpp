// The attach style sheet and new style dialogs on real dialogs over a real
// page and its sheet files: the attach modes, the preview and what Cancel
// leaves, the typed name kept across kinds and the sheet remembered.
#include <gtest/gtest.h>

#include <string>

#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "script/runtime/js_interp.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/dialogs/style_name_dialog.h"
#include "styles-ui/sheet/testing/style_sheet_dialog_test.h"

namespace {

// Sets up a page that is also the scripts' current document, which is where the dialogs look for
// their page first, and gives the tests small helpers to drive and read the controls.
class StyleDialogsTest : public StyleSheetDialogTest {
 protected:
  void SetUp() override {
    StyleSheetDialogTest::SetUp();
    CreateJSInterp();
  }
  // The current document is cleared while the interpreter still exists. The remembered name
  // choices are static and outlive each dialog, so they are reset here; otherwise one test would
  // change what the next finds preselected.
  void TearDown() override {
    SetJSCurrentDocument(nullptr);
    DestroyJSInterp();
    StyleNameDialog::ForgetRemembered();
    StyleSheetDialogTest::TearDown();
  }
  void OpenCurrentPage(const std::string& head) {
    OpenPage(head, "<p>words</p>");
    SetJSCurrentDocument(doc_.get());
  }
  static bool Enabled(CWnd& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
  static bool Checked(CWnd& dialog, int id) { return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED; }
  // The edit notification is sent explicitly after the text is placed, so the dialog handles it
  // like typing, and the queue is pumped so the button states have settled before they are
  // checked.
  static void Type(StyleAddImportDialog& dialog, const std::u16string& text) {
    TypeInto(dialog, StyleAddImportDialog::kAddressBox, text);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(StyleAddImportDialog::kAddressBox, CBN_EDITCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, StyleAddImportDialog::kAddressBox)));
    PumpUntilIdle();
  }
  // Setting the radio check marks does not notify the dialog; the click after it does.
  static void ChooseMode(StyleAddImportDialog& dialog, int id) {
    ::CheckRadioButton(dialog.m_hWnd, StyleAddImportDialog::kLinkButton, StyleAddImportDialog::kImportButton, id);
    Click(dialog, id);
  }
  // Gives an empty text when the list is missing or has no selection.
  CString SelectedSheet(StyleNameDialog& dialog) {
    CString text;
    CComboBox* list = static_cast<CComboBox*>(dialog.GetDlgItem(StyleNameDialog::kSheetList));
    if (list && list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), text);
    return text;
  }
};

TEST_F(StyleDialogsTest, AttachPreviewsOnlyNewSheetsAndCancelLeavesThePageAsItWas) {
  WriteSheet("main.css", ".a { color: red }");
  WriteSheet("extra.css", ".b { color: blue }");
  OpenCurrentPage("<link rel=\"stylesheet\" href=\"main.css\">");
  // Source and modified flag are taken before the dialog exists, as the state that Cancel has to
  // bring back.
  const std::string before = PageSource();
  const BOOL modified = doc_->IsModified();
  StyleAddImportDialog dialog(nullptr, *root_);
  RunModal<StyleAddImportDialog>(dialog, [&](StyleAddImportDialog& shown) {
    EXPECT_TRUE(Enabled(shown, StyleAddImportDialog::kLinkButton));
    EXPECT_TRUE(Checked(shown, StyleAddImportDialog::kLinkButton));
    struct Step {
      const char16_t* address;
      int mode;  // the radio button chosen before
      bool preview;
      bool previewEnabled;
    };
    // The steps share one dialog, so their order matters. The third step previews extra.css as a
    // link, which disables Preview for that pair; the fourth keeps the address but changes the
    // mode, and Preview is offered again.
    const Step steps[] = {
        {u"main.css", StyleAddImportDialog::kLinkButton, false, false},  // linked already
        {u"missing.css", StyleAddImportDialog::kLinkButton, false, false},
        {u"extra.css", StyleAddImportDialog::kLinkButton, true, false},  // shown as it is
        {u"extra.css", StyleAddImportDialog::kImportButton, false, true},
    };
    for (const Step& step : steps) {
      ChooseMode(shown, step.mode);
      Type(shown, step.address);
      if (step.preview) {
        ASSERT_TRUE(Enabled(shown, StyleAddImportDialog::kPreviewButton)) << pl::ToUtf8(step.address);
        Click(shown, StyleAddImportDialog::kPreviewButton);
        EXPECT_NE(PageSource().find("extra.css"), std::string::npos) << "the preview attaches the sheet";
        // A preview changes the page source without changing the modified flag.
        EXPECT_EQ(doc_->IsModified(), modified);
      }
      EXPECT_EQ(Enabled(shown, StyleAddImportDialog::kPreviewButton), step.previewEnabled) << pl::ToUtf8(step.address);
      // OK does not follow Preview: it stays enabled for a sheet that is missing or linked
      // already.
      EXPECT_TRUE(Enabled(shown, IDOK));
    }
    // A preview has been run by now, so the checks after the dialog prove that its link was taken
    // out again.
    Click(shown, IDCANCEL);
  });
  EXPECT_EQ(PageSource(), before);
  EXPECT_EQ(doc_->IsModified(), modified);
}

// The folder here is a sheet file and not a page, and a sheet has no LINK elements, so the link
// button is disabled and mode 1 is chosen from the start.
TEST_F(StyleDialogsTest, ASheetFileTakesOnlyImports) {
  const std::string path = scratch_.Write("site/alone.css", ".c { color: red }");
  OpenCurrentPage("");
  // The dialog keeps only a reference to the folder, so this pointer has to outlive it.
  const std::shared_ptr<StyleFolder> sheet = StyleFolder::ForFile(CString(pl::FromUtf8(path)));
  StyleAddImportDialog dialog(nullptr, *sheet);
  RunModal<StyleAddImportDialog>(dialog, [&](StyleAddImportDialog& shown) {
    EXPECT_FALSE(Enabled(shown, StyleAddImportDialog::kLinkButton));
    EXPECT_TRUE(Checked(shown, StyleAddImportDialog::kImportButton));
    EXPECT_EQ(shown.GetMode(), 1);
  });
}

// Three dialogs run in turn over the same remembered state. With nothing remembered the last row,
// more.css, is preselected. Choosing the new file row remembers no sheet, so the second run starts
// at more.css again. Choosing main.css is remembered, and the third run starts there.
TEST_F(StyleDialogsTest, NewStyleKeepsTheTypedNameAcrossKindsAndRemembersOnlyChosenSheets) {
  WriteSheet("main.css", ".a { color: red }");
  WriteSheet("more.css", ".b { color: red }");
  OpenCurrentPage("<link rel=\"stylesheet\" href=\"main.css\"><link rel=\"stylesheet\" href=\"more.css\">");
  const CString newFile = LookupNumberedString(11265);
  struct Case {
    CString choose;       // the sheet entry chosen before OK
    CString preselected;  // what the dialog selected when it opened
  };
  const Case cases[] = {{newFile, u"more.css"}, {u"main.css", u"more.css"}, {newFile, u"main.css"}};
  for (const Case& c : cases) {
    StyleNameDialog dialog(nullptr, *root_, kStyleNewStyleTitleTextId, CString());
    RunModal<StyleNameDialog>(dialog, [&](StyleNameDialog& shown) {
      EXPECT_EQ(SelectedSheet(shown), c.preselected);
      TypeInto(shown, StyleNameDialog::kNameBox, u"fancy");
      Click(shown, StyleNameDialog::kTagButton);
      EXPECT_EQ(TextOf(shown, StyleNameDialog::kNameBox), u"fancy") << "switching kinds keeps the typed text";
      Click(shown, StyleNameDialog::kClassButton);
      ChooseEntry(shown, StyleNameDialog::kSheetList, c.choose.GetString());
      Click(shown, IDOK);
    });
    // The dot comes from the class kind, since only "fancy" was typed.
    EXPECT_EQ(dialog.GetSelectorText(), u".fancy");
  }
}

}  // namespace

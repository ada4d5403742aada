// The sample style sheets dialog, the code-behind question and the preview
// template on real windows and real files: where a sample is proposed to
// go, what OK copies and remembers, what a cancelled preview leaves, and
// the notices an empty preview shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/notes/notes_entry_points.h"
#include "script/runtime/js_interp.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "templates/newdocs/repeating_doc_template.h"
#include "templates/newdocs/sample_elements.h"
#include "templates/newdocs/sample_style_sheets_dialog.h"
#include "templates/newdocs/save_code_behind_dialog.h"

namespace {

namespace fs = std::filesystem;

// Answers the site root lookup from the registered sites: the first whose local folder is a prefix
// of the path, ignoring case. AddSite's root ends with a separator, so "bakery\" does not match a
// sibling such as "bakery2\".
CString SampleTestSiteRoot(const CString& url) {
  CString path;
  FileURLToPath(url.GetString(), path);
  for (int i = 0; i < CSites::Get().GetCount(); ++i) {
    const CString root = CSites::Get().GetAt(i)->m_LocalDirectory;
    if (path.Left(root.GetLength()).CompareNoCase(root) == 0) return root;
  }
  return CString();
}

// Gives each test an empty set of samples, a real page file inside a site folder, and a script
// layer whose current document is that page. Tests drive the modal dialog from an automation
// callback, which runs while DoModal is active and must end the dialog itself.
class SampleStyleSheetsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"SampleSheets", {"new_documents.xml"});
    BindBuiltInNotesLibrary();
    ClearSampleFolders();
    services_ = std::make_unique<DocumentTestServices>();
    // A global hook, so TearDown has to clear it again.
    GetAppNeighbours().findSiteRootForURL = SampleTestSiteRoot;
    // The dialog works on the script layer's current page.
    CreateJSInterp();
  }
  // The order matters: the script layer lets go of the page before the page is freed, the style
  // folder goes before the page it came from, and the services go last. Sites and sample folders
  // are shared between tests, so they are emptied too.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    SetJSCurrentDocument(nullptr);
    DestroyJSInterp();
    root_.reset();
    page_.reset();
    services_.reset();
    GetAppNeighbours().findSiteRootForURL = nullptr;
    CSites::Get().RemoveAll();
    ClearSampleFolders();
    ProgramDialogTest::TearDown();
  }

  // Builds the notes that mark a sample as a style sheet and give it the display name by which the
  // dialog sorts.
  static std::string Notes(const char* name) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n") +
           "<infoitem key=\"qv_new_doc_type\" value=\"css\" />\n<infoitem key=\"qv_new_doc_name\" value=\"" + name +
           "\" />\n</info>\n";
  }
  // The notes name zeta.css "calm" and alpha.css "Bold". Sorted by name, alpha.css is row 0 and
  // zeta.css row 1, the reverse of the order written here; the tests select by these row numbers.
  void WriteSamples() {
    WriteShared("BuiltIn/CSS/_folderinfo.txt", "Style Sheets\n");
    WriteShared("BuiltIn/CSS/zeta.css", "p { color: teal }");
    WriteShared("BuiltIn/CSS/_notes/zeta.css.qno", Notes("calm"));
    WriteShared("BuiltIn/CSS/alpha.css", "p { color: red }");
    WriteShared("BuiltIn/CSS/_notes/alpha.css.qno", Notes("Bold"));
  }
  fs::path SiteFolder() const { return fs::path(scratch_.path()) / "sites" / "bakery"; }
  // Ends with a separator, so expected paths are made by plain appending.
  CString SiteRoot() const { return CString(pl::FromNative(SiteFolder().string())) + u"\\"; }
  void AddSite() {
    fs::create_directories(SiteFolder());
    CSiteInfo site;
    site.m_SiteName = u"Bakery";
    site.m_LocalDirectory = SiteRoot();
    CSites::Get().Add(std::move(site));
  }
  // The page of the site, the script layer's current document.
  void OpenPage(const std::string& head) {
    // Makes the "pages" folder, which the destination test also uses as an existing folder.
    fs::create_directories(SiteFolder() / "pages");
    const fs::path path = SiteFolder() / "pages" / "index.html";
    std::ofstream(path, std::ios::binary)
        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head><title>t</title>" << head
        << "</head><body><p>x</p></body></html>";
    page_ = std::make_unique<CorvelDoc>();
    const CString native(pl::FromNative(path.string()));
    ASSERT_TRUE(page_->OnOpenDocument(native.GetString()));
    // SheetDocument compares this path with the style folder's to find the page.
    page_->SetPathName(native.GetString(), FALSE);
    // The style folder handed to the dialog; its child count shows whether a preview is attached.
    root_ = page_->GetStyleLookupTable().GetStyleFolder(true);
    ASSERT_NE(root_, nullptr);
    SetJSCurrentDocument(page_.get());
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(GetDlgItem(dialog, id)); }
  // SendMessage returns only after the dialog has handled the command, so its effect can be read
  // on the next line.
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // The EN_CHANGE makes OnCommand refresh the buttons before a test reads their state.
  static void Type(HWND dialog, int id, const CString& text) {
    SetWindowTextW(GetDlgItem(dialog, id), text.GetString());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Sets the row and then sends the notification itself, so that ShowSelection runs and the
  // destination follows.
  static void Select(HWND dialog, int row) {
    const HWND list = GetDlgItem(dialog, static_cast<int>(SampleStyleSheetsDlg::kList));
    SendMessageW(list, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(SampleStyleSheetsDlg::kList, kTreeKitSelectionChanged),
                 reinterpret_cast<LPARAM>(list));
  }

  // Created before the page and released after it.
  std::unique_ptr<DocumentTestServices> services_;
  std::unique_ptr<CorvelDoc> page_;
  std::shared_ptr<StyleFolder> root_;
};

// Covers two runs of the dialog: the first has nothing remembered and proposes the CSS folder,
// then copies into "look"; the second must start from "look".
TEST_F(SampleStyleSheetsTest, TheFirstCopyGoesToTheSiteCSSFolderAndTheNextToTheFolderUsedLast) {
  WriteSamples();
  AddSite();
  OpenPage("");
  std::u16string first, second;
  // Each flag starts as the opposite of what is expected, so a callback that never ran would fail
  // the test.
  bool okOnFolder = true, okOnSeparator = true, okOnFile = false;
  const CString chosen = SiteRoot() + u"look\\bold.css";
  pl::SetDialogAutomation([&](HWND dialog) {
    first = Text(dialog, SampleStyleSheetsDlg::kDestination);
    Type(dialog, SampleStyleSheetsDlg::kDestination, SiteRoot() + u"pages");
    okOnFolder = Enabled(dialog, IDOK);
    // "look" doesn't exist yet, so here it is the final separator that keeps OK disabled, not the
    // folder check.
    Type(dialog, SampleStyleSheetsDlg::kDestination, SiteRoot() + u"look\\");
    okOnSeparator = Enabled(dialog, IDOK);
    Type(dialog, SampleStyleSheetsDlg::kDestination, chosen);
    okOnFile = Enabled(dialog, IDOK);
    Click(dialog, IDOK);
  });
  CString copied;
  ASSERT_TRUE(ChooseSampleStyleSheet(nullptr, *root_, false, copied));
  EXPECT_EQ(first, std::u16string((SiteRoot() + u"CSS\\alpha.css").View()))
      << "the samples are sorted by name without case; the site root, CSS and the file";
  EXPECT_FALSE(okOnFolder) << "an existing folder is no destination";
  EXPECT_FALSE(okOnSeparator);
  EXPECT_TRUE(okOnFile);
  EXPECT_EQ(copied, chosen);
  std::ifstream copy(SiteFolder() / "look" / "bold.css");
  std::string text((std::istreambuf_iterator<char>(copy)), {});
  EXPECT_EQ(text, "p { color: red }") << "the missing folder is made and the sample copied";
  EXPECT_EQ(CSites::Get().GetAt(0)->m_LastSamplePath, SiteRoot() + u"look\\");

  // The dialog opens with row 0 and the remembered folder; selecting row 1 then swaps only the
  // file name, from "look\alpha.css" to "look\zeta.css".
  pl::SetDialogAutomation([&](HWND dialog) {
    Select(dialog, 1);
    second = Text(dialog, SampleStyleSheetsDlg::kDestination);
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(ChooseSampleStyleSheet(nullptr, *root_, false, copied));
  EXPECT_EQ(second, std::u16string((SiteRoot() + u"look\\zeta.css").View())) << "the site's last sample folder";
}

// Follows one trial through the button states: row 1 can be previewed, can't be previewed again
// once applied, and row 0 can, since it differs from the previewed index 1.
TEST_F(SampleStyleSheetsTest, CancelAfterAPreviewLeavesThePageItsSheets) {
  WriteSamples();
  AddSite();
  OpenPage("");
  // Starts from an unmodified page so that the last check shows attaching and detaching leave the
  // flag alone.
  page_->SetModifiedFlag(FALSE);
  int previewedSheets = -1;
  bool previewFirst = false, previewAgain = true, previewOther = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    Select(dialog, 1);
    previewFirst = Enabled(dialog, SampleStyleSheetsDlg::kPreviewButton);
    Click(dialog, SampleStyleSheetsDlg::kPreviewButton);
    // Has to be read while the dialog is open, as Cancel takes the sheet off again.
    previewedSheets = root_->GetChildCount();
    previewAgain = Enabled(dialog, SampleStyleSheetsDlg::kPreviewButton);
    Select(dialog, 0);
    previewOther = Enabled(dialog, SampleStyleSheetsDlg::kPreviewButton);
    Click(dialog, IDCANCEL);
  });
  CString copied;
  EXPECT_FALSE(ChooseSampleStyleSheet(nullptr, *root_, false, copied));
  EXPECT_EQ(previewedSheets, 1) << "the preview links the sample";
  EXPECT_TRUE(previewFirst);
  EXPECT_FALSE(previewAgain) << "the sample previewed already";
  EXPECT_TRUE(previewOther);
  EXPECT_EQ(root_->GetChildCount(), 0) << "Cancel takes the preview's sheet off";
  EXPECT_FALSE(page_->IsModified());
}

// No samples are written, so the list has just its notice row. It can be selected but has no item
// behind it, which leaves the destination empty and both buttons disabled.
TEST_F(SampleStyleSheetsTest, WithoutSamplesOneRowSaysSoAndNothingCanBeDone) {
  AddSite();
  OpenPage("");
  std::u16string description;
  bool ok = true, preview = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    ok = Enabled(dialog, IDOK);
    preview = Enabled(dialog, SampleStyleSheetsDlg::kPreviewButton);
    description = Text(dialog, SampleStyleSheetsDlg::kDescription);
    Click(dialog, IDCANCEL);
  });
  CString copied;
  EXPECT_FALSE(ChooseSampleStyleSheet(nullptr, *root_, false, copied));
  EXPECT_FALSE(ok);
  EXPECT_FALSE(preview);
  CString none;
  EXPECT_EQ(description, std::u16string(GetLocalizedString(none, u"newDocumentDialog/NoDescriptionStr").View()));
}

// The flag starts at 1: two clicks take it to 0 and back to 1, one click leaves 0. Ending with
// Cancel shows that the caller's flag changes at the click and is not put back.
TEST_F(SampleStyleSheetsTest, TheCodeBehindBoxTurnsTheCallersFlagOverAtEachClick) {
  struct Case {
    int clicks;
    int expected;
  };
  for (const Case c : {Case{2, 1}, Case{1, 0}}) {
    int flag = 1;
    bool checked = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      checked = IsDlgButtonChecked(dialog, CSaveCodeBehindFilesDlg::kSaveBox) == BST_CHECKED;
      for (int i = 0; i < c.clicks; ++i) {
        const HWND box = GetDlgItem(dialog, CSaveCodeBehindFilesDlg::kSaveBox);
        // A press and release of the space bar makes the real check box send its own click, so
        // control and handler are tested together.
        SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageW(box, WM_KEYUP, VK_SPACE, 0);
        dlgtest::Pump(dialog);
      }
      Click(dialog, IDCANCEL);
    });
    CSaveCodeBehindFilesDlg dialog(u"Save the code-behind files?", flag, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(checked);
    EXPECT_EQ(flag, c.expected) << c.clicks << " clicks, then Cancel";
  }
}

// Opens files of several kinds in one reused preview document and looks for the matching notice in
// its markup. The bodies are empty because the notice appears for an empty page.
TEST_F(SampleStyleSheetsTest, AnEmptyPreviewShowsTheNoticeOfItsKindInTheSmallStyle) {
  struct Case {
    const char* name;
    UINT notice;
  };
  // The upper-case "item.LBI" expects the plain page notice, so the extension is matched with
  // case.
  const Case cases[] = {{"item.lbi", kEmptyLibraryItemNoticeText},
                        {"item.LBI", kEmptyPageNoticeText},
                        {"main.dwt", kEmptyTemplateNoticeText},
                        {"page.html", kEmptyPageNoticeText}};
  auto* pages = new RepeatingDocTemplate(916, RUNTIME_CLASS(CorvelDocForLibPreview), nullptr, nullptr);
  std::unique_ptr<CDocTemplate> owner(pages);
  auto* doc = dynamic_cast<CorvelDoc*>(pages->CreateNewDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->OnNewDocument());
  for (const Case& c : cases) {
    const fs::path path = fs::path(scratch_.path()) / c.name;
    std::ofstream(path, std::ios::binary) << "<html><head><title>t</title></head><body></body></html>";
    // Each open must return the same document, so the template reuses it instead of making
    // another.
    ASSERT_EQ(pages->OpenDocumentFile(CString(pl::FromNative(path.string())).GetString(), FALSE), doc) << c.name;
    CString markup;
    RunRange whole;
    // A span from the root run to itself takes in the whole document.
    whole.SetRunSpan(doc->GetRootRun(), doc->GetRootRun());
    doc->WriteRangeToString(whole, markup, u'\n');
    const std::string text = pl::ToUtf8(markup.View());
    EXPECT_NE(text.find(pl::ToUtf8(LookupNumberedString(static_cast<int>(c.notice)))), std::string::npos)
        << c.name << ": " << text;
    EXPECT_NE(text.find("qvres://user_interface_small.css"), std::string::npos) << c.name;
  }
  // Opening without a path empties the page left by the loop and returns it. The second call finds
  // it already empty and returns null.
  EXPECT_EQ(pages->OpenDocumentFile(nullptr, FALSE), doc) << "a page is emptied";
  EXPECT_EQ(pages->OpenDocumentFile(nullptr, FALSE), nullptr) << "an empty page stays as it is";
  // Closes the document before the owner frees its template at the end of the scope.
  doc->OnCloseDocument();
}

}  // namespace

// The sample site's home page handed to the program from its file, and so
// edited as a draft: its linked sheet changed through the style dialogs is
// written beside the draft, and Save and Publish takes it to the user's
// sheet file, both when a class of it is renamed over the site and when the
// page unlinks the sheet once it is changed. The user's own pages are not
// written behind their drafts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/program/wiring/direct_edit_workspace_wiring.h"
#include "styles-ui/manage/style_class_rename.h"
#include "styles-ui/manage/style_management_dialog.h"
#include "styles-ui/panel/style_palette.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace style_sheets_draft_program_test {

namespace fs = std::filesystem;

class StyleSheetsDraftProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    WireDirectEditWorkspace();
    fs::copy(pl::SourceDir() + "/samples/site", Site(""), fs::copy_options::recursive);
    // The site's files, written a while before the draft is taken.
    for (const char* file : {"index.html", "about.html", "css/site.css"})
      fs::last_write_time(Site(file), fs::last_write_time(Site(file)) - std::chrono::hours(1));
    original_ = FileText(Site("index.html"));
    app_->OpenFileForDirectEdit(CString(pl::FromNative(Site("index.html"))));
    ASSERT_TRUE(WaitFor(
        [&] {
          CorvelView* view = GetActiveCorvelView();
          workspace_ = view ? WorkspaceManager::FromWindow(view) : nullptr;
          doc_ = view ? view->GetCorvelDocument() : nullptr;
          return workspace_ && workspace_->CurrentState() == kWorkspaceEdit && doc_->GetBodyRun();
        },
        settling_))
        << messages_;
    SetJSCurrentDocument(doc_);
    CString result;
    ASSERT_EQ(JSEvaluateInDocument(nullptr, doc_, u"tl.doMenuCommand('TLMenu_Window_CSSStyles')", u"sheets.js",
                                   CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
              0);
    Settle();
    panel_ = GetStylePaletteView();
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    UnwireDirectEditWorkspace();
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_IsTemporary) sites.RemoveAt(i);
    WorkspaceRunningProgramTest::TearDown();
  }

  std::string Site(const std::string& path) const { return PagePath("site/" + path); }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each dialog shown goes to steps once; one left open is cancelled.
  void WithDialogs(const std::function<void(CWnd&)>& steps) {
    pl::SetDialogAutomation([this, steps](HWND shown) {
      CWnd* dialog = CWnd::FromHandlePermanent(shown);
      if (!dialog || std::ranges::find(seen_, shown) != seen_.end()) return;
      seen_.push_back(shown);
      steps(*dialog);
      if (::IsWindow(shown) && !pl::DialogEnded(shown)) ::SendMessageW(::GetDlgItem(shown, IDCANCEL), BM_CLICK, 0, 0);
    });
  }
  static void Press(CWnd& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
  }
  static int RowNamed(const StyleManagementDialog& dialog, const char16_t* text) {
    for (int row = 0; row < dialog.RowCount(); ++row)
      if (dialog.RowText(row) == text) return row;
    return -1;
  }
  // Saved and published as Page > Save and Publish does.
  void SaveAndPublish() {
    ASSERT_TRUE(doc_->DoFileSave()) << messages_;
    EXPECT_EQ(workspace_->ProcessEvent(ws_event::kSaveAndPublish), 1) << messages_;
    Settle();
  }

  CorvelDoc* doc_ = nullptr;
  WorkspaceManager* workspace_ = nullptr;
  StylePaletteView* panel_ = nullptr;
  std::vector<HWND> seen_;
  std::string original_;
};

TEST_F(StyleSheetsDraftProgramTest, AClassOfTheLinkedSheetRenamedOverTheSiteReachesTheSheetFileWhenPublished) {
  answer_ = IDYES;
  WithDialogs([&](CWnd& dialog) {
    if (!dynamic_cast<RenameClassDialog*>(&dialog)) return;
    ::SetFocus(::GetDlgItem(dialog.m_hWnd, StyleClassDialog::kNewName));
    dlgtest::Type(::GetFocus(), u"fine");
    Press(dialog, IDOK);
  });
  panel_->RenameSelectedStyle(u"small", doc_, 1);
  Settle();
  EXPECT_NE(FileText(Site("about.html")).find("class=\"fine\""), std::string::npos) << messages_;
  // The home page is renamed in its draft; its own file waits for the
  // publish, and the sheet is changed beside the draft only.
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(FileText(Site("index.html")), original_);
  EXPECT_NE(FileText(Site("css/site.css")).find(".small { font-size: 10px; }"), std::string::npos);

  SaveAndPublish();
  const std::string page = FileText(Site("index.html"));
  EXPECT_NE(page.find("<p class=\"fine\">Visitors"), std::string::npos) << page << messages_;
  const std::string css = FileText(Site("css/site.css"));
  EXPECT_NE(css.find(".fine { font-size: 10px; }"), std::string::npos) << css;
  EXPECT_EQ(css.find(".small"), std::string::npos) << css;
  EXPECT_NE(css.find("body {\n\tmargin: 0;"), std::string::npos) << "the other rules are kept as written";
}

TEST_F(StyleSheetsDraftProgramTest, ASheetChangedAndThenUnlinkedStillReachesItsFileWhenPublished) {
  answer_ = IDYES;
  bool removedRule = false, unlinked = false;
  WithDialogs([&](CWnd& dialog) {
    auto* manage = dynamic_cast<StyleManagementDialog*>(&dialog);
    if (!manage) return;
    if (manage->Folder().GetURL().IsEmpty()) {
      // The page's own dialog: Edit on the linked sheet, then Remove on it.
      const int linked = RowNamed(*manage, u"site.css");
      ASSERT_GE(linked, 0);
      manage->SelectRow(linked);
      Press(*manage, StyleManagementDialog::kEdit);
      manage->SelectRow(RowNamed(*manage, u"site.css"));
      Press(*manage, StyleManagementDialog::kRemove);
      unlinked = RowNamed(*manage, u"site.css") < 0;
      Press(*manage, IDOK);
      return;
    }
    // The sheet's dialog: Remove on its rule .closed.
    const int closed = RowNamed(*manage, u".closed");
    ASSERT_GE(closed, 0);
    manage->SelectRow(closed);
    Press(*manage, StyleManagementDialog::kRemove);
    removedRule = RowNamed(*manage, u".closed") < 0;
    Press(*manage, IDOK);
  });
  SetJSCurrentDocument(doc_);
  CString result;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, doc_, u"tl.doMenuCommand('TLMenu_Format_ManageStyleSheets')", u"sheets.js",
                                 CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
            0);
  Settle();
  ASSERT_TRUE(removedRule) << messages_;
  ASSERT_TRUE(unlinked) << messages_;
  EXPECT_NE(FileText(Site("css/site.css")).find(".closed {"), std::string::npos) << "changed beside the draft only";

  SaveAndPublish();
  const std::string page = FileText(Site("index.html"));
  EXPECT_EQ(page.find("href=\"css/site.css\""), std::string::npos) << page << messages_;
  const std::string css = FileText(Site("css/site.css"));
  EXPECT_EQ(css.find(".closed"), std::string::npos) << css;
  EXPECT_NE(css.find(".date  { color: #999; font-size: 11px; }"), std::string::npos) << css;
}

}  // namespace style_sheets_draft_program_test

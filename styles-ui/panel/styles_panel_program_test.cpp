// The CSS styles panel in the running program over the sample site's home
// page: Window > CSS Styles lists the page's sheets and their rules, a class
// chosen in the panel goes onto the caret's paragraph and Edit > Undo takes
// it off, New Style puts a class into the linked sheet, and Attach Style
// Sheet links another sheet file; Edit on a read-only sheet with an outside
// editor set asks whether to make it writable first, as deleting a style of
// a read-only sheet does; a library item covers the panel until a page is
// back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "SiteFTP/definitions/site_list.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "engine/view/head/corvel_header_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/common_ctrls.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/image/image_list.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_text.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/panels/panel_services.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/questions/custom_message_dialog.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "styles-ui/dialogs/style_name_dialog.h"
#include "styles-ui/panel/style_palette.h"
#include "styles-ui/panel/style_rule_tree.h"
#include "styles-ui/sheet/style_prop_pages.h"
#include "styles-ui/sheet/style_prop_sheet.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace styles_panel_program_test {

namespace fs = std::filesystem;

class StylesPanelProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(PagePath("site"));
    fs::copy_file(pl::SourceDir() + "/samples/site/index.html", PagePath("site/index.html"));
    fs::copy(pl::SourceDir() + "/samples/site/css", PagePath("site/css"), fs::copy_options::recursive);
    auto* frame =
        app_->GetFrameManager()->OpenDocument(CString(pl::FromUtf8(PagePath("site/index.html"))), u"HTML", true, false);
    ASSERT_NE(frame, nullptr) << messages_;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    doc_ = GetActiveCorvelView()->GetCorvelDocument();
    Evaluate(u"tl.doMenuCommand('TLMenu_Window_CSSStyles')");
    PumpUntilIdle();
    panel_ = GetStylePaletteView();
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    StyleNameDialog::ForgetRemembered();
    RunningProgramTest::TearDown();
  }

  std::string Evaluate(const char16_t* script) {
    SetJSCurrentDocument(doc_);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, doc_, script, u"styles.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }
  std::string Written() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The dialog the command opens, driven by the steps and then cancelled
  // when they left it open.
  void WithDialog(const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([this, steps](HWND dialog) {
      ++dialogs_;
      steps(dialog);
      if (::IsWindow(dialog) && !pl::DialogEnded(dialog))
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
  }
  // The text chosen in the combo box as the user picks an entry.
  static void ChooseIn(HWND dialog, int id, const char16_t* text) {
    HWND box = ::GetDlgItem(dialog, id);
    const LRESULT entry = ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  }
  static void Press(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  // What the program does when its messages are done, the selection's
  // notices among it.
  void RunIdleWork() {
    PumpUntilIdle();
    for (LONG count = 0; count < 1000 && app_->OnIdle(count); ++count) {
    }
  }
  void Command(UINT id) {
    panel_->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    PumpUntilIdle();
  }

  CorvelDoc* doc_ = nullptr;
  StylePaletteView* panel_ = nullptr;
  int dialogs_ = 0;
};

TEST_F(StylesPanelProgramTest, TheMenuShowsTheSheetsAndAClassGoesOnTheCaretsParagraph) {
  panel_ = GetStylePaletteView();
  StyleListView* tree = panel_->Tree();
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->Tree()->GetCount(), 3);
  EXPECT_EQ(tree->RowText(0, 0), u"site.css");
  EXPECT_EQ(pl::ToUtf8(tree->RowText(1, 0).View()), "print.css");
  EXPECT_EQ(tree->Tree()->GetLevel(1), 1);
  EXPECT_EQ(tree->RowText(2, 0).Left(4), u"body") << "the rules follow the import, in sheet order";
  const int small =
      static_cast<int>(std::ranges::find(GetStylePaletteFrame()->Index().ClassNames(), CString(u"small")) -
                       GetStylePaletteFrame()->Index().ClassNames().begin());
  ASSERT_LT(small, panel_->ClassNameCount());
  // Each button shows its pictures and tells what it does; Edit names a
  // sheet or a style as the tree's row is one or the other.
  for (const auto& [button, tip] : {std::pair{kStyleAttachButton, 11264}, std::pair{kStyleNewButton, 11234},
                                    std::pair{kStyleDeleteButton, 11259}}) {
    auto* masked = dynamic_cast<CButtonBitmapMasked*>(panel_->GetDlgItem(static_cast<int>(button)));
    ASSERT_NE(masked, nullptr);
    EXPECT_NE(masked->normalImage.image, nullptr) << button;
    EXPECT_NE(masked->hotImage.image, nullptr) << button;
    EXPECT_EQ(panel_->GetToolTip(button), LookupNumberedString(tip)) << button;
  }
  StyleFolder* linked = panel_->GetRootFolder()->GetChild(0);
  ASSERT_TRUE(tree->SelectRule(linked, 0, false));
  panel_->UpdateButtons();
  EXPECT_EQ(panel_->GetToolTip(kStyleEditButton), LookupLocalizedString(u"cssPanel/Edit Tooltip/rule"));
  tree->SelectRule(nullptr, 0, false);
  panel_->UpdateButtons();
  EXPECT_EQ(panel_->GetToolTip(kStyleEditButton), LookupLocalizedString(u"cssPanel/Edit Tooltip/folder"));

  Evaluate(
      u"var dom = tl.getDocumentDOM();"
      u"var ps = dom.getElementsByTagName('P'), p = null;"
      u"for (var i = 0; i < ps.length; i++) if (ps[i].getAttribute('id') == 'openstate') p = ps[i];"
      u"var text = p.childNodes[0];"
      u"var at = dom.nodeToOffsets(text); dom.setSelection(at[0] + 3, at[0] + 3);");
  const std::string before = Written();
  panel_->ApplyClassByIndex(small + 1);
  EXPECT_NE(Written().find("<p id=\"openstate\" class=\"small\">"), std::string::npos) << Written();
  Evaluate(u"tl.doMenuCommand('TLMenu_Edit_Undo')");
  EXPECT_EQ(Written(), before);

  // A script applies the tree's rule as the panel's Apply command does; the
  // caret's notice, which lets go of the tree's choice, has come first.
  Evaluate(u"tl.cssStylePalette.canApplySelectedStyle()");
  StyleFolder* holder = nullptr;
  Rule* smallRule = nullptr;
  ASSERT_TRUE(panel_->GetRootFolder()->FindRuleForSelector(u".small", &holder, nullptr, &smallRule));
  int smallIndex = -1;
  ASSERT_TRUE(holder->IndexOfRule(smallRule, smallIndex));
  ASSERT_TRUE(tree->SelectRule(holder, smallIndex, false));
  Evaluate(u"tl.cssStylePalette.applySelectedStyle()");
  EXPECT_NE(Written().find("<p id=\"openstate\" class=\"small\">"), std::string::npos);
  Evaluate(u"tl.doMenuCommand('TLMenu_Edit_Undo')");
  EXPECT_EQ(Written(), before);

  // Ids need a tag context, which nothing sets; scripts' indexes are checked.
  panel_->ApplyIdByIndex(1);
  for (const UINT idCommand : {31470u, 24501u, 24502u})
    GetActiveCorvelView()->SendMessage(WM_COMMAND, MAKEWPARAM(idCommand, 0), 0);
  PumpUntilIdle();
  EXPECT_EQ(Written(), before);
  EXPECT_EQ(panel_->GetClassRowText(panel_->GetClassRowCount()), CString());
  EXPECT_EQ(panel_->GetClassRowText(-1), CString());
  EXPECT_EQ(panel_->GetIdName(-1), CString());
  EXPECT_EQ(panel_->GetIdName(panel_->GetIdCount()), CString());
  // The panel's help asks the program for its topic by context.
  static std::pair<DWORD, UINT> helpAsked;
  PanelServices services = GetPanelServices();
  const PanelServices installed = services;
  services.showHelp = [](DWORD topic, UINT command) { helpAsked = {topic, command}; };
  InstallPanelServices(services);
  GetStylePaletteFrame()->OnHelp();
  InstallPanelServices(installed);
  EXPECT_EQ(helpAsked, std::make_pair(kStylePanelHelpTopic, kHelpContextCommand));
  for (const UINT mode : {kStyleApplierModeButton, kStyleEditorModeButton}) {
    Command(mode);
    EXPECT_EQ(panel_->GetMode(), 1);
  }
  ASSERT_TRUE(pl::AppProfile().WriteProfileString(u"Style Sheet Preferences", u"Current CSS Panel Mode", u"APPLIER"));
  panel_->DestroyWindow();
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Style Sheet Preferences", u"Current CSS Panel Mode", CString()),
            u"EDITOR");
}

TEST_F(StylesPanelProgramTest, APageWithoutSheetsHasOnlyTheNoClassRow) {
  ASSERT_NE(OpenPage("plain.html", "<html><body><p>plain</p></body></html>"), nullptr);
  panel_ = GetStylePaletteView();
  EXPECT_EQ(panel_->ClassNameCount(), 0);
  EXPECT_EQ(panel_->GetIdCount(), 0);
  ASSERT_EQ(panel_->GetClassRowCount(), 1);
  EXPECT_EQ(panel_->GetClassRowText(0), LookupNumberedString(11248));
  EXPECT_EQ(panel_->GetClassRowImage(0), 2);
}

// The class rows live in a list that is never shown, each with the picture
// of where its class is defined; the head's strip takes the list and the
// control beside it out of use, and the page's own notice brings them back.
TEST_F(StylesPanelProgramTest, TheClassListGoesOutOfUseWhileTheHeadHasTheFocus) {
  auto* list = dynamic_cast<CListCtrl*>(
      CWnd::FromHandlePermanent(::GetDlgItem(panel_->m_hWnd, static_cast<int>(kStyleClassList))));
  CWnd* partner = panel_->GetDlgItem(static_cast<int>(kStyleClassListPartner));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(partner, nullptr);
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_TRUE(panel_->Tree()->IsWindowVisible()) << "the editor shows the tree in its place";
  // Tab walks into the panel's view and its tree.
  EXPECT_TRUE(::GetWindowLongPtrW(panel_->m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_TRUE(::GetWindowLongPtrW(panel_->Tree()->m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_EQ(list->GetItemCount(), panel_->GetClassRowCount());
  const HIMAGELIST pictures = reinterpret_cast<HIMAGELIST>(list->SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL));
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(pictures), 3);
  const auto imageOf = [&](const char16_t* name) {
    const int found = GetStylePaletteFrame()->Index().FindClass(name);
    return found < 0 ? -1 : panel_->GetClassRowImage(found + 1);
  };
  EXPECT_EQ(panel_->GetClassRowImage(0), 2);
  EXPECT_EQ(imageOf(u"today"), 1) << "the page's own STYLE";
  EXPECT_EQ(imageOf(u"small"), 0) << "the linked sheet file";
  panel_->SelectClassRow(2);
  EXPECT_EQ(panel_->GetSelectedClassRow(), 2);
  EXPECT_EQ(list->GetSelectedCount(), 1u);
  panel_->SelectClassRow(-1);
  EXPECT_EQ(list->GetSelectedCount(), 0u);

  CorvelView* page = GetActiveCorvelView();
  auto* frame = dynamic_cast<CZCorvelFrame*>(page->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  auto* head = dynamic_cast<CorvelHeaderView*>(frame->HeadSplitter()->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  ASSERT_NE(head, nullptr);
  if (!frame->IsHeadContentOpen()) frame->SendMessage(WM_COMMAND, MAKEWPARAM(kToggleHeadPaneCommand, 0), 0);
  RunIdleWork();
  ASSERT_TRUE(head->IsWindowVisible());
  head->SetFocus();
  RunIdleWork();
  EXPECT_FALSE(list->IsWindowEnabled());
  EXPECT_FALSE(partner->IsWindowEnabled());
  page->SetFocus();
  RunIdleWork();
  EXPECT_TRUE(list->IsWindowEnabled());
  EXPECT_TRUE(partner->IsWindowEnabled());
}

TEST_F(StylesPanelProgramTest, ALibraryItemCoversThePanelAndThePageUncoversIt) {
  CorvelView* page = GetActiveCorvelView();
  fs::create_directories(PagePath("site/Library"));
  ASSERT_NE(OpenPage("site/Library/nav.lbi", "<a href=\"index.html\">home</a>"), nullptr);
  CorvelView* item = GetActiveCorvelView();
  ASSERT_TRUE(item->GetCorvelDocument()->IsLibraryItem());
  StylePaletteFrame* frame = GetStylePaletteFrame();
  ASSERT_NE(frame, nullptr);
  // The pages open here unshown and are shown afterwards, which moves no
  // focus: the user's click into each page makes it the one whose
  // selection the program announces, in its idle time.
  item->SetFocus();
  RunIdleWork();
  EXPECT_FALSE(frame->IsPanelEnabled());
  EXPECT_EQ(frame->GetDocument(), item->GetCorvelDocument());
  app_->GetFrameManager()->ActivateFrame(dynamic_cast<CorvelFrame*>(page->GetParentFrame()));
  page->SetFocus();
  RunIdleWork();
  EXPECT_TRUE(frame->IsPanelEnabled());
  EXPECT_EQ(frame->GetDocument(), doc_);
}

TEST_F(StylesPanelProgramTest, ThePanelServesPagesButNotStyleSheets) {
  StylePaletteFrame* frame = GetStylePaletteFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->NeedsDesignViewFor(nullptr));
  EXPECT_TRUE(frame->NeedsDesignViewFor(doc_));
  ASSERT_NE(OpenPage("site/extra.css", "p { color: red; }"), nullptr);
  EXPECT_FALSE(frame->NeedsDesignViewFor(GetActiveCorvelView()->GetCorvelDocument()));
}

TEST_F(StylesPanelProgramTest, NewStyleGoesIntoTheLinkedSheetOnceItIsDefined) {
  // The name first, then the new style's definition: left unchanged, the
  // style goes again.
  for (const bool defined : {false, true}) {
    SCOPED_TRACE(defined);
    WithDialog([defined](HWND dialog) {
      if (auto* sheet = dynamic_cast<StylePropSheet*>(CWnd::FromHandlePermanent(dialog))) {
        if (!defined) return;
        ::SetDlgItemTextW(sheet->Page(0)->m_hWnd, StylePropPageType::kColor, u"green");
        Press(dialog, IDOK);
        return;
      }
      Press(dialog, StyleNameDialog::kClassButton);
      ChooseIn(dialog, StyleNameDialog::kNameBox, u"note");
      Press(dialog, IDOK);
    });
    panel_ = GetStylePaletteView();
    dialogs_ = 0;
    Command(kStyleNewCommand);
    EXPECT_EQ(dialogs_, 2) << "the name, then the definition";
    doc_->DoFileSave();
    const std::string sheet = FileText(PagePath("site/css/site.css"));
    EXPECT_EQ(sheet.find(".note") != std::string::npos, defined) << messages_;
    EXPECT_EQ(GetStylePaletteFrame()->Index().FindClass(u"note") >= 0, defined) << messages_;
  }
}

// With no sheet chosen in the tree, a style for this document only goes into
// the page's own STYLE, which keeps its text around it.
TEST_F(StylesPanelProgramTest, NewStyleForThisDocumentOnlyGoesIntoThePagesStyleBlock) {
  WithDialog([](HWND dialog) {
    if (auto* sheet = dynamic_cast<StylePropSheet*>(CWnd::FromHandlePermanent(dialog))) {
      ::SetDlgItemTextW(sheet->Page(0)->m_hWnd, StylePropPageType::kColor, u"green");
      Press(dialog, IDOK);
      return;
    }
    Press(dialog, StyleNameDialog::kClassButton);
    ChooseIn(dialog, StyleNameDialog::kNameBox, u"aside");
    Press(dialog, StyleNameDialog::kThisDocumentButton);
    Press(dialog, IDOK);
  });
  panel_ = GetStylePaletteView();
  panel_->Tree()->SelectRule(nullptr, 0, false);
  Command(kStyleNewCommand);
  const std::string page = Written();
  const size_t style = page.find("<style type=\"text/css\">");
  ASSERT_NE(style, std::string::npos) << page;
  EXPECT_EQ(page.find("<style", style + 1), std::string::npos) << "no second STYLE";
  const size_t made = page.find(".aside");
  EXPECT_GT(made, page.find(".today", style)) << page;
  EXPECT_LT(made, page.find("</style>", style)) << page;
  EXPECT_GE(GetStylePaletteFrame()->Index().FindClass(u"aside"), 0);
}

TEST_F(StylesPanelProgramTest, AttachStyleSheetLinksTheFile) {
  // The button shows itself held while its dialog runs.
  const auto attachButton = [this] {
    return dynamic_cast<CButtonBitmapMasked*>(panel_->GetDlgItem(static_cast<int>(kStyleAttachButton)));
  };
  bool heldMeanwhile = false;
  WithDialog([&](HWND dialog) {
    heldMeanwhile = attachButton() && attachButton()->GetCheck();
    ChooseIn(dialog, StyleAddImportDialog::kAddressBox, u"css/print.css");
    Press(dialog, StyleAddImportDialog::kLinkButton);
    Press(dialog, IDOK);
  });
  panel_ = GetStylePaletteView();
  // With a linked sheet selected the new sheet would be imported into it.
  panel_->Tree()->SelectRule(nullptr, 0, false);
  Command(kStyleAttachButton);
  EXPECT_NE(Written().find("href=\"css/print.css\""), std::string::npos) << Written() << messages_ << dialogs_;
  EXPECT_TRUE(heldMeanwhile);
  ASSERT_NE(attachButton(), nullptr);
  EXPECT_FALSE(attachButton()->GetCheck());
}

// A site that sends its changed files to the server keeps its sheets
// there: the sheet named comes down from the server before it is linked,
// over a stale local copy too. Another site's sheet missing locally is
// asked about, and No links nothing. Either way the site keeps the
// address first among its recent sheets only when it was attached.
TEST_F(StylesPanelProgramTest, AttachingASheetOfASiteBringsItFromTheServerFirst) {
  QVVerIR::testing::FtpTestServer ftp;
  fs::create_directories(ftp.root() + "/css");
  std::ofstream(ftp.root() + "/css/remote.css") << ".far { color: red }\n";
  LoopbackFtpSiteEntry entry(u"Sheets", ftp.port(), PagePath("site"));
  CSiteInfo* site = CSites::Get().GetAt(CSites::Get().GetCount() - 1);
  ASSERT_NE(site, nullptr);
  site->m_PreviouslyUsedStyleSheets = {CString(u"http://example.com/old.css")};
  // A page of the site as the file dialog names it.
  fs::copy_file(PagePath("site/index.html"), PagePath("site/sheets.html"));
  auto* frame = app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(PagePath("site/sheets.html"))), u"HTML",
                                                      true, false);
  ASSERT_NE(frame, nullptr) << messages_;
  frame->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(frame);
  RunIdleWork();
  doc_ = GetActiveCorvelView()->GetCorvelDocument();
  SetJSCurrentDocument(doc_);
  ASSERT_FALSE(doc_->GetSiteRootURL().IsEmpty());
  const std::string local = PagePath("site/css/remote.css");

  struct Case {
    bool sendsChanges;
    const char* localCopy;  // null: none
    bool linked;
  };
  for (const Case& c : {Case{false, nullptr, false}, Case{true, nullptr, true}, Case{true, "stale", true}}) {
    SCOPED_TRACE(std::string(c.sendsChanges ? "sends" : "keeps") + " " + (c.localCopy ? c.localCopy : "none"));
    fs::remove(local);
    if (c.localCopy) std::ofstream(local) << c.localCopy;
    site->m_AutoUploadFiles = c.sendsChanges;
    messages_.clear();
    WithDialog([&](HWND dialog) {
      ChooseIn(dialog, StyleAddImportDialog::kAddressBox, u"css/remote.css");
      Press(dialog, StyleAddImportDialog::kLinkButton);
      Press(dialog, IDOK);
    });
    panel_ = GetStylePaletteView();
    panel_->Tree()->SelectRule(nullptr, 0, false);
    Command(kStyleAttachButton);
    const bool asked = messages_.find("does not exist") != std::string::npos;
    EXPECT_EQ(asked, !c.linked) << messages_;
    EXPECT_EQ(Written().find("href=\"css/remote.css\"") != std::string::npos, c.linked) << Written() << messages_;
    EXPECT_EQ(fs::exists(local), c.sendsChanges);
    if (c.sendsChanges) EXPECT_EQ(FileText(local), ".far { color: red }\n");
    ASSERT_FALSE(site->m_PreviouslyUsedStyleSheets.empty());
    const CString first = site->m_PreviouslyUsedStyleSheets.front();
    EXPECT_EQ(first.Right(14) == u"css\\remote.css" || first.Right(14) == u"css/remote.css", c.linked)
        << pl::ToUtf8(first.View());
    if (c.linked) Evaluate(u"tl.doMenuCommand('TLMenu_Edit_Undo')");
  }
  EXPECT_LE(site->m_PreviouslyUsedStyleSheets.size(), 2u) << "one entry for the sheet however often it came";
}

TEST_F(StylesPanelProgramTest, EditingAReadOnlySheetOutsideAsksFirstAndTheAnswerDecides) {
  const std::string marker = PagePath("edited.txt");
  const std::string editor = PagePath("cssedit");
  std::ofstream(editor) << "#!/bin/sh\necho \"$1\" > '" << marker << "'\n";
  fs::permissions(editor, fs::perms::owner_all);
  ASSERT_TRUE(pl::AppProfile().WriteProfileInt(u"Style Sheet Preferences", u"Use External Editor", 1));
  HelperExtensionGroup cssGroup;
  cssGroup.SetExtensionsText(u".css");
  cssGroup.SetPrimaryEditor(cssGroup.AddEditor(CString(pl::FromUtf8(editor)), CString()));
  GetPrefsModel().helperApps.groups.insert(GetPrefsModel().helperApps.groups.begin(), cssGroup);
  const std::string sheet = PagePath("site/css/site.css");
  StyleFolder* root = panel_->GetRootFolder();
  ASSERT_NE(root, nullptr);
  StyleFolder* linked = nullptr;
  for (int i = 0; i < root->GetChildCount(); ++i)
    if (root->GetChild(i)->GetURL().Right(8) == u"site.css") linked = root->GetChild(i);
  ASSERT_NE(linked, nullptr);

  struct Case {
    int answer;
    bool writableAfter;
    bool editorStarted;
  };
  for (const Case& c :
       {Case{IDCANCEL, false, false}, Case{IDOK, false, true}, Case{kReadOnlyFirstChoice, true, true}}) {
    SCOPED_TRACE(c.answer);
    fs::remove(marker);
    fs::permissions(sheet, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    bool asked = false;
    std::u16string question;
    WithDialog([&](HWND dialog) {
      asked = dynamic_cast<CReadOnlyDlg*>(CWnd::FromHandlePermanent(dialog)) != nullptr;
      char16_t text[512] = {};
      ::GetWindowTextW(::GetDlgItem(dialog, kReadOnlyFileNameText), text, 512);
      question = text;
      Press(dialog, c.answer);
    });
    ASSERT_TRUE(panel_->Tree()->SelectRule(linked, 0, false));
    Command(kStyleEditButton);
    EXPECT_TRUE(asked) << messages_ << dialogs_;
    EXPECT_NE(question.find(u"site.css"), std::u16string::npos);
    const bool writable = (fs::status(sheet).permissions() & fs::perms::owner_write) != fs::perms::none;
    EXPECT_EQ(writable, c.writableAfter);
    for (int wait = 0; c.editorStarted && !fs::exists(marker) && wait < 250; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(fs::exists(marker), c.editorStarted) << messages_;
  }
  fs::permissions(sheet, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StylesPanelProgramTest, DeletingAStyleOfAReadOnlySheetAsksToMakeItWritableAndTheAnswerDecides) {
  const std::string sheet = PagePath("site/css/site.css");
  const std::string before = FileText(sheet);
  StyleFolder* root = panel_->GetRootFolder();
  ASSERT_NE(root, nullptr);
  StyleFolder* linked = nullptr;
  for (int i = 0; i < root->GetChildCount(); ++i)
    if (root->GetChild(i)->GetURL().Right(8) == u"site.css") linked = root->GetChild(i);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(toolbar_windows::StylePanelStyleCount(), panel_->ClassNameCount()) << "the style toolbar reads the panel";
  EXPECT_GT(panel_->ClassNameCount(), 0);

  for (const bool makeWritable : {false, true}) {
    SCOPED_TRACE(makeWritable);
    fs::permissions(sheet, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::u16string question;
    WithDialog([&](HWND dialog) {
      if (dynamic_cast<CustomMessageDialog*>(CWnd::FromHandlePermanent(dialog))) {
        char16_t text[512] = {};
        ::GetWindowTextW(::GetDlgItem(dialog, kCustomMessageTextId), text, 512);
        question = text;
        Press(dialog, makeWritable ? IDOK : IDCANCEL);
        return;
      }
      Press(dialog, IDOK);
    });
    ASSERT_TRUE(panel_->Tree()->SelectRule(linked, 0, false));
    Command(kStyleDeleteButton);
    EXPECT_NE(question.find(u"site.css"), std::u16string::npos) << messages_;
    const bool writable = (fs::status(sheet).permissions() & fs::perms::owner_write) != fs::perms::none;
    EXPECT_EQ(writable, makeWritable);
    if (makeWritable) {
      EXPECT_NE(FileText(sheet), before) << "the style went from the sheet made writable";
    } else {
      EXPECT_EQ(FileText(sheet), before) << "a read-only sheet left so keeps its styles";
    }
  }
  fs::permissions(sheet, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace styles_panel_program_test

// The new-page dialog and its core on real windows with the program's
// texts: the entries offered for the sites and the files outside every
// site, what a role leaves out, why a page cannot be copied, starter
// sub-folders read once, templates that fix the title, starter pages made
// of frames, the default title, the row the next dialog opens on, and a
// page made from a starter page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/newpage/new_document_dialog.h"
#include "dialogs/newpage/new_page_rules.h"
#include "dialogs/newpage/starter_pages.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

namespace fs = std::filesystem;

// The title lies outside the one editable region, so a page made from this template cannot change
// it. GetFixedTitle then reports "Fixed Title" and the dialog greys out its title box.
constexpr char kTemplateWithFixedTitle[] =
    "<html><head><title>Fixed Title</title></head><body>"
    "<!-- TemplateBeginEditable name=\"content\" -->x<!-- TemplateEndEditable --></body></html>";

// Puts the starter pages and the shipped document types in place, works offline and records
// message boxes, so a test just adds sites and drives the dialog. The site list, the online flag
// and the hooks are process-wide, which is why TearDown has to put them back.
class NewPageDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"NewPageDialog",
                 {"new_pages.xml", "page_dialogs.xml", "page_thumbnails.xml", "workspace.xml", "page_workflow.xml"});
    // The hook answers each box with OK and keeps its text, so a warning cannot block the modal
    // loop and a test can check afterwards which boxes came up.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return IDOK;
    });
    // Every test writes the same starter pages: the folder cache outlives
    // one test.
    WriteShared("Content/StarterPages/article.htm",
                "<html><head><title>Article</title></head><body>article</body></html>");
    // A frameset with a title of its own: it is listed as "Frames" like an ordinary page, and is
    // turned down when OK tries to make a page from it.
    WriteShared("Content/StarterPages/frames.htm",
                "<html><head><title>Frames</title></head><frameset cols=\"50%,50%\"><frame src=\"a.htm\">"
                "<frame src=\"b.htm\"></frameset></html>");
    // Not an editable page, so the list of starter pages must leave it out.
    WriteShared("Content/StarterPages/logo.gif", "GIF89a");
    // The first line, trimmed, becomes the folder's name in the tree: "  Two Columns  \nmore" is
    // looked up below as "Two Columns", not as "Layouts".
    WriteShared("Content/StarterPages/Layouts/_folderinfo.txt", "  Two Columns  \nmore");
    WriteShared("Content/StarterPages/Layouts/columns.htm",
                "<html><head><title>Columns</title></head><body>columns</body></html>");
    // The editable extensions are those of the shipped document types.
    WriteShared("DocumentTypes/StandardDocumentTypes.xml",
                Read(pl::SourceDir() + "/config/DocumentTypes/StandardDocumentTypes.xml"));
    // The types file has to be written before this point, and types from an earlier load are
    // dropped first, so that the editable extensions come from the file just written.
    ClearDocumentTypes();
    LoadDocumentTypes();
    // Offline, a site's entries hold neither the copy of the base page nor the role's pages to
    // copy, which keeps the rows the same from test to test. A test that needs the remote folder
    // switches this back on.
    SetWorkingOnline(false);
  }
  void TearDown() override {
    DestroyProgressDialog();
    ClearDocumentTypes();
    SetWorkingOnline(true);
    // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    CSites::Get().RemoveAll();
    ProgramDialogTest::TearDown();
  }

  // A site with shared settings whose role the caller may change.
  CSiteInfo* AddSite(const char16_t* name, const std::string& folder,
                     const std::function<void(CZGroupSettings&)>& role = nullptr) {
    const fs::path local = fs::path(scratch_.path()) / "sites" / folder;
    fs::create_directories(local);
    fs::create_directories(fs::path(scratch_.path()) / "remote" / folder);
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_RootURL = CString(u"http://") + CString(pl::FromUtf8(folder)) + u".test/";
    site.m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    // The server's side is a plain folder, so bringing files over needs no network.
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory =
        CString(pl::FromNative((fs::path(scratch_.path()) / "remote" / folder).string())) + u"\\";
    site.m_UseMetafile = false;
    site.hasSharedSettings = true;
    site.editableFolders = {CString(u"/")};
    auto settings = std::make_unique<CZAdminSettings>(true, site.m_RootURL);
    // The caller's changes go into the first role before the site takes the settings over; after
    // the move below they are reached through the site.
    if (role) role(*settings->roles.front());
    site.m_pAdminSettings = std::move(settings);
    CSites::Get().Add(std::move(site));
    // The local site was moved from, so the pointer is fetched again from the end of the list. It
    // belongs to the list, and RemoveAll in TearDown ends its life.
    return CSites::Get().GetAt(CSites::Get().GetCount() - 1);
  }
  // The name starts with the site's folder, as in "bakery/Templates/fixed.dwt". Parent folders are
  // made on the way, and binary mode keeps the text byte for byte.
  void WriteSiteFile(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(scratch_.path()) / "sites" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // The dialog shown with the steps run inside it; a dialog they leave open
  // is cancelled. Its answer.
  INT_PTR RunDialog(const std::function<void(NewCZDocumentDialog&, HWND)>& steps) {
    // Called with the window of a dialog that comes up; one that is not the new-page dialog fails
    // the cast and is left alone.
    pl::SetDialogAutomation([&](HWND window) {
      auto* dialog = dynamic_cast<NewCZDocumentDialog*>(CWnd::FromHandlePermanent(window));
      if (!dialog) return;
      steps(*dialog, window);
      // DoModal returns once the dialog has ended, so a dialog still open here would hang the
      // test. One that the steps already ended gets no second command.
      if (!pl::DialogEnded(window)) Command(window, IDCANCEL, BN_CLICKED, GetDlgItem(window, IDCANCEL));
    });
    NewCZDocumentDialog dialog(nullptr);
    const INT_PTR answer = dialog.DoModal();
    // The automation refers to steps and other locals by reference and must not outlive this call.
    pl::SetDialogAutomation(nullptr);
    return answer;
  }
  // Builds the message a control sends its parent: the id in the low word, the notification code
  // in the high word. SendMessageW returns after the dialog has handled it, so results can be read
  // on the next line.
  static void Command(HWND dialog, int id, WORD code, HWND from) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(from));
  }
  // Chooses the row as a click does and tells the dialog.
  static void Choose(NewCZDocumentDialog& dialog, int row) {
    // The row is set first because the notification names just the tree and carries no row number.
    dialog.Core().SelectRow(row);
    Command(dialog.m_hWnd, NewCZDocCore::kTreeId, kTreeKitSelectionChanged, dialog.Core().Tree()->m_hWnd);
  }
  static void ClickBox(NewCZDocumentDialog& dialog, int row) {
    // The toggle carries no row either, so the folder to open or close has to be the selected row
    // beforehand.
    dialog.Core().SelectRow(row);
    Command(dialog.m_hWnd, NewCZDocCore::kTreeId, kTreeKitToggle, dialog.Core().Tree()->m_hWnd);
  }
  // The first row of that kind and name at or after from; -1 for none.
  static int RowOf(NewCZDocCore& core, int kind, const std::u16string& name = std::u16string(), int from = 0) {
    // An empty name matches any entry of the kind. Passing the last hit plus one as from walks
    // through all the matches.
    for (int row = from; row < core.RowCount(); ++row) {
      const NewPageItem* item = core.ItemAt(row);
      if (item && item->kind == kind && (name.empty() || name == item->name.GetString())) return row;
    }
    return -1;
  }
  static std::vector<int> Kinds(NewCZDocCore& core) {
    std::vector<int> kinds;
    for (int row = 0; row < core.RowCount(); ++row) kinds.push_back(core.ItemAt(row)->kind);
    return kinds;
  }
  // Looks the text up in the same string tables the dialog uses, so the expectations follow the
  // wording of the tables.
  static std::u16string Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key).GetString();
  }
  static void SetTitle(HWND dialog, const std::u16string& title) {
    SetDlgItemTextW(dialog, NewCZDocumentDialog::kTitle, title.c_str());
  }
  // Returns when the dialog has dealt with OK, including any box it put up, so DialogEnded and
  // boxes_ are up to date right after it.
  static void PressOK(HWND dialog) { Command(dialog, IDOK, BN_CLICKED, GetDlgItem(dialog, IDOK)); }

  // Texts of the boxes in the order they were shown, as UTF-8.
  std::vector<std::string> boxes_;
};

// With no sites the list consists of the outside location's heading and its blank page. The second
// half pins down SiteIndexOf, whose answer 0 means "first site" or "no sites at all", so a caller
// has to know whether the list is empty.
TEST_F(NewPageDialogTest, AnEmptySiteListOffersTheOutsideLocationWithItsBlankPageOnly) {
  std::vector<int> kinds;
  std::u16string heading;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND) {
    kinds = Kinds(dialog.Core());
    heading = dialog.Core().ItemAt(0)->name.GetString();
  });
  EXPECT_EQ(kinds, (std::vector<int>{kNewPageDirectEditHeading, kNewPageBlank}));
  EXPECT_EQ(heading, Text(u"workspace/direct edit/location"));
  // This site is never put in the list: it gets 0 while the list is empty and -1 as soon as
  // another site is there.
  CSiteInfo elsewhere;
  EXPECT_EQ(SiteIndexOf(&elsewhere), 0) << "an empty list answers 0";
  AddSite(u"Bakery", "bakery");
  EXPECT_EQ(SiteIndexOf(&elsewhere), -1);
  EXPECT_EQ(SiteIndexOf(CSites::Get().GetAt(0)), 0);
}

// Three places could offer a blank page: the bakery (0), the mill (1) and the location outside
// every site (-1). Switching the mill's role off must remove just the 1.
TEST_F(NewPageDialogTest, ARoleWithoutBlankPagesHasNoneInItsSiteWhileTheOutsideLocationKeepsOne) {
  AddSite(u"Bakery", "bakery");
  AddSite(u"Mill", "mill", [](CZGroupSettings& role) { role.new_allow_blank_docs = false; });
  std::vector<int> blankSites;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND) {
    NewCZDocCore& core = dialog.Core();
    // Each search resumes one row below the last hit and ends when RowOf answers -1.
    for (int row = RowOf(core, kNewPageBlank); row >= 0; row = RowOf(core, kNewPageBlank, u"", row + 1))
      blankSites.push_back(core.GetItemSiteIndex(row));
  });
  EXPECT_EQ(blankSites, (std::vector<int>{0, -1})) << "the mill's role makes no blank pages";
}

TEST_F(NewPageDialogTest, ACopySourceIsUsableOnlyAsAnEditablePageOfItsOwnSiteWhileBrowsing) {
  AddSite(u"Bakery", "bakery");
  AddSite(u"Mill", "mill");
  // The cases also show which reason wins. The nowhere.test address is a folder like the first
  // one, yet it answers "no edit rights" because it belongs to no site. A page from the role's
  // list is usable without browsing, and "?x=1#top" does not hide the .html extension.
  const struct {
    const char16_t* address;
    bool fromList;
    bool browsing;
    int reason;
  } cases[] = {
      {u"http://bakery.test/news/", false, true, kCopyNotAPage},
      {u"http://nowhere.test/news/", false, true, kCopyNoEditRights},
      {u"http://mill.test/a.html", false, true, kCopyOtherSite},
      {u"http://bakery.test/a.html", false, false, kCopyNotBrowsing},
      {u"http://bakery.test/a.html", true, false, kCopyUsable},
      {u"http://bakery.test/a.html?x=1#top", false, true, kCopyUsable},
      {u"http://bakery.test/picture.gif", false, true, kCopyNotAPage},
  };
  for (const auto& each : cases)
    EXPECT_EQ(CheckCopySource(0, each.address, each.fromList, each.browsing), each.reason) << pl::ToUtf8(each.address);
}

// The cache outlives a dialog, so the check that Layouts is not cached yet holds as long as no
// earlier test in the same process has opened that folder.
TEST_F(NewPageDialogTest, AStarterSubfolderIsReadWhenOpenedAndServedFromTheCacheInTheNextDialog) {
  AddSite(u"Bakery", "bakery");
  const CString layouts = StarterPagesFolder() + u"Layouts\\";
  ASSERT_FALSE(IsStarterFolderCached(layouts));
  std::vector<int> before, after;
  std::vector<std::u16string> pages;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND) {
    NewCZDocCore& core = dialog.Core();
    const int folder = RowOf(core, kNewPageStarterSubfolder, u"Two Columns");
    // A failed assertion leaves just this lambda; RunDialog still cancels the dialog and the test
    // goes on to the expectations below.
    ASSERT_GE(folder, 0);
    for (int row = folder; row < folder + 2; ++row) before.push_back(core.ItemAt(row)->kind);
    ClickBox(dialog, folder);
    for (int row = folder; row < folder + 2; ++row) after.push_back(core.ItemAt(row)->kind);
    for (int row = 0; row < core.RowCount(); ++row)
      if (core.ItemAt(row)->kind == kNewPageStarterPage) pages.push_back(core.ItemAt(row)->name.GetString());
    EXPECT_TRUE(dialog.Core().Tree()->SendMessage(kTreeKitIsExpanded, static_cast<WPARAM>(folder)));
  });
  EXPECT_EQ(before, (std::vector<int>{kNewPageStarterSubfolder, kNewPageLoading}));
  EXPECT_EQ(after, (std::vector<int>{kNewPageStarterSubfolder, kNewPageStarterPage}));
  EXPECT_EQ(pages, (std::vector<std::u16string>{u"Article", u"Frames", u"Columns"}))
      << "pages by their titles, the picture and the folder's own name file left out";
  EXPECT_TRUE(IsStarterFolderCached(layouts));

  // Cached: the next tree lists the folder's pages at once, without reading.
  fs::remove(fs::path(scratch_.path()) / "program/Content/StarterPages/Layouts/columns.htm");
  std::vector<int> reopened;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND) {
    NewCZDocCore& core = dialog.Core();
    const int folder = RowOf(core, kNewPageStarterSubfolder);
    for (int row = folder; row < folder + 2; ++row) reopened.push_back(core.ItemAt(row)->kind);
  });
  EXPECT_EQ(reopened, (std::vector<int>{kNewPageStarterSubfolder, kNewPageStarterPage}));
}

// The two templates differ in where the title stands: outside an editable region in one, inside
// the "doctitle" region in the other. Choosing them in turn also shows that the box is enabled
// again after having been disabled.
TEST_F(NewPageDialogTest, ATemplateThatFixesItsTitleDisablesTheTitleBox) {
  AddSite(u"Bakery", "bakery");
  WriteSiteFile("bakery/Templates/fixed.dwt", kTemplateWithFixedTitle);
  WriteSiteFile("bakery/Templates/open.dwt",
                "<html><head><!-- TemplateBeginEditable name=\"doctitle\" --><title>Open</title>"
                "<!-- TemplateEndEditable --></head><body>x</body></html>");
  // Both start at the opposite of what is expected, so the test fails if the steps do not run.
  bool fixedEnabled = true, openEnabled = false;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND window) {
    NewCZDocCore& core = dialog.Core();
    Choose(dialog, RowOf(core, kNewPageSiteTemplate, u"fixed"));
    fixedEnabled = IsWindowEnabled(GetDlgItem(window, NewCZDocumentDialog::kTitle));
    Choose(dialog, RowOf(core, kNewPageSiteTemplate, u"open"));
    openEnabled = IsWindowEnabled(GetDlgItem(window, NewCZDocumentDialog::kTitle));
  });
  EXPECT_FALSE(fixedEnabled);
  EXPECT_TRUE(openEnabled);
  CString title;
  EXPECT_TRUE(GetFixedTitle(
      CString(pl::FromNative((fs::path(scratch_.path()) / "sites/bakery/Templates/fixed.dwt").string())), title));
  EXPECT_EQ(title, u"Fixed Title");
}

// Listing a starter page does not rule out framesets; the refusal comes when OK is pressed. The
// row therefore counts as usable and OK is enabled, but the dialog stays open and no page is
// written.
TEST_F(NewPageDialogTest, AStarterPageOfFramesIsListedAsUsableButRefusedWhenThePageIsMade) {
  AddSite(u"Bakery", "bakery");
  bool listedUsable = false, okEnabled = false, stayed = false;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND window) {
    NewCZDocCore& core = dialog.Core();
    const int frames = RowOf(core, kNewPageStarterPage, u"Frames");
    listedUsable = core.RowUsable(frames);
    Choose(dialog, frames);
    okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK));
    // Without a typed title the default-title warning could come instead, and the box checked
    // below would be the wrong one.
    SetTitle(window, u"Split");
    PressOK(window);
    stayed = !pl::DialogEnded(window);
  });
  EXPECT_TRUE(listedUsable);
  EXPECT_TRUE(okEnabled);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], pl::ToUtf8(Text(u"new doc dialog/frameset creation error msg")));
  EXPECT_FALSE(fs::exists(fs::path(scratch_.path()) / "sites/bakery/Split.htm"));
}

TEST_F(NewPageDialogTest, TheDefaultTitleLeftAsItIsWarnsAndKeepsTheDialogOpen) {
  AddSite(u"Bakery", "bakery");
  std::u16string shown;
  bool stayed = false;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND window) {
    shown = dlgtest::TextOf(GetDlgItem(window, NewCZDocumentDialog::kTitle));
    // A blank page in a site whose role allows it, so the untouched title is what stands in the
    // way of OK.
    Choose(dialog, RowOf(dialog.Core(), kNewPageBlank));
    PressOK(window);
    stayed = !pl::DialogEnded(window);
  });
  EXPECT_EQ(shown, Text(u"new doc dialog/enter doc title str"));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxes_, std::vector<std::string>{pl::ToUtf8(Text(u"new doc dialog/enter title warning str"))});
}

// RunDialog cancels the first dialog after the choice has moved, so this shows that the row is
// remembered without a page being made.
TEST_F(NewPageDialogTest, CancelAfterMovingTheChoiceOpensTheNextDialogOnThatRow) {
  AddSite(u"Bakery", "bakery");
  // Distinct starting values: if neither dialog ran its steps, moved (-1) and reopened (-2) would
  // still differ.
  int opened = -1, moved = -1, reopened = -2;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND) {
    NewCZDocCore& core = dialog.Core();
    opened = core.SelectedRow();
    // An earlier dialog may have left its choice on "Article", in which case "Frames" is taken, so
    // that the choice really moves.
    moved = RowOf(core, kNewPageStarterPage,
                  opened == RowOf(core, kNewPageStarterPage, u"Article") ? u"Frames" : u"Article");
    Choose(dialog, moved);
  });
  RunDialog([&](NewCZDocumentDialog& dialog, HWND) { reopened = dialog.Core().SelectedRow(); });
  ASSERT_GE(moved, 0);
  EXPECT_NE(moved, opened);
  EXPECT_EQ(reopened, moved);
}

// The address starts out filled to show that it is emptied even when the answer is false, and the
// automation would notice a dialog that came up all the same.
TEST_F(NewPageDialogTest, WithoutADocumentWindowNoDialogIsShown) {
  bool shown = false;
  pl::SetDialogAutomation([&](HWND) { shown = true; });
  CString address = u"left over";
  EXPECT_FALSE(RunNewPageDialog(address, true));
  EXPECT_TRUE(address.IsEmpty());
  EXPECT_FALSE(shown);
}

TEST_F(NewPageDialogTest, UpdatingTheTemplatesBringsTheServersTemplatesIntoTheTree) {
  AddSite(u"Bakery", "bakery");
  const fs::path remote = fs::path(scratch_.path()) / "remote/bakery/Templates";
  fs::create_directories(remote);
  // The site manager brings over the files whose names hold its template
  // mark; the tree lists those with the template extension.
  std::ofstream(remote / "fresh.tlt.dwt", std::ios::binary) << "<html><body>fresh</body></html>";
  // The fixture works offline, but this test has to reach the site's remote folder.
  SetWorkingOnline(true);
  bool before = true, after = false;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND window) {
    before = RowOf(dialog.Core(), kNewPageSiteTemplate, u"fresh") >= 0;
    Command(window, NewCZDocumentDialog::kRefreshTemplates, BN_CLICKED,
            GetDlgItem(window, NewCZDocumentDialog::kRefreshTemplates));
    // The row is looked up afresh, since the command changes the tree's rows. It is found as
    // "fresh" because names are cut at the first dot, while the file keeps its full name
    // "fresh.tlt.dwt" on disk.
    after = RowOf(dialog.Core(), kNewPageSiteTemplate, u"fresh") >= 0;
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_TRUE(fs::exists(fs::path(scratch_.path()) / "sites/bakery/Templates/fresh.tlt.dwt"));
}

// The role changes while the dialog is open, after the tree was built from the old role. The row
// is still there to be chosen, so OK has to check the template against the role again.
TEST_F(NewPageDialogTest, ATemplateTheRoleNoLongerAllowsCancelsTheDialog) {
  CSiteInfo* site = AddSite(u"Bakery", "bakery", [](CZGroupSettings& role) {
    role.group_show_all_templates = false;
    // Written in capitals while the file is main.dwt: the role's list is matched without regard to
    // case.
    role.group_templates_list = {CString(u"MAIN.dwt")};
  });
  WriteSiteFile("bakery/Templates/main.dwt", "<html><head><title>Main</title></head><body>main</body></html>");
  WriteSiteFile("bakery/Templates/other.dwt", "<html><body>other</body></html>");
  bool otherListed = true;
  const INT_PTR answer = RunDialog([&](NewCZDocumentDialog& dialog, HWND window) {
    otherListed = RowOf(dialog.Core(), kNewPageSiteTemplate, u"other") >= 0;
    Choose(dialog, RowOf(dialog.Core(), kNewPageSiteTemplate, u"main"));
    bool found = false;
    // The site has no group name, so its role is found under the empty one. Clearing the list here
    // withdraws the template that was chosen a moment ago.
    dynamic_cast<CZAdminSettings*>(site->m_pAdminSettings.get())->FindGroup(CString(), found)->group_templates_list =
        {};
    SetTitle(window, u"Menu");
    PressOK(window);
  });
  EXPECT_FALSE(otherListed) << "only the templates the role lists";
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(boxes_, std::vector<std::string>{pl::ToUtf8(Text(u"new doc dialog/settings changed bad template"))});
}

TEST_F(NewPageDialogTest, AStarterPageMakesANewDraftOfTheSiteWithTheTypedTitle) {
  AddSite(u"Bakery", "bakery");
  CString made;
  RunDialog([&](NewCZDocumentDialog& dialog, HWND window) {
    Choose(dialog, RowOf(dialog.Core(), kNewPageStarterPage, u"Article"));
    SetTitle(window, u"Spring News");
    PressOK(window);
    // Read inside the steps because the core is part of the dialog, which is gone once RunDialog
    // returns.
    made = dialog.Core().CreatedAddress();
  });
  ASSERT_FALSE(made.IsEmpty()) << testing::PrintToString(boxes_);
  EXPECT_EQ(made.Left(19), u"http://bakery.test/");
  const CString local = CZSiteManager::GetInstance().GetLocalPath(made, kLocationLocal);
  std::string native;
  // The local path is in Windows form and is turned into the native path of a file that exists; 0
  // means it worked.
  ASSERT_EQ(pl::ToNative(local.View(), pl::PathLookup::kExisting, native), 0u);
  const std::string page = pl::ScratchFolder::Read(native);
  EXPECT_NE(page.find("article"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Spring News</title>"), std::string::npos) << page;
}

TEST_F(NewPageDialogTest, TheBlankPageOutsideEverySiteIsCopiedToTheFileChosenTitledAndGivenASite) {
  const fs::path chosen = fs::path(scratch_.path()) / "outside" / "notes";
  fs::create_directories(chosen.parent_path());
  // The blank page, as the program's default document type gives it.
  struct BlankPage final : ForwardingNewPageServices {
    using ForwardingNewPageServices::ForwardingNewPageServices;
    // The one answer replaced; the other services are passed on to those that were in place
    // before.
    CString BlankPagePath() override { return path; }
    CString path;
  } blank(GetNewPageServices());
  const fs::path blankFile = fs::path(scratch_.path()) / "Default.html";
  std::ofstream(blankFile, std::ios::binary) << "<html><head><title>Untitled</title></head><body></body></html>";
  blank.path = CString(pl::FromNative(blankFile.string()));
  // Installed for the rest of this test. The services object is declared earlier and so outlives
  // the installation.
  ScopedClient<NewPageServices> install(&blank);
  CString made;
  // RunDialog would pass over the save dialog, which opens while OK of the new-page dialog is
  // still being handled. This automation is therefore entered a second time, nested inside
  // PressOK, and answers both windows.
  pl::SetDialogAutomation([&](HWND window) {
    if (auto* dialog = dynamic_cast<NewCZDocumentDialog*>(CWnd::FromHandlePermanent(window))) {
      // There are no sites, so the first blank page is the one of the outside location.
      Choose(*dialog, RowOf(dialog->Core(), kNewPageBlank));
      SetTitle(window, u"Notes");
      PressOK(window);
      // Reached after the save dialog has closed and the page has been made or refused.
      made = dialog->Core().CreatedAddress();
      if (!pl::DialogEnded(window)) Command(window, IDCANCEL, BN_CLICKED, GetDlgItem(window, IDCANCEL));
    } else if (GetDlgItem(window, 1148)) {
      // The save dialog, given a name without an extension.
      SetDlgItemTextW(window, 1148, pl::FromNative(chosen.string()).c_str());
      Command(window, IDOK, BN_CLICKED, GetDlgItem(window, IDOK));
    }
  });
  NewCZDocumentDialog dialog(nullptr);
  const INT_PTR answer = dialog.DoModal();
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(answer, IDOK) << testing::PrintToString(boxes_);
  EXPECT_EQ(boxes_, std::vector<std::string>{pl::ToUtf8(Text(u"VozodEvurez/choose location"))});
  // "notes" was typed without an extension and is saved as notes.htm, although the blank page it
  // is copied from ends in .html.
  const fs::path page = fs::path(chosen).replace_extension(".htm");
  ASSERT_TRUE(fs::exists(page));
  EXPECT_NE(pl::ScratchFolder::Read(page.string()).find("<title>Notes</title>"), std::string::npos);
  CString expected;
  ASSERT_TRUE(LocalPathToFileAddress(CString(pl::FromNative(page.string())), expected));
  EXPECT_EQ(made, expected);
  // The file's folder became a site of its own, made for such files.
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_TRUE(CSites::Get().GetAt(0)->m_IsTemporary);
}

}  // namespace

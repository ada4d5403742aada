// The naming steps before a draft goes out, on real windows over sites on
// loopback servers: the new pages of other sites dropped from a send, and
// a new page named in the naming dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "workflow/dialogs/aux_files_publish_dialog.h"
#include "workflow/dialogs/file_naming_dialog.h"

namespace {

// Page titles are read from the drafts, as in a window's workspace.
class NamingWorkspaceTitles : public ForwardingNewPageServices {
 public:
  using ForwardingNewPageServices::ForwardingNewPageServices;
  bool HasWorkspace() override { return true; }
  // Accepts every address, so no page is left out of the title lookup for its location.
  bool WorkspaceAccepts(const CString&) override { return true; }
};

// The workflow's step runner as the workspace has it, without its boxes.
int RunNamingStep(FSMOp& op, UINT) {
  // Turns the exceptions of a step into the result codes the dialogs expect. The cancel handler
  // comes first, so a cancelled step is not reported as a failed one. Other exceptions pass
  // through and fail the test.
  try {
    op.Run();
    return kFSMOpSucceeded;
  } catch (const FSMOpCancelException&) {
    return kFSMOpCancelled;
  } catch (const FSMException&) {
    return kFSMOpFailed;
  } catch (const CZSiteManagerException&) {
    return kFSMOpFailed;
  }
}

// embedded goes into isDependent: 1 for a file that belongs to a page, such as a picture, 0 for a
// page of its own.
DependentFile NamingRecord(const CString& url, int kind, int embedded) {
  DependentFile record;
  record.url = url;
  record.kind = kind;
  record.isDependent = embedded;
  return record;
}

// Runs the naming dialogs over test sites with scripted answers. A test sets answer_ to act on
// each dialog that opens, while boxes_ answers message boxes and keeps their texts. WriteNewPage
// prepares the pages, and RowAddress and Shown read back what the user would have seen.
class PublishNamingDialogsTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // All three string files must be in place before LoadStringTables runs below.
    for (const char* file : {"workspace.xml", "page_workflow.xml", "remote_browser.xml"})
      WriteShared(std::string("Strings/") + file,
                  pl::ReadFileBytes(pl::SourceDir() + "/config/Strings/" + std::string(file)));
    UseResourceLibrary();
    LoadStringTables();
    BindBuiltInNotesLibrary();
    // Looks at answer_ only when a dialog opens, so a test may set or replace it at any time
    // before DoModal. It is called for every dialog, including one opened from another.
    pl::SetDialogAutomation([this](HWND dialog) {
      if (answer_) answer_(dialog);
    });
  }
  void TearDown() override {
    boxes_.reset();
    // The callback holds this fixture's pointer and must be gone before the fixture is.
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    NotesCacheClear();
    WorkflowTest::TearDown();
  }

  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // Recognises the naming dialog by a control of its own, for answers that must treat it
  // differently from other dialogs.
  static bool IsNamingDialog(HWND dialog) { return GetDlgItem(dialog, CFileNamingDialog::kTitleText) != nullptr; }
  // The address the dependent-files dialog shows for the row once it is
  // selected.
  static std::u16string RowAddress(HWND dialog, int row) {
    SendDlgItemMessageW(dialog, AuxFilesPublishDialog::kList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendDlgItemMessageW(dialog, AuxFilesPublishDialog::kList, LB_SETCARETINDEX, static_cast<WPARAM>(row), TRUE);
    // Selecting a row by message sends no LBN_SELCHANGE, so the notice is sent by hand; without it
    // the dialog would go on showing the address of the former row.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(AuxFilesPublishDialog::kList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, AuxFilesPublishDialog::kList)));
    return dlgtest::TextOf(GetDlgItem(dialog, AuxFilesPublishDialog::kAddress));
  }
  // A page new to the site, only in the drafts.
  void WriteNewPage(site_testing::SiteOnServer& server, const std::string& name, const std::string& title) {
    // The file is written only to the local side, and the state note "new" is what marks it as a
    // new page; without the note it would count as an ordinary one.
    server.WriteLocal(name, "<html><head><title>" + title + "</title></head><body>new</body></html>");
    ASSERT_TRUE(SetFileDesignNote(server.Web(name), CString(note_keys::kCurrentState), u"new"));
  }
  // Added to failure messages, so a box that stopped a dialog unexpectedly can be read in the
  // test's output.
  std::string BoxTexts() const {
    std::string texts;
    for (const pl::MessageBoxRequest& box : boxes_->Shown()) texts += "\n" + pl::ToUtf8(box.text);
    return texts;
  }
  // The boxes shown with the key's text (what follows its first blank to
  // fill in).
  int Shown(const char16_t* key) const {
    const std::u16string text(LookupLocalizedString(key));
    const size_t blank = text.find(u"%s");
    // The box has its blank filled in, so the raw text would not match. From "The file %s is
    // locked by" the 12 characters " is locked b" are searched for. A text that ends with its
    // blank would leave an empty part, which matches every box, so the key needs some text behind
    // it.
    const std::u16string part = text.substr(blank == std::u16string::npos ? 0 : blank + 2, 12);
    int count = 0;
    for (const pl::MessageBoxRequest& box : boxes_->Shown())
      if (box.text.find(part) != std::u16string::npos) ++count;
    return count;
  }

  NamingWorkspaceTitles titles_{GetNewPageServices()};
  // Declared after titles_ and therefore destroyed before it, so the installed pointer does not
  // outlive its object.
  ScopedClient<NewPageServices> titlesInstall_{&titles_};
  std::function<void(HWND)> answer_;
  std::unique_ptr<pl::ScriptedMessageBoxes> boxes_ = std::make_unique<pl::ScriptedMessageBoxes>();
};

TEST_F(PublishNamingDialogsTest, SendingAsksOnceAboutNewPagesOfOtherSitesNoStopsAndYesDropsThem) {
  site_testing::SiteOnServer& own = AddSite("folder");
  site_testing::SiteOnServer& other = AddSite("folder", false, "http://other.example.test/site/");
  // Only "theirs.htm" and "more(New).htm" are new pages of another site. "mine.htm" lies in the
  // draft's own site, "logo.gif" is embedded in a page, and "old.htm" is not new, so these three
  // must remain.
  const DependentFileList records = {
      NamingRecord(own.Web("mine.htm"), kTargetPlacedNewPage, 0),
      NamingRecord(other.Web("theirs.htm"), kTargetPlacedNewPage, 0),
      NamingRecord(other.Web("logo.gif"), kTargetPlacedNewPage, 1),
      NamingRecord(other.Web("more(New).htm"), kTargetUnplacedNewPage, 0),
      NamingRecord(other.Web("old.htm"), kTargetOrdinary, 0),
  };
  struct Case {
    int answer;
    bool goesOn;
    std::vector<CString> kept;
  };
  // No stops the send and leaves all five records; Yes goes on with records 0, 2 and 4.
  const std::vector<Case> cases = {
      {IDNO, false, {records[0].url, records[1].url, records[2].url, records[3].url, records[4].url}},
      {IDYES, true, {records[0].url, records[2].url, records[4].url}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each round, because the dialog edits the list it is given.
    DependentFileList sent = records;
    // The old boxes are destroyed before new ones are made. A plain assignment would build the new
    // object first and then destroy the old one, so their lifetimes would overlap.
    boxes_.reset();
    boxes_ = std::make_unique<pl::ScriptedMessageBoxes>();
    boxes_->Answer(c.answer);
    AuxFilesPublishDialog dialog(u"Page", &sent, nullptr, true, u".htm", RunNamingStep, nullptr, nullptr);
    dialog.SetPageURL(own.Web("page.htm"));
    EXPECT_EQ(dialog.KeepSendableRecords(), c.goesOn) << c.answer;
    EXPECT_EQ(Shown(u"aux publish/send dependency not in site"), 1) << c.answer;
    // Two pages are affected, yet a single box is shown for both.
    EXPECT_EQ(boxes_->Shown().size(), 1u) << c.answer;
    std::vector<CString> kept;
    for (const DependentFile& record : sent) kept.push_back(record.url);
    EXPECT_EQ(kept, c.kept) << c.answer;
  }
}

TEST_F(PublishNamingDialogsTest, ANewPageBesideTheDraftIsOfferedWithoutItsMarkerPreviewedWhereItLiesAndCancelKeepsIt) {
  site_testing::SiteOnServer& server = AddSite("folder");
  // The page lies in the same folder as the draft "page.htm", so its own name is offered without
  // "(New)" and the title "X page" plays no part.
  WriteNewPage(server, "x(New).htm", "X page");
  DependentFileList records = {NamingRecord(server.Web("x(New).htm"), kTargetPlacedNewPage, 0)};
  AuxFilesPublishDialog dialog(u"Page", &records, nullptr, false, u".htm", RunNamingStep, nullptr, nullptr);
  dialog.SetPageURL(server.Web("page.htm"));
  ASSERT_TRUE(dialog.HasFilesToPublish());
  std::u16string offered;
  std::u16string address;
  CString previewed;
  bool addressIsLinkText = false;
  bool folderButtonIsPicture = false;
  answer_ = [&](HWND shown) {
    offered = dlgtest::TextOf(GetDlgItem(shown, AuxFilesPublishDialog::kNameBox));
    address = dlgtest::TextOf(GetDlgItem(shown, AuxFilesPublishDialog::kAddress));
    // FromHandlePermanent finds a window object only when one was attached to the control. A plain
    // control gives null, and the flag stays false.
    addressIsLinkText =
        dynamic_cast<CStaticHyperlink*>(CWnd::FromHandlePermanent(GetDlgItem(shown, AuxFilesPublishDialog::kAddress)));
    folderButtonIsPicture = dynamic_cast<CButtonBitmapMasked*>(
        CWnd::FromHandlePermanent(GetDlgItem(shown, AuxFilesPublishDialog::kFolderButton)));
    // Asked while the dialog is open, since the preview follows the selected row.
    previewed = dialog.PreviewedAddress();
    Click(shown, IDCANCEL);
  };
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(offered, u"x.htm");
  EXPECT_TRUE(address.ends_with(u"/x.htm")) << pl::ToUtf8(address);
  EXPECT_TRUE(addressIsLinkText);
  EXPECT_TRUE(folderButtonIsPicture);
  // The address shown is where the page will go, but the preview must use the place where the file
  // lies now, as "x.htm" does not exist yet.
  EXPECT_NE(previewed.Find(u"x(New).htm"), -1) << pl::ToUtf8(previewed.View());
  // WasChanged reports the planned new name even after a cancel; the two checks below show that
  // the files themselves did not move.
  EXPECT_TRUE(dialog.WasChanged()) << "the row is to move";
  EXPECT_TRUE(server.LocalHas("x(New).htm")) << "cancel moved nothing";
  EXPECT_FALSE(server.LocalHas("x.htm"));
}

// The draft's folder and a new page's are one folder however their
// addresses spell it: the page is offered where it lies, not renamed
// after its title; a page in a folder below is proposed from its title.
TEST_F(PublishNamingDialogsTest, ANewPageInTheDraftsFolderSpeltAnotherWayIsOfferedWhereItLies) {
  site_testing::SiteOnServer& server = AddSite("folder");
  const struct {
    const char* folder;   // the new page's folder as its address spells it
    const char* written;  // where the page lies
    const char* offered;  // the name the dialog offers
  } cases[] = {
      {"~ann/", "~ann/", "x.htm"},
      {"%7Eann/", "~ann/", "x.htm"},
      {"%7eann/./", "~ann/", "x.htm"},
      {"~ann/more/", "~ann/more/", "Xpage.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The file is written under the plain spelling, while the record below uses the spelling of
    // the case, so only the comparison of folders is put to the test.
    WriteNewPage(server, std::string(c.written) + "x(New).htm", "X page");
    DependentFileList records = {
        NamingRecord(server.Web(std::string(c.folder) + "x(New).htm"), kTargetPlacedNewPage, 0)};
    std::u16string offered;
    answer_ = [&](HWND shown) {
      offered = dlgtest::TextOf(GetDlgItem(shown, AuxFilesPublishDialog::kNameBox));
      Click(shown, IDCANCEL);
    };
    AuxFilesPublishDialog dialog(u"Page", &records, nullptr, false, u".htm", RunNamingStep, nullptr, nullptr);
    dialog.SetPageURL(server.Web("~ann/page.htm"));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(pl::ToUtf8(offered), c.offered);
  }
}

TEST_F(PublishNamingDialogsTest, ARetitledPageIsProposedFromItsTitleAnEmptyNameDisablesOKAndOKMovesIt) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  WriteNewPage(server, "page(New).htm", "Garden News");
  // Marks the title as changed by the user. This makes the dialog propose a name from the title
  // although the page lies in the draft's folder.
  ASSERT_TRUE(SetFileDesignNote(server.Web("page(New).htm"), CString(note_keys::kTitleModified), u"1"));
  std::u16string proposed;
  bool enabledWhenEmpty = true;
  answer_ = [&](HWND dialog) {
    // Other dialogs that open on the way are simply accepted.
    if (!IsNamingDialog(dialog)) return Click(dialog, IDOK);
    proposed = dlgtest::TextOf(GetDlgItem(dialog, CFileNamingDialog::kNameBox));
    // The name is emptied only to read the state of OK, then put back, so that the OK further down
    // accepts the proposed name.
    SetDlgItemTextW(dialog, CFileNamingDialog::kNameBox, u"");
    enabledWhenEmpty = IsWindowEnabled(GetDlgItem(dialog, IDOK));
    SetDlgItemTextW(dialog, CFileNamingDialog::kNameBox, proposed.c_str());
    Click(dialog, IDOK);
    // If OK was refused the dialog is still open; cancelling it makes the test fail at DoModal's
    // result instead of hanging.
    if (!pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
  };
  CFileNamingDialog dialog(nullptr, server.Web("page(New).htm"), false, false, CString(), false, u".htm", nullptr,
                           RunNamingStep, nullptr, nullptr);
  int activated = 0;
  bool activatedBeforeTheMove = false;
  dialog.SetEditorActivation([&] {
    ++activated;
    // The file still has its old name at this moment only if the editor is activated before the
    // move.
    activatedBeforeTheMove = server.LocalHas("page(New).htm");
  });
  ASSERT_EQ(dialog.DoModal(), IDOK) << pl::ToUtf8(proposed) << BoxTexts();
  EXPECT_EQ(activated, 1) << "the editor comes forward on OK";
  EXPECT_TRUE(activatedBeforeTheMove);
  EXPECT_NE(proposed.find(u"Garden"), std::u16string::npos) << pl::ToUtf8(proposed);
  EXPECT_EQ(proposed.find(u"(New)"), std::u16string::npos) << pl::ToUtf8(proposed);
  EXPECT_EQ(proposed.find(u'%'), std::u16string::npos) << "shown as typed, not escaped";
  EXPECT_FALSE(enabledWhenEmpty);
  const CString final = dialog.FinalURL();
  EXPECT_NE(final.Find(u"Garden"), -1) << pl::ToUtf8(final.View());
  CString note;
  // The note is read at the new address, which shows that the notes moved with the page and that
  // the changed-title mark was reset to "0".
  EXPECT_TRUE(GetFileDesignNote(final, CString(note_keys::kTitleModified), note));
  EXPECT_EQ(note, u"0");
}

TEST_F(PublishNamingDialogsTest, APageFromALocalFileCannotTakeANameLockedOnTheServerByAnotherUser) {
  site_testing::SiteOnServer& server = AddSite("ftp");
  WriteNewPage(server, "local(New).htm", "Local page");
  // Marks the page as coming from a local file, the case in which the name has to be checked
  // against locks on the server.
  ASSERT_TRUE(SetFileDesignNote(server.Web("local(New).htm"), CString(note_keys::kIsPublishOrSendFromLocal),
                                u"isPublishSendFromLocal"));
  server.WriteServer("taken.htm", "<p>live</p>");
  CString owner = u"Bo";
  CString email = u"bo@site.test";
  // The lock belongs to Bo, while the tests run as Ann, so it counts as another user's. A result
  // other than 0 means the lock was set.
  ASSERT_NE(manager_.LockItem(server.Web("taken.htm"), kLocationLive, owner, email), 0);
  std::u16string afterRefusal;
  answer_ = [&](HWND dialog) {
    if (!IsNamingDialog(dialog)) return Click(dialog, IDOK);
    SetDlgItemTextW(dialog, CFileNamingDialog::kNameBox, u"taken.htm");
    Click(dialog, IDOK);
    // Read after OK was clicked: the typed name can still be there only if the dialog did not
    // close.
    afterRefusal = dlgtest::TextOf(GetDlgItem(dialog, CFileNamingDialog::kNameBox));
    if (!pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
  };
  CFileNamingDialog dialog(nullptr, server.Web("local(New).htm"), false, false, CString(), false, u".htm", nullptr,
                           RunNamingStep, nullptr, nullptr);
  int activated = 0;
  dialog.SetEditorActivation([&] { ++activated; });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The editor is activated only for an accepted name, so the count must stay 0.
  EXPECT_EQ(activated, 0) << "a refused name moves nothing";
  EXPECT_EQ(afterRefusal, u"taken.htm") << "the dialog stayed open";
  EXPECT_EQ(Shown(u"workspace/publish from local lck exists"), 1);
  EXPECT_TRUE(dialog.FinalURL().IsEmpty());
  EXPECT_TRUE(server.ServerHas("taken.htm"));
}

// New pages in another folder than the draft are proposed from their
// titles, each at an address no other row has (names differing only in
// case are different names), and a page of another site within its own
// site.
TEST_F(PublishNamingDialogsTest, NewPagesElsewhereAreProposedOnceEachFromTheirTitlesInTheirOwnSites) {
  site_testing::SiteOnServer& own = AddSite("folder");
  site_testing::SiteOnServer& other = AddSite("folder", false, "http://other.example.test/site/");
  struct Row {
    site_testing::SiteOnServer* site;
    const char* name;
    const char* title;
    std::u16string proposed;
  };
  // The draft lies in the site's root and the first three pages in "sub", so their names come from
  // the titles. The second "Garden" finds its address taken by the first and gets "_000"; "garden"
  // differs in case and needs no suffix. The last page stays within the other site's root.
  const std::vector<Row> rows = {
      {&own, "sub/a.htm", "Garden", u"http://www.example.test/site/Garden.htm"},
      {&own, "sub/b.htm", "Garden", u"http://www.example.test/site/Garden_000.htm"},
      {&own, "sub/c.htm", "garden", u"http://www.example.test/site/garden.htm"},
      {&other, "d.htm", "Theirs", u"http://other.example.test/site/Theirs.htm"},
  };
  DependentFileList records;
  for (const Row& row : rows) {
    WriteNewPage(*row.site, row.name, row.title);
    records.push_back(NamingRecord(row.site->Web(row.name), kTargetPlacedNewPage, 0));
  }
  std::vector<std::u16string> shown;
  answer_ = [&](HWND dialog) {
    // Visits the rows one after another, because the dialog shows the address of the selected row
    // only.
    for (size_t row = 0; row < rows.size(); ++row) shown.push_back(RowAddress(dialog, static_cast<int>(row)));
    Click(dialog, IDCANCEL);
  };
  AuxFilesPublishDialog dialog(u"Page", &records, nullptr, false, u".htm", RunNamingStep, nullptr, nullptr);
  dialog.SetPageURL(own.Web("page.htm"));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Must stop the test when the counts differ, since the loop below uses the same index for both
  // lists.
  ASSERT_EQ(shown.size(), rows.size());
  for (size_t row = 0; row < rows.size(); ++row)
    EXPECT_EQ(pl::ToUtf8(shown[row]), pl::ToUtf8(rows[row].proposed)) << rows[row].name;
}

// A page not yet placed that is offered where it lies is still placed on
// OK: the server's copy is locked for it and it is no longer unplaced.
TEST_F(PublishNamingDialogsTest, OKPlacesAPageThatStaysWhereItLies) {
  site_testing::SiteOnServer& server = AddSite("folder");
  WriteNewPage(server, "stay.htm", "Stay");
  const CString page = server.Web("stay.htm");
  // The note that makes the page an unplaced one; placing it has to clear this note.
  ASSERT_TRUE(SetFileDesignNote(page, CString(note_keys::kUnplaced), u"1"));
  DependentFileList records = {NamingRecord(page, kTargetUnplacedNewPage, 0)};
  answer_ = [&](HWND dialog) { Click(dialog, IDOK); };
  AuxFilesPublishDialog dialog(u"Page", &records, nullptr, false, u".htm", RunNamingStep, nullptr, nullptr);
  dialog.SetPageURL(server.Web("page.htm"));
  ASSERT_EQ(dialog.DoModal(), IDOK) << BoxTexts();
  // The name stayed the same, so no change is reported although OK did its work, as the lock and
  // the note below show.
  EXPECT_FALSE(dialog.WasChanged()) << "nothing moved";
  CString owner;
  // Other than 0 means that an owner was found. It must be Ann, the user the tests run as.
  EXPECT_NE(manager_.GetLockOwnerName(page, kLocationLive, owner), 0);
  EXPECT_EQ(owner, u"Ann");
  CString unplaced;
  // Passes both when the note is gone and when it is there but empty.
  EXPECT_FALSE(GetFileDesignNote(page, CString(note_keys::kUnplaced), unplaced) && !unplaced.IsEmpty());
  EXPECT_TRUE(server.LocalHas("stay.htm"));
}

}  // namespace

// Only a page new in its site, placed or not, or one taken along as a
// dependency, is one the naming dialog is for.
TEST_F(PublishNamingDialogsTest, OnlyANewPageOrADependencyIsANewPage) {
  site_testing::SiteOnServer& server = AddSite("kinds");
  struct Case {
    const char* name;
    const char16_t* state;
    const char16_t* note;
    const char16_t* noteValue;
    // The expectation is negative like the method's name: true means that the naming dialog is not
    // for this page.
    bool notNew;
  } cases[] = {
      {"placed.htm", u"new", nullptr, nullptr, false},
      {"unplaced.htm", u"new", note_keys::kUnplaced, u"1", false},
      {"dependency.gif", nullptr, note_keys::kIsDependency, u"isDependency", false},
      {"draft.htm", u"draft", nullptr, nullptr, true},
      {"ordinary.htm", nullptr, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.WriteLocal(c.name, "<html><body>page</body></html>");
    const CString page = server.Web(c.name);
    // A null state writes no note at all. The dependency is thus accepted by its own note alone,
    // and the ordinary page has nothing to speak for it.
    if (c.state) {
      ASSERT_TRUE(SetFileDesignNote(page, CString(note_keys::kCurrentState), c.state));
    }
    if (c.note) {
      ASSERT_TRUE(SetFileDesignNote(page, CString(c.note), c.noteValue));
    }
    EXPECT_EQ(CFileNamingDialog::IsNotNewPage(page), c.notNew);
  }
  // An empty address is answered with true, so a caller without a page does not get as far as
  // naming one.
  EXPECT_TRUE(CFileNamingDialog::IsNotNewPage(CString())) << "no window, no page";
}

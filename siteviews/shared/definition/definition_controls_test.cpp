// The display, visibility and edit routines on real controls of a page
// window on the offscreen platform, each against the working copy of a
// listed site.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_definition.h"

namespace {

using definition_testing::SiteListTest;

std::string TextOf(const CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return pl::ToUtf8(text);
}

// IsWindowVisible is true only when the window and its parents all have WS_VISIBLE, so this
// answers for the page as well as the control. It takes no account of overlap, which matters
// because many controls of Page lie on top of one another.
bool Shown(const CWnd& control) { return ::IsWindowVisible(control.m_hWnd) != FALSE; }
bool Checked(const CButton& box) { return box.GetCheck() == BST_CHECKED; }

// The controls of a server access page, each where a page puts it.
struct Page : CWnd {
  // Ids count up from 100 in order of creation, and the edits take their top from the id as well:
  // host is 100 at top 0, serverFolder 101 at top 1. The page must be created first, as every
  // control needs its window as parent.
  Page() {
    gdi::EnsureGuiApplication();
    CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr);
    int id = 100;
    const auto edit = [&](CEdit& control, DWORD style = 0) {
      control.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, id - 100, 100, id - 80}, this, id);
      ++id;
    };
    const auto box = [&](CButton& control, int top) {
      control.Create(u"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{200, top, 300, top + 16}, this, id++);
    };
    const auto label = [&](CStatic& control) {
      control.Create(u"", WS_CHILD | WS_VISIBLE, RECT{300, 0, 380, 16}, this, id++);
    };
    for (CEdit* control : {&host, &serverFolder, &login, &name, &email, &siteName, &localRoot}) edit(*control);
    edit(password, ES_PASSWORD);
    for (CButton* control : {&refresh, &savePassword, &secure, &passive, &autoUpload, &browse, &first, &second, &yes,
                             &no, &openYes, &openNo})
      box(*control, 0);
    // This box spans 40 to 56 and the next one starts at 200, far from where the layout wants it.
    // ShowCheckInOutGroup has to bring it to 56 + 6 = 62, so the position check cannot pass by the
    // starting place.
    box(checkInOut, 40);
    box(checkOutOnOpen, 200);
    for (CStatic* control : {&hostLabel, &groupLabel, &nameLabel, &emailLabel}) label(*control);
    kinds.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{0, 300, 100, 400}, this, id++);
    // The style has no CBS_SORT, so items keep the order they are added in: None is 0, Server 1
    // and Folder 2, the same as kAccessListNone, kAccessListServer and kAccessListFolder.
    for (const char16_t* item : {u"None", u"Server", u"Folder"}) kinds.AddString(item);
  }
  // Runs before the members are destroyed, so the child windows go with the page while the control
  // objects that wrap them still exist.
  ~Page() override { DestroyWindow(); }

  CEdit host, serverFolder, login, name, email, siteName, localRoot, password;
  CButton refresh, savePassword, secure, passive, autoUpload, browse, first, second, yes, no, openYes, openNo;
  CButton checkInOut, checkOutOnOpen;
  CStatic hostLabel, groupLabel, nameLabel, emailLabel;
  CComboBox kinds;
};

class DefinitionControls : public SiteListTest {
 protected:
  // Each test starts from a server site whose texts all differ, so a value put in the wrong
  // control is noticed. m_RefreshLocal is set although a server does not show it, which lets the
  // tests see that the refresh box stays clear for a server.
  void SetUp() override {
    SiteListTest::SetUp();
    CSiteInfo* site = AddSite(u"Shop", u"C:\\Shop\\");
    CRemoteAccess& access = site->m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_Host = u"ftp.example";
    access.m_RemoteDirectory = u"/www/";
    access.m_User = u"ann";
    access.m_Password = u"pw";
    access.m_SavePassword = true;
    access.m_UseSFTP = true;
    access.m_PassiveFTP = true;
    access.m_RefreshLocal = true;
    access.m_EnableCheckInOut = true;
    access.m_CheckOutOnOpen = false;
    site->m_UserAlias = u"Ann";
    site->m_EmailAddress = u"ann@example";
    site->m_AutoUploadFiles = true;
    // The definition is made after the site is filled in, since the tests expect its copy to hold
    // these values. Later edits go to the copy, not to the listed site.
    definition_ = std::make_unique<SiteDefinition>(0, false);
  }
  // The definition goes before the base class tears down, and the dialog automation is taken off
  // so that a picker opened by a later test is not answered by this one's callback.
  void TearDown() override {
    definition_.reset();
    pl::SetDialogAutomation(nullptr);
    SiteListTest::TearDown();
  }
  SiteDefinition& Definition() { return *definition_; }
  CRemoteAccess& Access() { return definition_->site.m_RemoteAccess; }
  void ShowAll() {
    ShowHostOrFolder(Definition(), page_.host, page_.refresh);
    ShowServerLoginAndPassive(Definition(), page_.serverFolder, page_.login, page_.password, page_.savePassword,
                              page_.secure, page_.passive);
  }
  // Page has no handler for edit notifications, so setting the text alone does not reach the copy;
  // a test calls the matching edit routine itself afterwards.
  void Type(CEdit& edit, const char16_t* text) { edit.SetWindowText(text); }

  Page page_;

 private:
  std::unique_ptr<SiteDefinition> definition_;
};

// Each row starts with the word before in the edits and with cleared boxes, so a control that is
// left alone can be told from one that is emptied. The folder row shows the same m_RemoteDirectory
// twice: with backslashes in host, unchanged in serverFolder. Its secure box stays clear although
// m_UseSFTP is set, since only a server writes that box.
TEST_F(DefinitionControls, TheFieldsShowTheCopyByAccessKindAndOtherKindsLeaveThemAlone) {
  struct Case {
    int kind;
    const char16_t* remoteFolder;
    std::string host, folder, login, password;
    bool refresh, savePassword, secure, passive, checkInOut;
  } const cases[] = {
      {kAccessFTP, u"/www/", "ftp.example", "/www/", "ann", "pw", false, true, true, true, true},
      {kAccessLocalFolder, u"//server/share/site/", "\\\\server\\share\\site\\", "//server/share/site/", "ann", "pw",
       true, true, false, false, true},
      {kAccessNone, u"/www/", "", "", "", "", true, false, false, false, false},
      // A WebDAV site from the connection setup: nothing of it shows here.
      {kAccessWebDAV, u"/dav/", "before", "before", "before", "before", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Access().m_AccessType = c.kind;
    Access().m_RemoteDirectory = c.remoteFolder;
    for (CEdit* edit : {&page_.host, &page_.serverFolder, &page_.login, &page_.password}) Type(*edit, u"before");
    for (CButton* box : {&page_.refresh, &page_.savePassword, &page_.secure, &page_.passive})
      box->SetCheck(BST_UNCHECKED);
    ShowAll();
    ShowCheckInOutFields(Definition(), page_.checkInOut, page_.checkOutOnOpen, page_.name, page_.email,
                         page_.autoUpload);
    EXPECT_EQ(TextOf(page_.host), c.host);
    EXPECT_EQ(TextOf(page_.serverFolder), c.folder);
    EXPECT_EQ(TextOf(page_.login), c.login);
    EXPECT_EQ(TextOf(page_.password), c.password);
    EXPECT_EQ(Checked(page_.refresh), c.refresh);
    EXPECT_EQ(Checked(page_.savePassword), c.savePassword);
    EXPECT_EQ(Checked(page_.secure), c.secure);
    EXPECT_EQ(Checked(page_.passive), c.passive);
    EXPECT_EQ(Checked(page_.checkInOut), c.checkInOut);
    // The two answers part for WebDAV: ShowCheckInOutFields rules out only the none kind and so
    // checks the box, while IsCheckInOutActive accepts only a server or a folder.
    EXPECT_EQ(IsCheckInOutActive(Definition()), c.checkInOut && c.kind != kAccessWebDAV);
    EXPECT_FALSE(Checked(page_.checkOutOnOpen));
    EXPECT_EQ(TextOf(page_.name), "Ann");
    EXPECT_EQ(TextOf(page_.email), "ann@example");
    EXPECT_TRUE(Checked(page_.autoUpload));
    EXPECT_EQ(Access().m_AccessType, c.kind) << "showing changes nothing";
    EXPECT_FALSE(Definition().changed);
  }
}

// The answer is the selected item plus one, so no selection, -1, gives 0 and the folder item, 2,
// gives 3. Choosing none switches check-in/out off and leaves m_RefreshLocal; a server or a folder
// does the reverse. Both flags are therefore set again for each row.
TEST_F(DefinitionControls, TheAccessListMapsItsThreeItemsAndAnythingElseIsNone) {
  struct Case {
    int item;
    int kind;
    int answer;
  } const cases[] = {{0, kAccessNone, 1}, {1, kAccessFTP, 2}, {2, kAccessLocalFolder, 3}, {-1, kAccessNone, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Access().m_EnableCheckInOut = true;
    Access().m_RefreshLocal = true;
    page_.kinds.SetCurSel(c.item);
    EXPECT_EQ(SetAccessKindFromList(Definition(), page_.kinds), c.answer);
    EXPECT_EQ(Access().m_AccessType, c.kind);
    EXPECT_EQ(Access().m_EnableCheckInOut, c.kind != kAccessNone);
    EXPECT_EQ(Access().m_RefreshLocal, c.kind == kAccessNone);
    SelectAccessKind(page_.kinds, c.kind);
    EXPECT_EQ(page_.kinds.GetCurSel(), c.item == -1 ? 0 : c.item);
  }
  // The loop left item 0 selected, so the selection has to be cleared again to reach the corrected
  // case.
  page_.kinds.SetCurSel(-1);
  int kind = -2;
  const AccessKindControls controls{page_.hostLabel, &page_.host, page_.browse, page_.refresh, page_.serverFolder};
  EXPECT_TRUE(OnAccessKindSelected(Definition(), page_.kinds, kind, controls)) << "no selection is corrected";
  EXPECT_EQ(kind, kAccessNone);
  EXPECT_TRUE(Definition().changed);
}

TEST_F(DefinitionControls, SwitchingAServerToAFolderAndBackKeepsTheHostFolderText) {
  // ShowAll has to run first: it puts /www/ into the server folder edit, from which the switch
  // back to a server recovers it once m_RemoteDirectory has been overwritten with the host.
  ShowAll();
  const AccessKindControls controls{page_.hostLabel, &page_.host, page_.browse, page_.refresh, page_.serverFolder};
  int kind = -1;
  page_.kinds.SetCurSel(kAccessListFolder);
  EXPECT_FALSE(OnAccessKindSelected(Definition(), page_.kinds, kind, controls));
  EXPECT_EQ(kind, kAccessLocalFolder);
  // Switching from a server copies m_Host over m_RemoteDirectory, so the edit that shows a host or
  // a folder keeps its text. m_RefreshLocal is still set from SetUp, which is why the refresh box
  // comes up checked.
  EXPECT_EQ(Access().m_RemoteDirectory, u"ftp.example");
  EXPECT_EQ(TextOf(page_.hostLabel), pl::ToUtf8(LookupNumberedString(kHostLabelFolderText)));
  EXPECT_TRUE(Shown(page_.browse));
  EXPECT_TRUE(Shown(page_.refresh));
  EXPECT_TRUE(Checked(page_.refresh));
  ShowHostOrFolder(Definition(), page_.host, page_.refresh);
  EXPECT_EQ(TextOf(page_.host), "ftp.example");

  page_.kinds.SetCurSel(kAccessListServer);
  EXPECT_FALSE(OnAccessKindSelected(Definition(), page_.kinds, kind, controls));
  EXPECT_EQ(kind, kAccessFTP);
  EXPECT_EQ(Access().m_Host, u"ftp.example");
  EXPECT_EQ(Access().m_RemoteDirectory, u"/www/") << "the server folder edit's text comes back";
  EXPECT_EQ(TextOf(page_.hostLabel), pl::ToUtf8(LookupNumberedString(kHostLabelServerText)));
  EXPECT_FALSE(Shown(page_.browse));
  EXPECT_FALSE(Shown(page_.refresh));
  EXPECT_TRUE(Shown(page_.host));
  ShowHostOrFolder(Definition(), page_.host, page_.refresh);
  EXPECT_EQ(TextOf(page_.host), "ftp.example");

  page_.kinds.SetCurSel(kAccessListNone);
  OnAccessKindSelected(Definition(), page_.kinds, kind, controls);
  for (CWnd* control : std::initializer_list<CWnd*>{&page_.hostLabel, &page_.host, &page_.browse, &page_.refresh})
    EXPECT_FALSE(Shown(*control));

  // The wizard's label keeps its text.
  page_.hostLabel.SetWindowText(u"wizard");
  // With a null host edit the routine skips the label's text but still shows the label, which the
  // none kind had hidden just before.
  const AccessKindControls wizard{page_.hostLabel, nullptr, page_.browse, page_.refresh, page_.serverFolder};
  page_.kinds.SetCurSel(kAccessListServer);
  OnAccessKindSelected(Definition(), page_.kinds, kind, wizard);
  EXPECT_EQ(TextOf(page_.hostLabel), "wizard");
  EXPECT_TRUE(Shown(page_.hostLabel));
}

// Every row puts the same starting values back and then types into the edits. A server takes host,
// folder and login. A folder stores \\server\typed as //server/typed, empties m_Host and ignores
// the server folder and login edits. None empties both host and folder and keeps the user.
TEST_F(DefinitionControls, EditsWriteTheCopyForTheKindsTheyServeAndAlwaysMarkIt) {
  struct Case {
    int kind;
    const char16_t* host;
    const char16_t* folder;
    const char16_t* user;
  } const cases[] = {
      {kAccessFTP, u"typed", u"typed", u"typed"},
      {kAccessLocalFolder, u"", u"//server/typed", u"ann"},
      {kAccessNone, u"", u"", u"ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Access().m_AccessType = c.kind;
    Access().m_Host = u"ftp.example";
    Access().m_RemoteDirectory = u"/www/";
    Access().m_User = u"ann";
    // Cleared so that the check after OnHostEdited proves this very call marked the definition,
    // not an earlier row.
    Definition().changed = false;
    Type(page_.host, c.kind == kAccessLocalFolder ? u"\\\\server\\typed" : u"typed");
    OnHostEdited(Definition(), page_.host);
    EXPECT_TRUE(Definition().changed);
    EXPECT_EQ(Access().m_Host, c.host);
    if (c.kind != kAccessNone) {
      Type(page_.serverFolder, u"typed");
      OnServerFolderEdited(Definition(), page_.serverFolder);
    }
    EXPECT_EQ(Access().m_RemoteDirectory, c.folder);
    Type(page_.login, u"typed");
    OnLoginEdited(Definition(), page_.login);
    EXPECT_EQ(Access().m_User, c.user);
  }
  CString name;
  Type(page_.siteName, u"Store");
  OnSiteNameEdited(Definition(), page_.siteName, name);
  EXPECT_EQ(name, u"Store");
  EXPECT_EQ(Definition().site.m_SiteName, u"Store");
  // The listed site still has its old name: edits stay in the working copy.
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Shop");
  Type(page_.name, u"Bob");
  OnCheckOutNameEdited(Definition(), page_.name);
  Type(page_.email, u"bob@example");
  OnEmailEdited(Definition(), page_.email);
  EXPECT_EQ(Definition().site.m_UserAlias, u"Bob");
  EXPECT_EQ(Definition().site.m_EmailAddress, u"bob@example");
}

// Follows the link between text and box in both directions. The copy starts with pw and
// m_SavePassword set: emptying the edit clears the flag, typing n3w sets it again, and clearing
// the box empties the edit, the caller's string and the copy.
TEST_F(DefinitionControls, APasswordKeptIsAPasswordSavedAndClearingEitherClearsBoth) {
  CString password;
  Type(page_.password, u"");
  OnPasswordEdited(Definition(), page_.password, password, page_.savePassword);
  EXPECT_FALSE(Checked(page_.savePassword));
  EXPECT_FALSE(Access().m_SavePassword);
  EXPECT_TRUE(Access().m_Password.IsEmpty());

  Type(page_.password, u"n3w");
  OnPasswordEdited(Definition(), page_.password, password, page_.savePassword);
  EXPECT_TRUE(Checked(page_.savePassword));
  EXPECT_TRUE(Access().m_SavePassword);
  EXPECT_EQ(Access().m_Password, u"n3w");
  EXPECT_EQ(password, u"n3w");

  page_.savePassword.SetCheck(BST_UNCHECKED);
  OnSavePasswordClicked(Definition(), page_.password, password, page_.savePassword);
  EXPECT_EQ(TextOf(page_.password), "");
  EXPECT_TRUE(password.IsEmpty());
  EXPECT_TRUE(Access().m_Password.IsEmpty());
  EXPECT_FALSE(Access().m_SavePassword);
  page_.savePassword.SetCheck(BST_CHECKED);
  OnSavePasswordClicked(Definition(), page_.password, password, page_.savePassword);
  EXPECT_TRUE(Access().m_SavePassword);
}

// In the table the fields follow the check state of the box itself, not m_EnableCheckInOut, which
// stays true throughout. The none row shows that a set box counts for nothing when the kind has no
// check-in/out.
TEST_F(DefinitionControls, TheCheckInOutGroupFollowsTheKindAndTheBox) {
  const auto group = [&] {
    ShowCheckInOutGroup(Definition(), page_, page_.checkInOut, page_.groupLabel, page_.nameLabel, page_.name,
                        page_.emailLabel, page_.email, page_.checkOutOnOpen);
  };
  CWnd* const fields[] = {&page_.nameLabel, &page_.name, &page_.emailLabel, &page_.email, &page_.checkOutOnOpen};
  struct Case {
    int kind;
    bool boxSet;
    bool boxShown, fieldsShown;
  } const cases[] = {
      {kAccessFTP, true, true, true},
      {kAccessLocalFolder, false, true, false},
      {kAccessNone, true, false, false},
      {kAccessFTP, false, true, false},
  };
  for (const Case& c : cases) {
    // The row index is traced, as kAccessFTP occurs twice and the kind would not tell those rows
    // apart.
    SCOPED_TRACE(&c - cases);
    Access().m_AccessType = c.kind;
    page_.checkInOut.SetCheck(c.boxSet ? BST_CHECKED : BST_UNCHECKED);
    group();
    EXPECT_EQ(Shown(page_.checkInOut), c.boxShown);
    EXPECT_EQ(Shown(page_.groupLabel), c.boxShown);
    for (CWnd* field : fields) EXPECT_EQ(Shown(*field), c.fieldsShown);
    EXPECT_EQ(TextOf(page_.groupLabel), pl::ToUtf8(LookupNumberedString(kCheckInOutGroupText)));
    RECT box{}, below{};
    page_.checkInOut.GetWindowRect(&box);
    page_.checkOutOnOpen.GetWindowRect(&below);
    // Placement is checked in the rows with hidden controls too, since the routine lays out the
    // lower box whatever the kind. Both rectangles are in screen coordinates, so they can be
    // compared directly.
    EXPECT_EQ(below.top, box.bottom + kCheckOutOnOpenGap);
    EXPECT_EQ(below.left, box.left);
    EXPECT_EQ(below.bottom - below.top, 16);
  }

  Access().m_AccessType = kAccessFTP;
  page_.checkInOut.SetCheck(BST_CHECKED);
  OnCheckInOutClicked(Definition(), page_.checkInOut, page_.checkOutOnOpen, page_.nameLabel, page_.name,
                      page_.emailLabel, page_.email);
  EXPECT_TRUE(Access().m_EnableCheckInOut);
  for (CWnd* field : fields) EXPECT_TRUE(Shown(*field));
  page_.checkInOut.SetCheck(BST_UNCHECKED);
  OnCheckInOutClicked(Definition(), page_.checkInOut, page_.checkOutOnOpen, page_.nameLabel, page_.name,
                      page_.emailLabel, page_.email);
  EXPECT_FALSE(Access().m_EnableCheckInOut);
  for (CWnd* field : fields) EXPECT_FALSE(Shown(*field));

  Access().m_RefreshLocal = true;
  page_.refresh.SetCheck(BST_CHECKED);
  OnRefreshBoxClicked(Definition(), page_.refresh);
  EXPECT_FALSE(Access().m_RefreshLocal) << "a server site is not refreshed as a folder";
  Access().m_AccessType = kAccessLocalFolder;
  OnRefreshBoxClicked(Definition(), page_.refresh);
  EXPECT_TRUE(Access().m_RefreshLocal);

  CWnd* const remoteOnly[] = {&page_.serverFolder, &page_.login};
  // The order of the kinds carries the test: the folder hides the two edits, the server shows them
  // again, and WebDAV then has to leave them shown. The span of one holds the name label, already
  // hidden by the last click above.
  for (const int kind : {kAccessLocalFolder, kAccessFTP, kAccessWebDAV}) {
    SCOPED_TRACE(kind);
    ShowRemoteOnlyControls(kind, remoteOnly);
    HideOtherAccessControls(kind, std::span<CWnd* const>(fields, 1));
    EXPECT_EQ(Shown(page_.serverFolder), kind != kAccessLocalFolder) << "WebDAV leaves them as they were";
    EXPECT_FALSE(Shown(page_.nameLabel));
  }
}

TEST_F(DefinitionControls, TheWizardChoicesShowAndWriteTheCopy) {
  ShowSiteTypeChoice(Definition(), page_.first, page_.second, page_.localRoot);
  EXPECT_EQ(Definition().site.m_WizardSiteType, 1) << "a choice not made yet becomes the first";
  EXPECT_TRUE(Checked(page_.first));
  EXPECT_FALSE(Checked(page_.second));
  EXPECT_EQ(TextOf(page_.localRoot), "C:\\Shop\\");
  Definition().site.m_WizardSiteType = 2;
  ShowSiteTypeChoice(Definition(), page_.first, page_.second, page_.localRoot);
  EXPECT_FALSE(Checked(page_.first));
  EXPECT_TRUE(Checked(page_.second));

  ShowWizardCheckInOutChoice(Definition(), page_.yes, page_.no, page_.openYes, page_.openNo, page_.name, page_.email);
  EXPECT_TRUE(Checked(page_.yes));
  EXPECT_FALSE(Checked(page_.no));
  EXPECT_FALSE(Checked(page_.openYes));
  EXPECT_TRUE(Checked(page_.openNo));
  CWnd* const fields[] = {&page_.nameLabel, &page_.name,    &page_.emailLabel,
                          &page_.email,     &page_.openYes, &page_.openNo};
  page_.yes.SetCheck(BST_UNCHECKED);
  OnWizardCheckInOutChoice(Definition(), page_.yes, fields);
  EXPECT_FALSE(Access().m_EnableCheckInOut);
  for (CWnd* field : fields) EXPECT_FALSE(Shown(*field));
  page_.yes.SetCheck(BST_CHECKED);
  Access().m_AccessType = kAccessLocalFolder;
  page_.no.EnableWindow(FALSE);
  // m_EnableCheckInOut is still false from the choice above, but the yes box is checked again and
  // the group goes by the box, so all six fields show. The no box was disabled beforehand because
  // the routine has to enable both.
  ShowWizardCheckInOutGroup(Definition(), page_.yes, page_.no, fields);
  EXPECT_TRUE(::IsWindowEnabled(page_.no.m_hWnd));
  for (CWnd* field : fields) EXPECT_TRUE(Shown(*field));
  Access().m_AccessType = kAccessNone;
  ShowWizardCheckInOutGroup(Definition(), page_.yes, page_.no, fields);
  for (CWnd* field : fields) EXPECT_FALSE(Shown(*field));
  page_.openYes.SetCheck(BST_CHECKED);
  OnWizardCheckOutOnOpenChoice(Definition(), page_.openYes);
  EXPECT_TRUE(Access().m_CheckOutOnOpen);
}

TEST_F(DefinitionControls, TheFolderPickersStartWhereTheMemberSaysAndTakeOnlyAChosenFolder) {
  pl::RegisterDialogClasses();
  pl::ScratchFolder scratch("ql-definition-pickers");
  const CString chosen(pl::FromNative(scratch.path()));
  // Static, so that the lambda below can use them without a capture; the test changes button
  // between calls to choose how the next picker is closed.
  static int button = IDCANCEL;
  static std::string title;
  // Notes the picker's title, then sends the same WM_COMMAND a click on OK or Cancel would, so the
  // modal call returns without a user.
  pl::SetDialogAutomation([](HWND dialog) {
    CString text;
    CWnd::FromHandle(dialog)->GetWindowText(text);
    title = pl::ToUtf8(text);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  });
  Definition().pickerOwner = &page_;
  Type(page_.localRoot, u"kept");
  CString folder;
  // After a cancel the routine still answers true and still puts a backslash on the folder it was
  // given, so the empty string becomes a single backslash. The edit is written only after OK and
  // keeps its text.
  EXPECT_TRUE(BrowseLocalFolder(Definition(), u"Local root", folder, page_.localRoot));
  EXPECT_EQ(folder, u"\\");
  EXPECT_EQ(TextOf(page_.localRoot), "kept");
  EXPECT_EQ(title, "Local root");

  button = IDOK;
  folder = chosen;
  EXPECT_TRUE(BrowseLocalFolder(Definition(), u"Local root", folder, page_.localRoot));
  EXPECT_EQ(folder, chosen + u"\\");
  EXPECT_EQ(TextOf(page_.localRoot), pl::ToUtf8(chosen + u"\\"));

  button = IDCANCEL;
  CString network = u"unchanged";
  // Here a cancel answers false and leaves the string as it was, without a backslash added.
  EXPECT_FALSE(BrowseNetworkFolder(Definition(), page_.host, network));
  EXPECT_EQ(network, u"unchanged");
  CString expectedTitle;
  EXPECT_EQ(title, pl::ToUtf8(FormatNumberedString(expectedTitle, kNetworkFolderTitleText, u"Shop")));
  button = IDOK;
  network = chosen;
  EXPECT_TRUE(BrowseNetworkFolder(Definition(), page_.host, network));
  EXPECT_EQ(network, chosen + u"\\");
  EXPECT_EQ(TextOf(page_.host), pl::ToUtf8(chosen + u"\\"));
}

}  // namespace

// The administrator's workflow tools in the running program, over one
// loopback FTP site shared by several users' profiles: the console opened
// by the main window's message lists Ann's draft to Bo, ends its workflow
// (metadata and draft folder gone) and refuses a forged draft folder;
// opened by the script API it gives a draft to Cy through the recipient
// picker, whose mail reaches a stand-in mail program and whose notice
// reaches Cy's inbox; the tracking dialog the status bar asks for lists a
// draft's sends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_class_name.h"
#include "platform/win/windows/window_pos.h"
#include "script/api/sites/site_script_neighbours.h"
#include "server/admin/records/admin_settings.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/draft_ownership.h"
#include "workflow/messaging/site_message_sync.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/messaging/ui/report_list.h"
#include "workflow/messaging/ui/workflow_console_dialog.h"

// Named: the program tests share unity batches.
namespace workflow_console_program_test {

namespace fs = std::filesystem;

// These addresses are the users' ids: they sign and receive drafts here, while the lists show the
// full names that PublishUsers gives them.
constexpr char16_t kAnn[] = u"ann@shop.test";
constexpr char16_t kBo[] = u"bo@shop.test";
constexpr char16_t kCy[] = u"cy@shop.test";
constexpr char16_t kPage[] = u"http://shop.test/about.htm";
// The folder of kDraft relative to the server's root, for looking at the disk directly. The two
// must be changed together.
constexpr char kDraftFolder[] = "QVWIP/0123456789abcdef";
constexpr char16_t kDraft[] = u"http://shop.test/QVWIP/0123456789abcdef/about.htm";

// Set as the active workspace, this answers an inbox check with a real synchronisation against the
// loopback server. The changed keys and the count are dropped, since the tests look at the result
// through the draft lookups instead.
class ConsoleInbox final : public SiteWorkspace {
 public:
  void CheckInbox(CSiteInfo& site) override {
    MessageKeys changed;
    int count = 0;
    SynchroniseSiteMessages(nullptr, &site, changed, false, false, count);
  }
};

class WorkflowConsoleProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    SetActiveSiteWorkspace(&inbox_);
    // The program's questions are answered with Yes, so deletions and owner changes run through to
    // their end. The texts asked still gather in messages_, one line per box.
    answer_ = IDYES;
  }
  void TearDown() override {
    // The workspace is a member of the fixture, so the program must let go of it before the
    // fixture dies. The site entries go next, while the program and the server they point at still
    // exist.
    SetActiveSiteWorkspace(nullptr);
    profiles_.clear();
    RunningProgramTest::TearDown();
  }

  // The user's program's definition of the site; it replaces the former
  // of that name. The administrator holds the settings' first role.
  CSiteInfo* Profile(const char16_t* user, const char16_t* alias, bool administrator = false,
                     const char16_t* name = u"Shop", const char16_t* root = u"http://shop.test/") {
    // Entries are kept by site name, so a second profile called "Shop" takes the first one's place
    // while "Garden" can stand beside it. Don't use the pointer of a replaced profile again.
    std::unique_ptr<LoopbackFtpSiteEntry>& entry = profiles_[name];
    // The old entry goes first. Assigning the new one directly would build it while the old site
    // of the same name was still there, and the lookup by name below could find the wrong one.
    entry.reset();
    // Each user and site gets a local folder of its own, so what one user sees of another's work
    // has to come through the shared server.
    const fs::path local =
        fs::path(scratch_ / "local") / pl::ToUtf8(std::u16string_view(alias)) / pl::ToUtf8(std::u16string_view(name));
    fs::create_directories(local);
    entry = std::make_unique<LoopbackFtpSiteEntry>(CString(name), server_.port(), local.string());
    CSiteInfo* site = CSites::Get().FindSiteByName(CString(name));
    // A gtest ASSERT needs a function returning void, so a failure is passed on as null and the
    // callers assert on the pointer.
    if (!site) return nullptr;
    site->m_RootURL = root;
    site->m_EmailAddress = user;
    site->m_UserAlias = alias;
    site->m_FullName = alias;
    site->m_GroupName = u"Editors";
    auto* settings = dynamic_cast<CZAdminSettings*>(site->GetAdminSettings());
    if (!settings) return nullptr;
    settings->guard_index_filename = u"index.htm";
    settings->loaded_from_file = true;
    // Everyone edits; the administrator holds the first role.
    settings->roles.clear();
    // The order matters: the role pushed first is the administrators'. Renaming it also means
    // changing the group name given to an administrator below.
    for (const char16_t* role : {u"Administrators", u"Editors"}) {
      settings->roles.push_back(std::make_unique<CZGroupSettings>(false));
      settings->roles.back()->SetName(role);
    }
    if (administrator) site->m_GroupName = u"Administrators";
    return site;
  }

  // Ann's draft of the page: its metadata (one send per comment, the last
  // to the recipients) and its copy in the draft folder.
  void SendDraft(CSiteInfo& ann, const CString& page, const CString& draft, const std::vector<CString>& comments,
                 const std::set<CString>& recipients, const CString& sender = kAnn) {
    // A failed ASSERT here leaves only this helper. The test itself goes on and fails later at its
    // own checks.
    QVMessageManager* manager = SiteMessageManagerOf(ann);
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(ann, false);
    ASSERT_TRUE(manager && io) << messages_;
    QVMessageQLWIPMetaData metaData(sender);
    std::time_t sent = 1700000000;
    // Each comment becomes one version, a minute after the one before: 1700000060, 1700000120 and
    // so on, so the last comment is the newest send. An empty list gives metadata with no version
    // at all, and so no sender, recipients or page address.
    for (const CString& comment : comments) {
      DraftVersion version;
      version.sender = sender;
      version.recipients = recipients;
      version.comment = comment;
      version.timeSent = sent += 60;
      // The entry pairs the draft's address with the page's. The title "About us" comes back in
      // the mail's subject and in the history's label.
      version.fileList = {{CString(u"About us"), draft, page, true}};
      metaData.AddVersion(version);
    }
    ASSERT_EQ(manager->SendToFolder(metaData, manager->GetWIPRoot(), *io, true), kMessageDone);
    const fs::path copy = fs::path(server_.root()) / pl::ToUtf8(draft.Mid(17));
    fs::create_directories(copy.parent_path());
    std::ofstream(copy) << "<html><head><title>About us</title></head><body>draft</body></html>";
  }

  // Gives the site the full names that the owner column, the recipient picker and the history
  // show. The administrator is left out, so he is no candidate in the picker, and an unlisted
  // sender shows as his id.
  void PublishUsers(CSiteInfo& site) {
    site.LoadSiteUsers(true);
    site.SetSiteUser(SiteUserRecord(kAnn, u"Ann Archer", u"Editors", 0));
    site.SetSiteUser(SiteUserRecord(kBo, u"Bo Brown", u"Editors", 0));
    site.SetSiteUser(SiteUserRecord(kCy, u"Cy Cole", u"Editors", 0));
    site.PublishSiteUsers();
  }

  // SendMessage returns only when the handler has finished. If the button opens another modal
  // dialog, the automation callback runs for that dialog inside this call, and the results can be
  // read as soon as Click is back.
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
  // The dialog's one list, made over a placeholder.
  static HWND List(HWND dialog) {
    // The search goes by window class among the direct children, so one helper serves the console,
    // the recipient picker and the history, whatever id their lists carry.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char16_t name[32] = {};
      ::GetClassNameW(child, name, 32);
      if (std::u16string_view(name) == WC_LISTVIEWW) return child;
    }
    return nullptr;
  }
  // The cells are read top to bottom as they stand now, so the result also shows the sort order.
  static std::vector<std::string> Column(HWND list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < ReportRowCount(list); ++row) texts.push_back(pl::ToUtf8(ReportCellText(list, row, column)));
    return texts;
  }
  // Finds the first row whose cell contains the text, so "Cy Cole" also matches "Cy Cole
  // (Editors)". The result is -1 when there is none, and SelectOnly then clears the whole
  // selection.
  static int RowWith(HWND list, int column, const std::string& text) {
    const std::vector<std::string> texts = Column(list, column);
    for (size_t row = 0; row < texts.size(); ++row)
      if (texts[row].find(text) != std::string::npos) return static_cast<int>(row);
    return -1;
  }
  // Every row is set, not just the wanted one, because the lists allow several selected rows and
  // an earlier selection would otherwise remain.
  static void SelectOnly(HWND list, int row) {
    for (int other = 0; other < ReportRowCount(list); ++other) SelectReportRow(list, other, other == row);
  }
  // A child's place in its dialog.
  static RECT Place(HWND child) {
    // The rectangle is read in screen coordinates and mapped as two points into the parent's
    // client area, so moving the dialog itself doesn't show up as a change.
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
  // Gives the moves of left, top, right and bottom in that order. "0 0 100 80" is a child that
  // grew by 100 by 80 in place; "100 80 100 80" is one that moved without growing.
  static std::string Shift(const RECT& before, const RECT& after) {
    return std::to_string(after.left - before.left) + " " + std::to_string(after.top - before.top) + " " +
           std::to_string(after.right - before.right) + " " + std::to_string(after.bottom - before.bottom);
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  static std::string Text(HWND dialog, int id) { return pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, id))); }

  // Declared before the profiles, which connect to its port, so that it is destroyed after them.
  // Each test has its own fixture object and so starts with an empty server.
  QVVerIR::testing::FtpTestServer server_;
  std::map<std::u16string, std::unique_ptr<LoopbackFtpSiteEntry>> profiles_;
  ConsoleInbox inbox_;
};

TEST_F(WorkflowConsoleProgramTest, TheMainWindowsConsoleEndsADraftsWorkflowAndRefusesAForgedDraftFolder) {
  CSiteInfo* ann = Profile(kAnn, u"Ann");
  ASSERT_NE(ann, nullptr) << messages_;
  PublishUsers(*ann);
  SendDraft(*ann, kPage, kDraft, {u"Prices & terms"}, {CString(kBo)});
  // A message naming the site's own pages folder as its draft folder.
  SendDraft(*ann, u"http://shop.test/keep.htm", u"http://shop.test/pages/keep.htm", {u"forged"}, {CString(kBo)});
  // SendDraft has already put keep.htm into this folder as the draft's copy. The extra file is
  // what a deletion of the whole folder would take with it.
  fs::create_directories(fs::path(server_.root()) / "pages");
  std::ofstream(fs::path(server_.root()) / "pages/other.htm") << "kept";
  CSiteInfo* admin = Profile(u"admin@shop.test", u"Admin", true);
  ASSERT_NE(admin, nullptr);

  // Fills the administrator's own message store, which is separate from the one the console reads
  // into. The lookup after the console closes can then show that the ended draft has left it.
  inbox_.CheckInbox(*admin);
  std::vector<std::string> listed, states, owners, afterDelete;
  std::string comment, oneSelected, twoSelected;
  // The flag starts at the value the test doesn't expect, so a callback that never ran would fail
  // the check.
  bool viewEnabledForTwo = true;
  int boxesAfterForgery = 0;
  bool wideList = false;
  std::vector<std::string> grown;
  std::pair<long, long> smallest;
  // The callback drives the dialog and records what it sees, and most checks follow once the
  // console has closed. It has to end by closing the dialog, because the call that opened it is
  // modal and waits.
  pl::SetDialogAutomation([&](HWND dialog) {
    const HWND list = List(dialog);
    // Columns are numbered from 0: 1 is the state, 2 the owners, 4 the site and 5 the page's
    // address.
    listed = Column(list, 5);
    states = Column(list, 1);
    owners = Column(list, 2);
    // These are the console's buttons for viewing (10050), changing the owner (1049) and deleting
    // the workflow (1050). Control 1051 below is the comment box.
    EXPECT_FALSE(Enabled(dialog, 10050) || Enabled(dialog, 1049) || Enabled(dialog, 1050)) << "nothing selected";
    comment = Text(dialog, 1051);
    const int draftRow = RowWith(list, 5, "about.htm");
    SelectOnly(list, draftRow);
    oneSelected = Text(dialog, 1051);
    for (int row = 0; row < ReportRowCount(list); ++row) SelectReportRow(list, row, true);
    twoSelected = Text(dialog, 1051);
    viewEnabledForTwo = Enabled(dialog, 10050);
    SelectOnly(list, draftRow);
    Click(dialog, 1050);
    // The list is looked up and read again after the deletion, and the next row is found by its
    // address, because the row numbers have shifted.
    afterDelete = Column(List(dialog), 5);
    // Every box adds its text and a line end to messages_, so counting the line ends from this
    // position gives the number of boxes the forged draft caused.
    const size_t before = messages_.size();
    SelectOnly(List(dialog), RowWith(List(dialog), 5, "keep.htm"));
    Click(dialog, 1050);
    boxesAfterForgery =
        static_cast<int>(std::count(messages_.begin() + static_cast<long>(before), messages_.end(), '\n'));
    wideList = (::GetWindowLongPtrW(List(dialog), GWL_STYLE) & WS_HSCROLL) != 0;
    // A larger window: the list and the comment's width grow, the Close
    // button keeps to the corner, Help to the bottom.
    const RECT listBefore = Place(List(dialog)), closeBefore = Place(::GetDlgItem(dialog, IDCANCEL));
    const RECT helpBefore = Place(::GetDlgItem(dialog, 9)), commentBefore = Place(::GetDlgItem(dialog, 1051));
    RECT window{};
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 80,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The places are taken again straight after the resize, which has already run the console's
    // layout by the time SetWindowPos returns.
    grown = {Shift(listBefore, Place(List(dialog))), Shift(closeBefore, Place(::GetDlgItem(dialog, IDCANCEL))),
             Shift(helpBefore, Place(::GetDlgItem(dialog, 9))),
             Shift(commentBefore, Place(::GetDlgItem(dialog, 1051)))};
    // A 90 by 90 rectangle is offered as the window's new size. The handler changes it in place
    // through the pointer, so afterwards it must measure the console's smallest size, 350 by 450.
    RECT small{10, 10, 100, 100};
    ::SendMessageW(dialog, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&small));
    smallest = {small.right - small.left, small.bottom - small.top};
    Click(dialog, IDCANCEL);
  });
  CZCorvelFrame* frame = OpenPage("any.htm", "<html><body>x</body></html>");
  ASSERT_NE(frame, nullptr);
  // This is the message by which the main window opens the console. The call comes back only after
  // the callback has clicked Close.
  frame->SendMessage(kWorkflowTrackingMessage, 0, 0);

  EXPECT_EQ(listed, (std::vector<std::string>{"http://shop.test/about.htm", "http://shop.test/keep.htm"}))
      << "first sorted by address";
  EXPECT_EQ(states, (std::vector<std::string>{"In review", "In review"}));
  EXPECT_EQ(owners, (std::vector<std::string>{"Bo Brown", "Bo Brown"}));
  EXPECT_EQ(comment, "(No comment)");
  // A label takes a single ampersand as the mark of an access key, so the console must double it
  // for the reader to see one.
  EXPECT_EQ(oneSelected, "Prices && terms");
  EXPECT_EQ(twoSelected, "(Several drafts are selected)");
  EXPECT_FALSE(viewEnabledForTwo);
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"http://shop.test/keep.htm"}));
  EXPECT_FALSE(fs::exists(fs::path(server_.root()) / kDraftFolder)) << "the draft folder went with the workflow";
  // The draft is looked up by the address of its page. Null means its metadata has also left the
  // administrator's own store, not just the server.
  EXPECT_EQ(FindWIPMetaDataForFile(kPage), nullptr);
  EXPECT_EQ(boxesAfterForgery, 3) << "two questions and the failure: " << messages_;
  EXPECT_NE(messages_.find("Delete Workflow did not succeed"), std::string::npos) << messages_;
  EXPECT_TRUE(fs::exists(fs::path(server_.root()) / "pages/other.htm")) << "the forged folder stays";
  // Two drafts were sent, so two .qsi files were there. One going with the ended workflow leaves
  // exactly one, and each matching file adds 1 to the count.
  int metadataFiles = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(fs::path(server_.root()) / "_qv/ql3beta/WIPMetaData"))
    metadataFiles += file.path().extension() == ".qsi";
  EXPECT_EQ(metadataFiles, 1) << "the forged draft's metadata stays on the server";
  EXPECT_TRUE(wideList) << "the list scrolls sideways";
  // Moves of left, top, right and bottom: list, Close, Help, comment.
  EXPECT_EQ(grown, (std::vector<std::string>{"0 0 100 80", "100 80 100 80", "0 80 0 80", "0 80 100 80"}));
  EXPECT_EQ(smallest, (std::pair<long, long>{350, 450}));
}

TEST_F(WorkflowConsoleProgramTest, ChangingTheOwnerMailsTheNewOwnerAndReachesHerInbox) {
  const fs::path bin = fs::path(scratch_ / "bin");
  fs::create_directories(bin);
  // The script writes each argument followed by a zero byte, so line breaks inside the mail's text
  // don't split it when the file is read back.
  std::ofstream(bin / "xdg-email") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \""
                                   << (bin / "argv").string() << "\"\n";
  ::chmod((bin / "xdg-email").c_str(), 0755);
  // Copied into a string because the pointer from getenv may no longer hold once setenv changes
  // the variable.
  const std::string formerPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With this folder alone on the path, no mail program installed on the machine can be started.
  // The script still runs, since it names its shell by full path.
  setenv("PATH", bin.c_str(), 1);

  CSiteInfo* ann = Profile(kAnn, u"Ann");
  ASSERT_NE(ann, nullptr) << messages_;
  PublishUsers(*ann);
  SendDraft(*ann, kPage, kDraft, {u"first"}, {CString(kBo)});
  CSiteInfo* admin = Profile(u"admin@shop.test", u"Admin", true);
  ASSERT_NE(admin, nullptr);
  inbox_.CheckInbox(*admin);

  std::vector<std::string> candidates, ownersAfter;
  bool sendToUsersChecked = false, sendToUsersEnabled = true, alternativeOffered = true;
  bool refreshIsPicture = false, picturesShown = false;
  std::vector<int> rowPictures;
  std::vector<std::string> pickerGrown;
  pl::SetDialogAutomation([&](HWND dialog) {
    // One callback serves both dialogs. Control 1159, the Send button, exists only in the picker,
    // which opens while the click on Change Owner further down is still running.
    if (::GetDlgItem(dialog, 1159)) {  // the recipient picker
      const HWND list = List(dialog);
      candidates = Column(list, 0);
      // When an owner changes, the draft has to go to users: that choice (1017) is checked and
      // can't be altered, and the other one (1018) is neither enabled nor checked.
      sendToUsersChecked = ::IsDlgButtonChecked(dialog, 1017) == BST_CHECKED;
      sendToUsersEnabled = Enabled(dialog, 1017);
      alternativeOffered = Enabled(dialog, 1018) || ::IsDlgButtonChecked(dialog, 1018) == BST_CHECKED;
      const HWND refresh = ::GetDlgItem(dialog, 1138);
      // An owner-drawn button without text is what tells a picture button from an ordinary one
      // here.
      refreshIsPicture = refresh && Text(dialog, 1138).empty() &&
                         (::GetWindowLongPtrW(refresh, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
      picturesShown = ::SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0) != 0;
      // Asks each row for the index of its picture, so that roles and users can be compared below.
      for (int row = 0; row < ReportRowCount(list); ++row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        rowPictures.push_back(item.iImage);
      }
      const RECT listBefore = Place(list), sendBefore = Place(::GetDlgItem(dialog, 1159));
      RECT window{};
      ::GetWindowRect(dialog, &window);
      ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + 60, window.bottom - window.top + 40,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      pickerGrown = {Shift(listBefore, Place(list)), Shift(sendBefore, Place(::GetDlgItem(dialog, 1159)))};
      // The picker is filled in for Cy alone. The comment typed below has the line ends of an edit
      // box, CR LF, and must arrive as plain line feeds both in the mail and in the stored
      // version.
      SelectOnly(list, RowWith(list, 0, "Cy Cole"));
      ::CheckDlgButton(dialog, 1016, BST_CHECKED);
      ::SetDlgItemTextW(dialog, 10316, u"Yours now\r\nThanks");
      Click(dialog, 1159);
      // Without this the picker would run on into the console's steps below.
      return;
    }
    SelectOnly(List(dialog), 0);
    // Opens the picker and returns after it has been sent, so the owners read next are already the
    // new ones.
    Click(dialog, 1049);
    ownersAfter = Column(List(dialog), 2);
    Click(dialog, IDCANCEL);
  });
  ASSERT_NE(GetSiteScriptNeighbours().openWorkflowConsole, nullptr);
  GetSiteScriptNeighbours().openWorkflowConsole();
  // Other code in the process uses the same environment, so the path is put back before the
  // results are checked.
  setenv("PATH", formerPath.c_str(), 1);

  // The role comes first and the users follow by name. Only the published users appear.
  EXPECT_EQ(candidates, (std::vector<std::string>{"Everyone in role Editors", "Ann Archer", "Bo Brown", "Cy Cole"}));
  EXPECT_TRUE(sendToUsersChecked);
  EXPECT_FALSE(sendToUsersEnabled);
  EXPECT_FALSE(alternativeOffered);
  EXPECT_TRUE(refreshIsPicture) << "the users are read again by a picture button";
  EXPECT_TRUE(picturesShown);
  EXPECT_EQ(pickerGrown, (std::vector<std::string>{"0 0 60 40", "60 40 60 40"})) << "list, then Send";
  // Stops here on another count, since the rows are then read by index: row 0 is the role, rows 1
  // to 3 are users.
  ASSERT_EQ(rowPictures.size(), 4u);
  EXPECT_GE(rowPictures[0], 0);
  EXPECT_GE(rowPictures[1], 0);
  EXPECT_NE(rowPictures[0], rowPictures[1]) << "a role and a user have pictures of their own";
  EXPECT_EQ(rowPictures[1], rowPictures[3]);
  EXPECT_EQ(ownersAfter, (std::vector<std::string>{"Cy Cole"})) << messages_;
  std::ifstream recorded(bin / "argv", std::ios::binary);
  std::vector<std::string> argv;
  // Reads up to each zero byte, the separator the script wrote. The file is opened as binary so
  // nothing in it is altered.
  for (std::string argument; std::getline(recorded, argument, '\0');) argv.push_back(argument);
  // The five arguments are the subject's option and its text, one more option, the mail's text and
  // the address. The count is asserted because they are read by index next.
  ASSERT_EQ(argv.size(), 5u) << messages_;
  EXPECT_EQ(argv[0], "--subject");
  EXPECT_EQ(argv[1], "Please review: About us");
  EXPECT_NE(argv[3].find("shop.test/"), std::string::npos);
  EXPECT_NE(argv[3].find("Yours now\nThanks"), std::string::npos);
  EXPECT_EQ(argv[4], "cy@shop.test");

  // Cy's profile replaces the administrator's and has its own local folder, so the draft found in
  // the inbox must have come from the server.
  CSiteInfo* cy = Profile(kCy, u"Cy");
  ASSERT_NE(cy, nullptr);
  std::vector<InboxDraftItem> inbox;
  inbox_.CheckInbox(*cy);
  CollectInboxDrafts(inbox);
  ASSERT_EQ(inbox.size(), 1u) << messages_;
  EXPECT_EQ(inbox.front().metaData->GetLastRecipients(), std::set<CString>{CString(kCy)});
  EXPECT_EQ(inbox.front().metaData->CurrentVersion()->comment, CString(u"Yours now\nThanks"));
  // The owner change is added as a second version after Ann's first send; it doesn't replace it.
  EXPECT_EQ(inbox.front().metaData->versions.size(), 2u);
}

// Without an administered site the console is empty. The rows of two sites
// cannot change owner together; a cancelled picker changes nothing; a
// draft being edited goes to its new owners only after the data-loss
// question, and its editor's lock is let go.
TEST_F(WorkflowConsoleProgramTest, AnEditedDraftChangesOwnerOnlyAfterTheDataLossQuestionAndItsLockIsLetGo) {
  CSiteInfo* ann = Profile(kAnn, u"Ann");
  ASSERT_NE(ann, nullptr) << messages_;
  PublishUsers(*ann);
  // Neither start value is one the console should give, so a callback that never ran fails the
  // checks below.
  int emptyRows = -1;
  bool anyEnabled = true;
  std::string emptyComment;
  pl::SetDialogAutomation([&](HWND dialog) {
    emptyRows = ReportRowCount(List(dialog));
    anyEnabled = Enabled(dialog, 10050) || Enabled(dialog, 1049) || Enabled(dialog, 1050);
    emptyComment = Text(dialog, 1051);
    Click(dialog, IDCANCEL);
  });
  GetSiteScriptNeighbours().openWorkflowConsole();
  EXPECT_EQ(emptyRows, 0) << "Ann administers nothing";
  EXPECT_FALSE(anyEnabled);
  EXPECT_EQ(emptyComment, "(No comment)");

  SendDraft(*ann, kPage, kDraft, {u"first"}, {CString(kBo)});
  // Bo takes the draft for editing.
  CSiteInfo* bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  {
    // The block ends Bo's connection before the administrator's work begins.
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*bo, false);
    ASSERT_NE(io, nullptr);
    // The metadata files on the server's disk are turned into message keys, each the draft root
    // followed by the file name. The synchronisation then fetches exactly these into Bo's store.
    MessageKeys keys, fetched, rewritten, removed;
    for (const fs::directory_entry& file : fs::directory_iterator(fs::path(server_.root()) / "_qv/ql3beta/WIPMetaData"))
      if (file.path().extension() == ".qsi")
        keys.insert(SiteMessageManagerOf(*bo)->GetWIPRoot() + CString(pl::FromUtf8(file.path().filename().string())));
    ASSERT_EQ(SiteMessageManagerOf(*bo)->SyncMessages(keys, *io, fetched, rewritten, removed), kMessageDone);
    QVMessageQLWIPMetaData* cached = FindWIPMetaDataForFile(kDraft);
    ASSERT_NE(cached, nullptr);
    // The change is made on a copy: it is locked first, marked as being edited by Bo, and then
    // written to the server, where the administrator's console will find that state.
    QVMessageQLWIPMetaData editing(*cached);
    ASSERT_EQ(SiteMessageManagerOf(*bo)->Lock(*io, editing, bo->m_UserAlias, kBo), kMessageDone);
    editing.SetState(DraftState::edit);
    editing.recipient = kBo;
    ASSERT_EQ(SiteMessageManagerOf(*bo)->WriteMessage(editing, editing.GetFolder(), *io), kMessageDone);
  }
  // Checks the starting point. Without Bo's lock the data-loss question would have no reason to
  // appear, and the rest would prove nothing.
  ASSERT_EQ(GetDraftOwnership(kDraft, true), kOwnershipLockedByMe);

  // The administrator's program knows the site's folder under two names.
  CSiteInfo* admin = Profile(u"admin@shop.test", u"Admin", true);
  ASSERT_NE(admin, nullptr);
  // Garden is a second site definition on the same server, so the one draft is listed under both
  // sites and gives two rows to select together.
  ASSERT_NE(Profile(u"admin@shop.test", u"Admin", true, u"Garden", u"http://garden.test/"), nullptr);
  inbox_.CheckInbox(*admin);
  int rows = 0, pickers = 0;
  std::string afterTwoSites, afterCancel, afterChange;
  std::vector<std::string> oneFocused, twoPicked, ownersAfter;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (::GetDlgItem(dialog, 1159)) {  // the recipient picker
      const HWND list = List(dialog);
      // The first picker is cancelled on purpose. Later ones are cancelled only if Cy is missing,
      // so that a failure closes the dialog and doesn't leave it open.
      if (++pickers == 1 || RowWith(list, 0, "Cy Cole") < 0) {
        Click(dialog, IDCANCEL);
        return;
      }
      // With a single user selected, his row also shows his role, "Cy Cole (Editors)". Adding Bo
      // to the selection must take the role away again, so the column is read after each step.
      SelectOnly(list, RowWith(list, 0, "Cy Cole"));
      oneFocused = Column(list, 0);
      SelectReportRow(list, RowWith(list, 0, "Bo Brown"), true);
      twoPicked = Column(list, 0);
      ::CheckDlgButton(dialog, 1016, BST_UNCHECKED);
      Click(dialog, 1159);
      return;
    }
    const HWND list = List(dialog);
    rows = ReportRowCount(list);
    for (int row = 0; row < rows; ++row) SelectReportRow(list, row, true);
    // Cleared before each click, so each of the three recorded texts holds only the boxes of its
    // own attempt.
    messages_.clear();
    Click(dialog, 1049);
    afterTwoSites = messages_;
    // Narrows the selection to the row of one site, found by the site column, because rows of two
    // sites are refused together.
    SelectOnly(List(dialog), RowWith(List(dialog), 4, "Shop"));
    messages_.clear();
    Click(dialog, 1049);
    afterCancel = messages_;
    SelectOnly(List(dialog), RowWith(List(dialog), 4, "Shop"));
    messages_.clear();
    Click(dialog, 1049);
    afterChange = messages_;
    ownersAfter = Column(List(dialog), 2);
    Click(dialog, IDCANCEL);
  });
  GetSiteScriptNeighbours().openWorkflowConsole();

  // The expected texts come from the program's own string tables, so rewording a message doesn't
  // break the test.
  const std::string changeOwner = pl::ToUtf8(LookupLocalizedString(u"czWorkflow/workflow console/alert/change owner"));
  CString dataLoss;
  FormatLocalizedString(dataLoss, u"czWorkflow/workflow console/alert/being edited data loss",
                        CString(LookupLocalizedString(u"czWorkflow/workflow console/action/change owner")));
  EXPECT_EQ(rows, 2) << "the draft under each site";
  EXPECT_EQ(
      afterTwoSites,
      pl::ToUtf8(LookupLocalizedString(u"czWorkflow/workflow console/alert/single site owner change only")) + "\n");
  EXPECT_EQ(afterCancel, changeOwner + "\n") << "nothing is asked after a cancelled picker";
  // The order of the boxes is part of the check: the general question comes before the picker, the
  // data-loss question only after new owners have been chosen.
  EXPECT_EQ(afterChange, changeOwner + "\n" + pl::ToUtf8(dataLoss.View()) + "\n");
  EXPECT_EQ(oneFocused,
            (std::vector<std::string>{"Everyone in role Editors", "Ann Archer", "Bo Brown", "Cy Cole (Editors)"}));
  EXPECT_EQ(twoPicked, (std::vector<std::string>{"Everyone in role Editors", "Ann Archer", "Bo Brown", "Cy Cole"}))
      << "with two picked, no role shows";
  ASSERT_FALSE(ownersAfter.empty());
  // Only part of the cell is compared, because text may stand before the names when a draft has
  // several owners.
  EXPECT_NE(ownersAfter.front().find("Bo Brown; Cy Cole"), std::string::npos) << ownersAfter.front();

  // Bo's lock went with his turn: the draft waits for him again.
  bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  inbox_.CheckInbox(*bo);
  EXPECT_EQ(GetDraftOwnership(kDraft, true), kOwnershipLastRecipient) << "his notice came with the new owners'";
  QVMessageQLWIPMetaData* changed = FindWIPMetaDataForFile(kDraft);
  ASSERT_NE(changed, nullptr);
  // The editing state that Bo wrote has gone, and the draft is on its way to its recipients again.
  EXPECT_EQ(changed->state, static_cast<int>(DraftState::in_transit));
  EXPECT_EQ(changed->GetLastRecipients(), (std::set<CString>{CString(kBo), CString(kCy)}));
}

// The view hook is a plain function pointer, so the lambda put there can't capture anything and
// needs a global to record into.
std::vector<std::string> g_viewedDrafts;

// A draft whose metadata lost its sends has a row, but changing its owner
// or ending its workflow fails that row and leaves its metadata; View opens
// a draft only inside the site's draft folder.
TEST_F(WorkflowConsoleProgramTest, ADraftWithoutSendsFailsItsRowAndOnlyDraftFolderAddressesAreViewed) {
  CSiteInfo* ann = Profile(kAnn, u"Ann");
  ASSERT_NE(ann, nullptr) << messages_;
  PublishUsers(*ann);
  SendDraft(*ann, kPage, kDraft, {u"real"}, {CString(kBo)});
  SendDraft(*ann, u"http://shop.test/keep.htm", u"http://shop.test/pages/keep.htm", {u"forged"}, {CString(kBo)});
  // An empty comment list makes metadata without any version, so the console has no page address
  // to show for this row.
  SendDraft(*ann, u"http://shop.test/bare.htm", u"http://shop.test/QVWIP/bare/bare.htm", {}, {});
  CSiteInfo* admin = Profile(u"admin@shop.test", u"Admin", true);
  ASSERT_NE(admin, nullptr);
  inbox_.CheckInbox(*admin);
  g_viewedDrafts.clear();
  // The hook is shared by the whole program, so the former one is kept and put back after the
  // console closes.
  const auto formerView = GetWorkflowConsoleNeighbours().viewDraft;
  GetWorkflowConsoleNeighbours().viewDraft = [](CWnd*, const CString&, const CString&, const CString& address) {
    g_viewedDrafts.push_back(pl::ToUtf8(address.View()));
  };

  std::vector<std::string> listed, afterChange, afterDelete;
  std::string changeBoxes, deleteBoxes;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (::GetDlgItem(dialog, 1159)) {  // the recipient picker
      SelectOnly(List(dialog), RowWith(List(dialog), 0, "Cy Cole"));
      Click(dialog, 1159);
      return;
    }
    // The row without sends has no address.
    const auto selectBare = [&] {
      const std::vector<std::string> addresses = Column(List(dialog), 5);
      // If no address is empty, the index equals the number of rows and SelectOnly selects
      // nothing.
      const auto bare = std::find(addresses.begin(), addresses.end(), std::string());
      SelectOnly(List(dialog), static_cast<int>(bare - addresses.begin()));
    };
    listed = Column(List(dialog), 5);
    selectBare();
    size_t before = messages_.size();
    // The picker opens and is sent as usual. The failure comes afterwards, when the change is
    // applied to a draft with no version to build on.
    Click(dialog, 1049);
    // Keeps only the boxes shown since the click, so an earlier failure can't satisfy the check.
    changeBoxes = messages_.substr(before);
    afterChange = Column(List(dialog), 5);
    selectBare();
    before = messages_.size();
    Click(dialog, 1050);
    deleteBoxes = messages_.substr(before);
    afterDelete = Column(List(dialog), 5);
    // The forged draft is tried first and must leave no trace, so the record ends up holding the
    // real draft's address alone.
    for (const char* page : {"keep.htm", "about.htm"}) {
      SelectOnly(List(dialog), RowWith(List(dialog), 5, page));
      Click(dialog, 10050);
    }
    Click(dialog, IDCANCEL);
  });
  ASSERT_NE(GetSiteScriptNeighbours().openWorkflowConsole, nullptr);
  GetSiteScriptNeighbours().openWorkflowConsole();
  GetWorkflowConsoleNeighbours().viewDraft = formerView;

  // Sorted by address, the empty one comes first. The same three rows are expected before and
  // after both failures.
  const std::vector<std::string> rows{"", "http://shop.test/about.htm", "http://shop.test/keep.htm"};
  EXPECT_EQ(listed, rows);
  EXPECT_NE(changeBoxes.find("Change Owner did not succeed"), std::string::npos) << changeBoxes;
  EXPECT_EQ(afterChange, rows);
  EXPECT_NE(deleteBoxes.find("Delete Workflow did not succeed"), std::string::npos) << deleteBoxes;
  EXPECT_EQ(afterDelete, rows) << "the metadata without sends stays";
  EXPECT_EQ(g_viewedDrafts, std::vector<std::string>{pl::ToUtf8(std::u16string_view(kDraft))})
      << "the forged draft outside the draft folder is not opened";
}

TEST_F(WorkflowConsoleProgramTest, TheStatusBarsTrackingOpensTheDraftsHistoryNewestFirst) {
  CSiteInfo* ann = Profile(kAnn, u"Ann");
  ASSERT_NE(ann, nullptr) << messages_;
  PublishUsers(*ann);
  SendDraft(*ann, kPage, kDraft, {u"one", u"two", u"three\nlines"}, {CString(kBo), CString(kCy)});
  std::vector<std::string> senders;
  std::string comment, recipients, label;
  HGDIOBJ listFont = nullptr;
  int shown = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Counts the openings over the whole test: 0 after the page without a draft, then 1, then 2.
    ++shown;
    senders = Column(List(dialog), 0);
    comment = Text(dialog, 10315);
    recipients = Text(dialog, 10316);
    label = Text(dialog, 1015);
    listFont = reinterpret_cast<HGDIOBJ>(::SendMessageW(List(dialog), WM_GETFONT, 0, 0));
    Click(dialog, IDOK);
  });
  // The page without a draft is asked for first, while the counter still stands at 0.
  GetDraftMetadataSource().ShowDocumentTracking(u"http://shop.test/none.htm");
  EXPECT_EQ(shown, 0) << "a page without a draft opens nothing";
  GetDraftMetadataSource().ShowDocumentTracking(kPage);
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(senders, (std::vector<std::string>{"Ann Archer", "Ann Archer", "Ann Archer"}));
  // The top row is the newest send, so its comment shows on opening. The stored line feed becomes
  // CR LF, which an edit box needs to break the line.
  EXPECT_EQ(comment, "three\r\nlines");
  // With more than one recipient the names are joined by semicolons after a note saying so. The
  // single recipient at the end of the test has no such note.
  EXPECT_EQ(recipients, "(several people) Bo Brown; Cy Cole");
  EXPECT_EQ(label, "History of \"About us\":");
  ASSERT_NE(UIFontTable::Instance().GetFont(0, 0), nullptr);
  // The font handles themselves are compared, so a different font with the same look would not
  // pass.
  EXPECT_EQ(listFont, UIFontTable::Instance().GetFont(0, 0)->m_hObject) << "the list in the first UI font";

  // A sender the site's users do not know shows as his id; one recipient
  // shows as his name alone.
  SendDraft(*ann, u"http://shop.test/other.htm", u"http://shop.test/QVWIP/00112233445566aa/other.htm", {u"mine"},
            {CString(kBo)}, u"dan@shop.test");
  GetDraftMetadataSource().ShowDocumentTracking(u"http://shop.test/other.htm");
  ASSERT_EQ(shown, 2);
  EXPECT_EQ(senders, std::vector<std::string>{"dan@shop.test"});
  EXPECT_EQ(recipients, "Bo Brown");
}

}  // namespace workflow_console_program_test

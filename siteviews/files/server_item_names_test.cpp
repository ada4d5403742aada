// Server rows of a test-made file browser renamed in place and new server
// folders and pages, against loopback FTP and SFTP servers started here: the
// server's files are checked on its disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/store/new_document_type.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;
using QVVerIR::testing::SshTestServer;

// Keys part their levels with backslashes and a row's own key has none at the end: u"docs\\inner"
// gives the row of the folder inner. "Files" must stay the m_SiteName that AddSite sets, or no row
// is found.
CString ServerKey(const char16_t* below) { return CString(kFileBrowserPrefix) + kServerMarker + u"Files\\" + below; }

// A case fills serverFiles_, calls ShowServer or ShowSftpServer, and then drives the view as a
// user would. What happened is read from three places: the server's disk below root_, the rows and
// editor of view_, and the message texts gathered in boxes_.
class ServerItemNamesTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Must be in place before LoadStringTables, since the cases look up and compare the texts the
    // user is shown.
    WriteShared("Strings/sites.xml", Read(pl::SourceDir() + "/config/Strings/sites.xml"));
    UseResourceLibrary();
    LoadStringTables();
    // A warning about the server's clock is closed with its box ticked.
    pl::SetDialogAutomation([](HWND window) {
      // Dialogs of other classes are left alone; the cast picks out just the kind that has the box
      // to tick.
      if (!dynamic_cast<CorvelOptionalDialog*>(CWnd::FromHandlePermanent(window))) return;
      ::SendMessageW(::GetDlgItem(window, kDoNotShowAgainId), BM_SETCHECK, BST_CHECKED, 0);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // The low four bits hold the button set, without the icon: MB_OKCANCEL | MB_ICONQUESTION is
    // 0x21, and 0x21 & 0xF is 1, MB_OKCANCEL. Such a question gets answer_, and boxes with other
    // buttons get IDOK, so that no case waits for a user.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request.text);
      return (request.type & 0xF) == MB_OKCANCEL ? answer_ : IDOK;
    });
    fs::create_directories(local_.path() + "/site");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 500}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 480}, frame_, 1));
  }
  void TearDown() override {
    CSites& sites = CSites::Get();
    // The connections are ended while the list still holds the sites; RemoveAll comes later
    // because this loop needs them.
    for (int i = 0; i < sites.GetCount(); ++i) GetVerIRAgent().Disconnect(sites.GetAt(i));
    frame_->DestroyWindow();
    // The hook holds this fixture's pointer, so it must not outlast the case. It goes after the
    // window, so that a box raised while the window closes is still answered.
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    sites.RemoveAll();
    // The page types a case loads are the process's; later tests start without them.
    ClearDocumentTypes();
    ConfigurationTest::TearDown();
  }

  // The server's top folder shown, listed with its lock marks.
  void ShowServer(const FtpServerOptions& options = FtpServerOptions()) {
    // The order matters: the server must run before its root and port can be asked, root_ must be
    // set before AddSite writes the files below it, and the view comes last, once the access data
    // is complete.
    ftp_ = std::make_unique<FtpTestServer>(options);
    root_ = ftp_->root() + "/www/";
    CRemoteAccess& access = AddSite();
    access.m_AccessType = kAccessFTP;
    access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(ftp_->port())).c_str());
    access.m_User = CString(pl::FromUtf8(FtpTestServer::kUser).c_str());
    access.m_Password = CString(pl::FromUtf8(FtpTestServer::kPassword).c_str());
    // Relative to the server's root, so it names the same folder as root_; the SFTP site below
    // gives the whole disk path instead.
    access.m_RemoteDirectory = u"www";
    view_->ShowBrowserRoot(u"ftp://Files");
  }
  void ShowSftpServer() {
    sftp_ = std::make_unique<SshTestServer>();
    root_ = sftp_->root() + "/www/";
    CRemoteAccess& access = AddSite();
    // SFTP is not an access type of its own here: the type stays FTP and m_UseSFTP makes the
    // difference.
    access.m_AccessType = kAccessFTP;
    access.m_UseSFTP = true;
    access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(sftp_->port())).c_str());
    access.m_User = CString(pl::FromUtf8(SshTestServer::user()).c_str());
    access.m_RemoteDirectory = CString(pl::FromUtf8(root_).c_str());
    // The login uses the test server's client key, so no password is set. The known hosts go to
    // the scratch folder, which keeps the case apart from the user's own SSH files.
    access.m_ChannelOptions = {{"known_hosts_file", local_.path() + "/known_hosts"},
                               {"ssh_private_key", sftp_->clientKey()},
                               {"accept_hostkey_hash", sftp_->hostKeyHash()}};
    view_->ShowBrowserRoot(u"ftp://Files");
  }
  // Writes serverFiles_ to the server's disk, so a case must fill them before it shows the server.
  // The top folder is made even when there are none. The returned reference points into a site
  // held by CSites, and the callers complete it before the view is shown.
  CRemoteAccess& AddSite() {
    fs::create_directories(ServerPath(""));
    for (const auto& [name, text] : serverFiles_) {
      fs::create_directories(fs::path(ServerPath(name)).parent_path());
      std::ofstream(ServerPath(name), std::ios::binary) << text;
    }
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Files";
    site->m_ServerConfiguration = true;
    site->m_LocalDirectory = CString(pl::FromNative(local_.path() + "/site").c_str()) + u"\\";
    site->m_UseMetafile = false;
    site->m_RemoteAccess.m_SavePassword = true;
    site->m_RemoteAccess.m_EnableCheckInOut = true;
    return CSites::Get().AddSite(std::move(site))->m_RemoteAccess;
  }
  std::string ServerPath(const std::string& below) const { return root_ + below; }
  // The row found is checked against its own key, so a row with another key counts as missing and
  // gives -1.
  int Row(const CString& key) {
    const int row = view_->FindItemByKey(0, key);
    CString found;
    if (row >= 0) view_->GetItemKey(row, found);
    return found == key ? row : -1;
  }
  // Types the name into the row's editor and ends the edit.
  void Rename(const CString& key, const CString& name) {
    // A failed ASSERT leaves this helper alone, not the case that called it; the case's own checks
    // still run afterwards.
    const int row = Row(key);
    ASSERT_GE(row, 0) << pl::ToUtf8(key.GetString());
    view_->BeginInPlaceEdit(row, view_->ColumnIndexes().name);
    ASSERT_NE(view_->Editor(), nullptr);
    view_->Editor()->SetWindowText(name.GetString());
    // Whether the name was taken shows in Editor() afterwards: it is null when the edit ended and
    // still there when the user is to correct the name.
    view_->RenameItem();
  }
  void Select(const CString& key) {
    // Cleared first, so that the key's row is the one selected row and decides where a new item
    // goes.
    view_->SelectItem(-1, FALSE);
    ASSERT_GE(Row(key), 0) << pl::ToUtf8(key.GetString());
    view_->SelectItem(Row(key), TRUE);
  }
  // Searches the boxes since the start of the case. boxes_ is not emptied in between, so a text
  // shown by an earlier step also counts.
  bool ShownWith(const CString& part) {
    for (const std::u16string& text : boxes_)
      if (CString(text.c_str()).Find(part) >= 0) return true;
    return false;
  }

  std::vector<std::pair<std::string, std::string>> serverFiles_;
  std::unique_ptr<FtpTestServer> ftp_;
  std::unique_ptr<SshTestServer> sftp_;
  std::string root_;
  pl::ScratchFolder local_{"ql-server-names"};
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  std::vector<std::u16string> boxes_;
  int answer_ = IDOK;
};

TEST_F(ServerItemNamesTest, ACheckedOutFileTakesItsLockAndNoteAlongAfterTheQuestion) {
  const std::string longName = "a-long-page-name-of-more-than-27.html";
  // The lock and the note carry the name cut to 27 characters, "a-long-page-name-of-more-th", so
  // the rename has to try the shorter lock name as well as the full one.
  serverFiles_ = {{longName, "page"},
                  {longName.substr(0, 27) + ".LCK", "user||user@example.test"},
                  {"_notes/" + longName.substr(0, 27) + ".qno", "note"}};
  ShowServer();
  answer_ = IDCANCEL;
  // The question comes before anything is renamed on the server, and Cancel closes the editor, so
  // the second Rename below starts a new edit.
  Rename(ServerKey(u"a-long-page-name-of-more-than-27.html"), u"renamed-page-of-more-than-27.html");
  EXPECT_TRUE(ShownWith(u"is checked out to you"));
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_TRUE(fs::exists(ServerPath(longName))) << "Cancel renames nothing";
  answer_ = IDOK;
  Rename(ServerKey(u"a-long-page-name-of-more-than-27.html"), u"renamed-page-of-more-than-27.html");
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_FALSE(fs::exists(ServerPath(longName)));
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("renamed-page-of-more-than-27.html")), "page");
  EXPECT_TRUE(fs::exists(ServerPath("renamed-page-of-more-than-27.html.LCK"))) << "the lock takes the full name";
  EXPECT_FALSE(fs::exists(ServerPath(longName.substr(0, 27) + ".LCK")));
  // Unlike the lock, the note's new name is cut again, to "renamed-page-of-more-than-2.qno".
  EXPECT_EQ(pl::ScratchFolder::Read(
                ServerPath("_notes/" + std::string("renamed-page-of-more-than-27.html").substr(0, 27) + ".qno")),
            "note");
  EXPECT_FALSE(fs::exists(ServerPath("_notes/" + longName.substr(0, 27) + ".qno")));
  const int row = Row(ServerKey(u"renamed-page-of-more-than-27.html"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(view_->ItemOf(row)->name, u"renamed-page-of-more-than-27.html");
  EXPECT_EQ(Row(ServerKey(u"a-long-page-name-of-more-than-27.html")), -1);
}

TEST_F(ServerItemNamesTest, AnExistingTargetOrARefusedNameKeepsTheEditorAndOverwritesNothing) {
  serverFiles_ = {{"one.html", "one"}, {"two.html", "two"}};
  ShowServer();
  Rename(ServerKey(u"one.html"), u"two.html");
  CString exists;
  EXPECT_TRUE(ShownWith(FormatNumberedString(exists, 7024, CString(u"two.html"))));
  EXPECT_NE(view_->Editor(), nullptr) << "the user corrects the name";
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("one.html")), "one");
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("two.html")), "two");
  // Goes on in the editor the refused rename left open; the name is turned down before the server
  // is asked.
  view_->Editor()->SetWindowText(u"t?o.html");
  view_->RenameItem();
  EXPECT_TRUE(ShownWith(LookupNumberedString(7004)));
  EXPECT_NE(view_->Editor(), nullptr);
  // The comparison with the old name heeds case, so One.html is not taken for an unchanged
  // one.html and the rename goes to the server.
  view_->Editor()->SetWindowText(u"One.html");
  view_->RenameItem();
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("One.html")), "one") << "a change of case alone is applied";
  EXPECT_GE(Row(ServerKey(u"One.html")), 0);
}

TEST_F(ServerItemNamesTest, ARenamedExpandedFolderKeepsItsRowsUnderNewKeysAndServerPaths) {
  serverFiles_ = {{"docs/inner/page.html", "p"}};
  ShowServer();
  // Outer folder first: the row for inner exists only once docs has been listed.
  view_->ToggleExpand(Row(ServerKey(u"docs")), 0, 0);
  view_->ToggleExpand(Row(ServerKey(u"docs\\inner")), 0, 0);
  ASSERT_GE(Row(ServerKey(u"docs\\inner\\page.html")), 0);
  Rename(ServerKey(u"docs"), u"pages");
  EXPECT_TRUE(fs::exists(ServerPath("pages/inner/page.html")));
  const int page = Row(ServerKey(u"pages\\inner\\page.html"));
  ASSERT_GE(page, 0) << "no listing was needed";
  // The server path has to follow the key, since later steps build the item's address on the
  // server from remoteParent.
  EXPECT_EQ(view_->ItemOf(page)->remoteParent, u"pages/inner/");
  std::vector<CString> keys;
  // The expanded keys are kept apart from the rows, so a stale docs\inner here would lose the
  // folder's open state.
  view_->GetExpandedKeys(keys);
  EXPECT_NE(std::find(keys.begin(), keys.end(), ServerKey(u"pages\\inner")), keys.end());
  EXPECT_EQ(std::find(keys.begin(), keys.end(), ServerKey(u"docs\\inner")), keys.end());
}

TEST_F(ServerItemNamesTest, NewServerFoldersAndPagesTakeFreeNamesAndOpenTheirNaming) {
  serverFiles_ = {{"docs/page.html", "p"}};
  ShowServer();
  LoadDocumentTypes();
  CString typeId;
  CString extension;
  int kind = -1;
  GetDefaultNewDocumentType(typeId, extension, kind);
  const BlankDocumentProfile* type = FindDocumentType(typeId);
  ASSERT_NE(type, nullptr);
  // A type without a name of its own for new documents falls back on the same text that new
  // folders use.
  const CString pageBase =
      type->newDocumentName.IsEmpty() ? CString(LookupNumberedString(7251)) : type->newDocumentName;
  const CString folderBase = LookupNumberedString(7251);
  // Each round finds the earlier names taken: the first gets the bare name, the second finds it
  // and takes 1, the third finds both and takes 2.
  for (int i = 0; i < 3; ++i) {
    Select(ServerKey(u"docs"));
    view_->NewFolder();
    ASSERT_NE(view_->Editor(), nullptr) << "the new folder is named in place";
    // The name is left as offered, which ends the edit without a rename on the server.
    view_->RenameItem();
    // With a file selected the page goes beside it.
    Select(ServerKey(u"docs\\page.html"));
    view_->NewFile();
    ASSERT_NE(view_->Editor(), nullptr);
    view_->RenameItem();
  }
  for (const CString& name : {folderBase, folderBase + u"1", folderBase + u"2"}) {
    EXPECT_TRUE(fs::is_directory(ServerPath("docs/" + pl::ToUtf8(name.GetString()))));
    EXPECT_GE(Row(ServerKey(u"docs\\") + name), 0);
  }
  // The number stands between the base name and the extension.
  for (const CString& name : {pageBase + extension, pageBase + u"1" + extension, pageBase + u"2" + extension}) {
    EXPECT_FALSE(pl::ScratchFolder::Read(ServerPath("docs/" + pl::ToUtf8(name.GetString()))).empty());
    EXPECT_GE(Row(ServerKey(u"docs\\") + name), 0);
  }
  EXPECT_FALSE(fs::exists(ServerPath("docs/CRXDQWHFA"))) << "the probe folder goes again";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ServerItemNamesTest, AServerFolderWithoutWriteAccessIsToldBeforeAnyNameIsTried) {
  FtpServerOptions refusing;
  // Every request to make a folder is refused, so the probe fails and the user is told before a
  // name is looked up.
  refusing.refuse = "MKD";
  ShowServer(refusing);
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(0, TRUE);
  // Counted beforehand to show that the refusal adds no row.
  const int rows = view_->Tree()->GetCount();
  view_->NewFolder();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(CString(boxes_[0].c_str()).Find(u"may not make a new folder"), -1);
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_EQ(view_->Tree()->GetCount(), rows);
  EXPECT_FALSE(fs::exists(ServerPath(pl::ToUtf8(LookupNumberedString(7251)))));
}

TEST_F(ServerItemNamesTest, AFreeNameTheServerStillRefusesIsToldAndNoFurtherNameIsTried) {
  FtpServerOptions refusing;
  // The probe folder is made; the folder under the first free name is not.
  refusing.refuse = "MKD:2";
  ShowServer(refusing);
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(0, TRUE);
  const int rows = view_->Tree()->GetCount();
  view_->NewFolder();
  // One box proves the loop stopped: the name was free before the refusal and still is after it,
  // so it was not taken meanwhile and the next number is not tried.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(CString(boxes_[0].c_str()).Find(u"may not make a new folder"), -1);
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_EQ(view_->Tree()->GetCount(), rows);
  std::vector<std::string> held;
  for (const auto& entry : fs::directory_iterator(ServerPath(""))) held.push_back(entry.path().filename().string());
  // An empty folder shows that the probe was removed too. The message is built only on failure, so
  // front() is not called on an empty list.
  EXPECT_TRUE(held.empty()) << held.front();
}

TEST_F(ServerItemNamesTest, OnAnSftpServerARenameAndANewFolderGoThroughTheSameSteps) {
  serverFiles_ = {{"page.html", "page"}, {"_notes/page.html.qno", "note"}};
  ShowSftpServer();
  ASSERT_GE(Row(ServerKey(u"page.html")), 0) << sftp_->kind();
  Rename(ServerKey(u"page.html"), u"moved.html");
  EXPECT_EQ(view_->Editor(), nullptr);
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("moved.html")), "page");
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("_notes/moved.html.qno")), "note");
  EXPECT_FALSE(fs::exists(ServerPath("page.html")));
  view_->SelectItem(-1, FALSE);
  view_->SelectItem(Row(ServerKey(u"moved.html")), TRUE);
  // The selected row is a file in the top folder, so the new folder is made beside it.
  view_->NewFolder();
  ASSERT_NE(view_->Editor(), nullptr);
  // The folder already exists on the server under its offered name, so this is a second rename
  // there, this time of a folder.
  view_->Editor()->SetWindowText(u"named");
  view_->RenameItem();
  EXPECT_TRUE(fs::is_directory(ServerPath("named")));
  EXPECT_GE(Row(ServerKey(u"named")), 0);
  // Without a lock file there is no question to answer, and no step reported a failure.
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace

// The listener of a site window the test makes, heard by real gets, puts
// and undone check-outs against a loopback FTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/facts/server_clock.h"
#include "SiteFTP/transfer/gets/server_gets.h"
#include "SiteFTP/transfer/puts/server_puts.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "SiteFTP/transfer/undo/undo_check_out.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ssh_test_server.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_tree_item.h"
#include "siteviews/remote/listener_rows.h"
#include "siteviews/remote/site_listener.h"

namespace {

using namespace step_testing;
using QVVerIR::testing::FtpTestServer;

// Seconds since 1970 in UTC, used both for the modification time of the server's page and for the
// server time in the requests, so the two describe the same instant.
constexpr int64_t kSiteListenerServerSeconds = 1700000000;

// A site window as far as transfers reach it: the local files view, the
// empty server view beside it and the listener that lives as long as the
// window does.
class ListenedSiteWindow {
 public:
  // The frame comes first because both views are created as its children, and the two views must
  // exist before they can be made partners. The listener is made last, so it never runs while the
  // views are half set up.
  ListenedSiteWindow() {
    frame_ = new CFrameWnd;
    EXPECT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    local = new CFileView;
    EXPECT_TRUE(local->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 340, 380}, frame_, 1));
    remote_ = new CSiteFileView(100);
    EXPECT_TRUE(remote_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 2));
    local->SetPartner(remote_);
    remote_->SetPartner(local);
    // The tests count rows from zero, for instance expecting a new one at index 4, so the tree
    // must hold nothing but what AddRow puts there. The item data goes first, while the rows are
    // still in the tree.
    local->DeleteAllItemData();
    local->Tree()->DeleteItem(-1);
    listener_ = std::make_unique<SiteListener>();
  }
  ~ListenedSiteWindow() {
    // The listener goes before the views do, so no transfer can report to a listener whose window
    // is already destroyed. The views are raw pointers and are not deleted here; DestroyWindow on
    // the frame is the only teardown they get.
    listener_.reset();
    frame_->DestroyWindow();
  }
  ListenedSiteWindow(const ListenedSiteWindow&) = delete;
  ListenedSiteWindow& operator=(const ListenedSiteWindow&) = delete;

  // A listed row: its key, and a child below it when it is a folder.
  int AddRow(const CString& parentKey, const CString& name, int level, bool folder) {
    // The item is handed to the view by InsertItem and is not deleted here. Its name, parent key
    // and folder flag are filled in before the insert and before Key() is read below.
    auto* item = new SiteTreeItem;
    item->name = name;
    item->parentKey = parentKey;
    item->SetIsFolder(folder ? 1 : 0);
    const int row = local->InsertItem(item, level, -1, {}, folder, false);
    // Row() finds rows by their key, so the key cell has to be filled by hand for a row added this
    // way. For a page the key is the parent key followed by the name, so the parent keys passed in
    // for listed files end in a backslash.
    local->SetCellText(row, local->ColumnIndexes().key, item->Key());
    return row;
  }
  int Row(const CString& key) { return FindRowByExactKey(local, key); }
  // The row number goes to ItemOf unchecked and the result is dereferenced, so the key must be
  // listed. Tests assert on Row() first when that is in doubt.
  SiteTreeItem& Item(const CString& key) { return *local->ItemOf(Row(key)); }

  CFileView* local = nullptr;

 private:
  CFrameWnd* frame_ = nullptr;
  CSiteFileView* remote_ = nullptr;
  std::unique_ptr<SiteListener> listener_;
};

class SiteListenerTransfers : public StepTest {
 protected:
  // The GUI application has to exist before a test creates its window. The server and the local
  // folder are members declared before the site, so both are ready when the site is pointed at
  // them here.
  SiteListenerTransfers() : local_("ql-listener-local") {
    gdi::EnsureGuiApplication();
    MakeLoopbackFtpSite(site_, server_, local_);
    site_.m_RemoteAccess.m_ClockOffsetMeasured = true;
    localRoot_ = CString(pl::FromNative(local_.path()));
  }
  ~SiteListenerTransfers() override {
    // The agent is reached through a global accessor and outlives the fixture, so its connection
    // and cached listings would carry over into the next test. Disconnecting in the destructor
    // body happens while the site and the server member still exist.
    GetVerIRAgent().Disconnect(&site_);
    GetVerIRAgent().ClearListingCache();
  }
  // The server configuration's rows under the Servers root, with its
  // folder "docs" listed.
  void ListServerConfiguration(ListenedSiteWindow& window) {
    // Adds four rows: the Servers root at 0, the site at 1, "docs" at 2 and "old.html" at 3. The
    // site's name is read here and goes into the keys, so a test must set it before calling this.
    const CString servers = FileBrowserRootKey(kServersMarker);
    window.AddRow(servers, CString(), 0, true);
    window.AddRow(servers, site_.m_SiteName, 1, true);
    const CString server = CString(kFileBrowserPrefix) + kServerMarker + site_.m_SiteName + u"\\";
    window.AddRow(server, u"docs", 2, true);
    window.AddRow(server + u"docs\\", u"old.html", 3, false);
  }
  // Writes the local page afresh, then puts it through the fixture's site and returns the put's
  // result, 0 on success. The answers are a member, so they are shared by all the puts of one
  // test.
  int PutPage(const std::string& name) {
    Write(LocalFile("docs/" + name), "<html>new</html>");
    PutFileRequest request;
    request.localFolder = u"docs\\";
    request.remoteFolder = u"docs/";
    request.fileName = Wide(name);
    request.listenerValue = 1;
    request.answers = &putAnswers_;
    request.site = &site_;
    return PutLocalFile(request);
  }
  std::string LocalFile(const std::string& path) const { return local_.path() + "/" + path; }
  std::string ServerFile(const std::string& path) const { return server_.root() + "/" + path; }

  FtpTestServer server_;
  pl::ScratchFolder local_;
  CSiteInfo site_;
  CString localRoot_;
  PutAnswers putAnswers_;
  agent_testing::RecordingStatusDialog status_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(SiteListenerTransfers, ACheckOutMarksThePagesRowAndUndoingItClearsTheOwner) {
  Write(ServerFile("docs/page.htm"), "server copy");
  const FILETIME serverTime = SecondsAsFileTime(kSiteListenerServerSeconds);
  // The file clock's epoch need not be that of the system clock, so the time point is converted
  // rather than built directly from the seconds.
  fs::last_write_time(ServerFile("docs/page.htm"),
                      std::chrono::file_clock::from_sys(
                          std::chrono::system_clock::time_point(std::chrono::seconds(kSiteListenerServerSeconds))));
  ListenedSiteWindow window;
  const CString folder = localRoot_ + u"\\docs\\";
  window.AddRow(CString(), localRoot_ + u"\\docs", 0, true);
  window.AddRow(folder, u"page.htm", 1, false);
  const CString key = folder + u"page.htm";
  ASSERT_GE(window.Row(key), 0);

  GetAnswers getAnswers;
  GetFileRequest get;
  get.localFolder = u"docs\\";
  get.remoteFolder = u"docs/";
  get.fileName = u"page.htm";
  get.checkOut = true;
  // The length of "server copy", the text written to the server's page above.
  get.size = 11;
  get.serverTime = serverTime;
  get.answers = &getAnswers;
  get.site = &site_;
  ASSERT_EQ(GetServerFile(get), 0);
  CString me;
  site_.GetCheckOutName(me);
  // The lock file beside the page holds the name and the mail address, parted by two bars. The row
  // must show the same two parts in separate fields.
  ASSERT_EQ(Wide(Read(ServerFile("docs/page.htm.LCK"))), me + u"||ann@example.test");
  EXPECT_EQ(window.Item(key).checkedOutByMe, 1);
  EXPECT_EQ(window.Item(key).lockOwner, me);
  EXPECT_EQ(window.Item(key).lockOwnerEmail, CString(u"ann@example.test"));
  EXPECT_EQ(window.local->Tree()->GetImage(window.Row(key)), 6154);

  UndoAnswers undoAnswers;
  UndoFileRequest undo;
  undo.localFolder = u"docs\\";
  undo.remoteFolder = u"docs/";
  undo.fileName = u"page.htm";
  undo.size = 11;
  undo.serverTime = serverTime;
  undo.answers = &undoAnswers;
  undo.site = &site_;
  ASSERT_EQ(UndoCheckOutFile(undo), 0);
  EXPECT_FALSE(fs::exists(ServerFile("docs/page.htm.LCK")));
  EXPECT_EQ(window.Item(key).checkedOutByMe, 0);
  EXPECT_TRUE(window.Item(key).lockOwner.IsEmpty());
  EXPECT_TRUE(window.Item(key).lockOwnerEmail.IsEmpty());
}

TEST_F(SiteListenerTransfers, APutIntoAListedServerFolderAddsItsRowWithoutARefresh) {
  site_.m_ServerConfiguration = true;
  site_.m_SiteName = u"Stock";
  site_.m_RemoteAccess.m_EnableCheckInOut = false;
  Write(ServerFile("docs/old.html"), "old");
  // The name is set above because it is part of this key, which ends in "Stock\docs\new.html"
  // after the prefix and marker.
  const CString newKey = CString(kFileBrowserPrefix) + kServerMarker + site_.m_SiteName + u"\\docs\\new.html";
  {
    ListenedSiteWindow window;
    ListServerConfiguration(window);
    ASSERT_EQ(PutPage("new.html"), 0);
    EXPECT_EQ(Read(ServerFile("docs/new.html")), "<html>new</html>");
    // The four listed rows take 0 to 3, so the new page lands at 4, on level 3 like "old.html".
    // The total is then 5, and it must still be 5 after the second put.
    const int row = window.Row(newKey);
    ASSERT_EQ(row, 4) << "after the folder's listed child";
    EXPECT_EQ(window.local->Tree()->GetLevel(row), 3);
    EXPECT_EQ(window.Item(newKey).isServerItem, 1);
    EXPECT_EQ(window.Item(newKey).remoteParent, CString(u"docs/"));
    // A second put finds the row and adds no other.
    ASSERT_EQ(PutPage("new.html"), 0);
    EXPECT_EQ(window.local->Tree()->GetCount(), 5);
  }
  // With the window gone the same put reaches no listener and its
  // questions keep their defaults.
  ASSERT_EQ(PutPage("new.html"), 0);
  EXPECT_EQ(CFileView::ProgramFileView(), nullptr);
  TransferManager manager(&site_);
  EXPECT_EQ(manager.Notify(kTransferPutStep), 0);
  EXPECT_EQ(manager.answers[TransferManager::kPutStepAnswer], 0);
}

TEST_F(SiteListenerTransfers, AGetWithCheckOutAfterAPutToAServerConfigurationReachesTheFilesFolder) {
  site_.m_ServerConfiguration = true;
  site_.m_SiteName = u"Stock";
  site_.m_RemoteAccess.m_EnableCheckInOut = false;
  {
    ListenedSiteWindow window;
    ListServerConfiguration(window);
    ASSERT_EQ(PutPage("new.html"), 0);
  }
  // The put's connection ends; the next site's connection starts in the
  // server's home folder, not in the folder the put left it in.
  GetVerIRAgent().Disconnect(&site_);
  // The page is written to the same server just below, so a listing of "docs" kept from the put
  // would not show it.
  GetVerIRAgent().ClearListingCache();
  CSiteInfo shop;
  MakeLoopbackFtpSite(shop, server_, local_);
  shop.m_RemoteAccess.m_ClockOffsetMeasured = true;
  Write(ServerFile("docs/page.htm"), "server copy");
  ListenedSiteWindow window;
  const CString folder = localRoot_ + u"\\docs\\";
  window.AddRow(CString(), localRoot_ + u"\\docs", 0, true);
  window.AddRow(folder, u"page.htm", 1, false);
  GetAnswers getAnswers;
  GetFileRequest get;
  get.localFolder = u"docs\\";
  get.remoteFolder = u"docs/";
  get.fileName = u"page.htm";
  get.checkOut = true;
  get.size = 11;
  get.serverTime = SecondsAsFileTime(kSiteListenerServerSeconds);
  get.answers = &getAnswers;
  get.site = &shop;
  // A failed EXPECT lets the test go on, so the disconnect at the end is still reached.
  EXPECT_EQ(GetServerFile(get), 0);
  EXPECT_TRUE(fs::exists(ServerFile("docs/page.htm.LCK")));
  // The lock must be in "docs" and not in the server's root; the pair of checks tells a wrong
  // working folder from a lock that was not written at all.
  EXPECT_FALSE(fs::exists(ServerFile("page.htm.LCK")));
  EXPECT_EQ(Read(LocalFile("docs/page.htm")), "server copy");
  EXPECT_EQ(window.Item(folder + u"page.htm").checkedOutByMe, 1);
  // The fixture's destructor disconnects only its own site, so this local one must be disconnected
  // before it goes out of scope.
  GetVerIRAgent().Disconnect(&shop);
}

TEST_F(SiteListenerTransfers, APutOverSftpIntoAListedServerFolderAddsItsRow) {
  QVVerIR::testing::SshTestServer sftp;
  pl::ScratchFolder keys("ql-listener-keys");
  // The put goes to "docs/" under this server's root, which is separate from the FTP server's
  // folder.
  fs::create_directories(sftp.root() + "/docs");
  site_.m_ServerConfiguration = true;
  site_.m_SiteName = u"Secure";
  CRemoteAccess& access = site_.m_RemoteAccess;
  access.m_EnableCheckInOut = false;
  access.m_UseSFTP = true;
  access.m_Host = Wide("127.0.0.1:" + std::to_string(sftp.port()));
  access.m_User = Wide(QVVerIR::testing::SshTestServer::user());
  access.m_Password.Empty();
  // The session's paths are the machine's own: the configuration's root is
  // the server's folder.
  access.m_RemoteDirectory = Wide(sftp.root() + "/");
  // The login uses the client key, which is why the password is emptied. The known hosts file lies
  // in a scratch folder, away from the user's own, and the server's key is accepted by its hash.
  access.m_ChannelOptions = {{"known_hosts_file", keys.path() + "/known_hosts"},
                             {"ssh_private_key", sftp.clientKey()},
                             {"accept_hostkey_hash", sftp.hostKeyHash()}};
  ListenedSiteWindow window;
  ListServerConfiguration(window);
  ASSERT_EQ(PutPage("new.html"), 0) << sftp.kind();
  EXPECT_EQ(Read(sftp.root() + "/docs/new.html"), "<html>new</html>");
  const int row = window.Row(CString(kFileBrowserPrefix) + kServerMarker + u"Secure\\docs\\new.html");
  ASSERT_EQ(row, 4);
  EXPECT_EQ(window.Item(CString(kFileBrowserPrefix) + kServerMarker + u"Secure\\docs\\new.html").isServerItem, 1);
  // Ends the session while the SSH server, a local of this test, is still running; the fixture's
  // destructor would come after it is gone.
  GetVerIRAgent().Disconnect(&site_);
}

}  // namespace

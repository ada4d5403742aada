// What the tests of paste and drop share: a test-made file browser on real
// windows in a frame, server configurations on a loopback FTP server, a
// site window that refuses a second site operation, and the message boxes
// and move warnings the runs show, counted and answered.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/definitions/verir_agent.h"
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
#include "platform/win/system/message_box.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace paste_testing {

namespace fs = std::filesystem;
using QVVerIR::testing::FtpTestServer;

// For text such as host names and users; disk paths go through PasteLocal instead, which turns a
// native path into the form the file view works with.
inline CString PasteWide(const std::string& text) { return CString(pl::FromUtf8(text)); }
inline CString PasteLocal(const std::string& native) { return CString(pl::FromNative(native)); }

// Missing parent folders are made on the way, and an existing file is overwritten.
inline void PasteWriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary that closes at the end of the statement, so the whole text is on the
  // disk before the caller's next step.
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string PasteReadFile(const std::string& path) { return pl::ScratchFolder::Read(path); }

// The part below the site is written with backslashes. The site "Files" and "docs\page.html" give
// the prefix, the marker and then "Files\docs\page.html". The row of the configuration itself has
// no backslash after the name, so its key cannot be made here.
inline CString PasteServerKey(const char16_t* site, const char16_t* below) {
  return CString(kFileBrowserPrefix) + kServerMarker + site + u"\\" + below;
}

// Refuses a second site operation while one runs, as a site window does.
class PasteSiteWindow : public SiteWindowLink {
 public:
  // Only entering can be refused; leaving succeeds even when nothing runs. That lets a test see
  // whether code tried to nest two operations.
  bool SetOperationInProgress(bool entering) override {
    if (entering && busy) return false;
    busy = entering;
    return true;
  }
  bool busy = false;
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  // No run is stopped from the window, so where a test needs a paste to stop, it answers a box
  // with Cancel.
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  void RequestRefresh() override { ++refreshRequests; }
  int refreshRequests = 0;
};

// The server tree's delete as the paste sees it: the rows selected when it
// is asked, and whether it could start a site operation of its own.
class DeletingPartner : public CFileView {
 public:
  // Nothing is deleted. The scope is tried first and its result kept: it is false when the caller
  // still holds the site operation. Then the keys of the selected rows are noted in the order the
  // tree gives them.
  void OnEditDelete() override {
    SiteOperationScope operation;
    entered = operation.Entered();
    std::vector<int> rows;
    GetSelectedItems(rows);
    for (int row : rows) {
      CString key;
      GetItemKey(row, key);
      deleted.push_back(key);
    }
  }
  bool entered = false;
  std::vector<CString> deleted;
};

// Each test gets a fresh FTP server, scratch folder, frame and file view. Tests prepare files,
// list them with ShowServer or ShowLocalFolder, select rows by key, and run a command or a drop.
// They then compare the disk, the rows and the recorded boxes.
class PasteAndDropTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The string files of the source tree are copied into the test's configuration before the
    // tables are loaded. Shown looks up the real texts by number and fails on an empty one.
    WriteShared("Strings/sites.xml", Read(pl::SourceDir() + "/config/Strings/sites.xml"));
    WriteShared("Strings/site_transfers.xml", Read(pl::SourceDir() + "/config/Strings/site_transfers.xml"));
    UseResourceLibrary();
    LoadStringTables();
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request.text);
      // The low four bits hold the kind of buttons, the higher ones the icon. MB_OKCANCEL with
      // MB_ICONERROR is 0x11, and the mask leaves 1, which is MB_OKCANCEL.
      if ((request.type & 0xF) == MB_YESNO) return IDYES;
      return (request.type & 0xF) == MB_OKCANCEL && cancelBoxes_ ? IDCANCEL : IDOK;
    });
    // The move warning is counted and answered Yes.
    pl::SetDialogAutomation([this](HWND window) {
      // Other dialogs are left alone, so a test that opens one has to answer it itself.
      if (!dynamic_cast<CorvelYesNoWarningDialog*>(CWnd::FromHandlePermanent(window))) return;
      ++warnings_;
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // The former link is kept so that TearDown can put it back.
    former_ = SetSiteWindowLink(&window_);
    fs::create_directories(ServerPath(""));
    fs::create_directories(local_.path() + "/site");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 500}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, 480}, frame_, 1));
  }
  void TearDown() override {
    CSites& sites = CSites::Get();
    // Connections are closed while the sites still exist, since each is found through its site;
    // the list is emptied further down.
    for (int i = 0; i < sites.GetCount(); ++i) GetVerIRAgent().Disconnect(sites.GetAt(i));
    // The windows go while the site window link and the hooks are still in place, in case they are
    // used on the way. The hooks hold a pointer to this fixture and must be taken off before it
    // ends.
    frame_->DestroyWindow();
    SetSiteWindowLink(former_);
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    sites.RemoveAll();
    ConfigurationTest::TearDown();
  }

  // The "www" here is the same folder that AddServer sets as the remote directory, so a path below
  // it is also the path below the configuration's row.
  std::string ServerPath(const std::string& below) const { return ftp_->root() + "/www/" + below; }

  // The list takes over the site, and the pointer returned is good until TearDown empties the
  // list. A test may change settings through it before the server is first shown.
  CSiteInfo* AddServer(const char16_t* name, bool checkInOut) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_ServerConfiguration = true;
    site->m_LocalDirectory = PasteLocal(local_.path() + "/site") + u"\\";
    site->m_UseMetafile = false;
    CRemoteAccess& access = site->m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_Host = PasteWide("127.0.0.1:" + std::to_string(ftp_->port()));
    access.m_User = PasteWide(FtpTestServer::kUser);
    access.m_Password = PasteWide(FtpTestServer::kPassword);
    access.m_SavePassword = true;
    access.m_RemoteDirectory = u"www";
    access.m_EnableCheckInOut = checkInOut;
    return CSites::Get().AddSite(std::move(site));
  }
  void ShowServer(const char16_t* name) { view_->ShowBrowserRoot(CString(u"ftp://") + name); }
  // The row found is accepted only if its key is exactly the one asked for. Tests can therefore
  // take a negative result as proof that no such row exists.
  int RowOf(const CString& key) {
    const int row = view_->FindItemByKey(0, key);
    CString found;
    if (row >= 0) view_->GetItemKey(row, found);
    return row >= 0 && found == key ? row : -1;
  }
  void Expand(const CString& key) {
    const int row = RowOf(key);
    ASSERT_GE(row, 0);
    // Toggling an open row would close it, so an open one is left as it is.
    if (!view_->Tree()->IsExpanded(row)) view_->ToggleExpand(row, 0, 0);
  }
  // A disk folder's row at the end of the tree, listed.
  CString ShowLocalFolder(const std::string& native) {
    WIN32_FIND_DATAW entry{};
    // The path has no wildcard, so the search yields the entry of the folder itself, which the new
    // row is made from. The checks here use EXPECT, as ASSERT cannot be used in a function that
    // returns a value.
    const HANDLE search = FindFirstFileW(PasteLocal(native).GetString(), &entry);
    EXPECT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    int position = view_->Tree()->GetCount();
    view_->AddFileSystemRow(CString(kFileBrowserPrefix), PasteLocal(fs::path(native).parent_path().string()), CString(),
                            entry, 0, position);
    const CString key = CString(kFileBrowserPrefix) + PasteLocal(native);
    Expand(key);
    return key;
  }
  void SelectOnly(const std::vector<CString>& keys) {
    // An index of -1 clears the whole selection; the rows are then added one at a time.
    view_->Tree()->SelectItem(-1, FALSE);
    for (const CString& key : keys) {
      const int row = RowOf(key);
      ASSERT_GE(row, 0);
      view_->Tree()->SelectItem(row, TRUE);
    }
  }
  // SendMessage returns after the command has run, so its results can be checked on the next line.
  void Command(UINT id) { view_->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // Counts the boxes whose text fits the numbered string with anything in place of its "%s". For
  // "Lost %s here" a box must begin with "Lost " and end with " here". Only the first "%s" is
  // treated so.
  int Shown(int textId) {
    const CString text = LookupNumberedString(textId);
    int count = 0;
    EXPECT_FALSE(text.IsEmpty()) << textId;
    const CString head = text.Left(text.Find(u"%s") < 0 ? text.GetLength() : text.Find(u"%s"));
    // Without a "%s" Find gives -1, so the tail starts at character 1 while the head is the whole
    // text; a box with just that text still fits.
    const CString tail = text.Mid(text.Find(u"%s") + 2);
    for (const std::u16string& shown : boxes_) {
      const CString box(shown.c_str());
      count += box.Left(head.GetLength()) == head && box.Right(tail.GetLength()) == tail ? 1 : 0;
    }
    return count;
  }

  std::unique_ptr<FtpTestServer> ftp_ = std::make_unique<FtpTestServer>();
  pl::ScratchFolder local_{"ql-paste"};
  PasteSiteWindow window_;
  SiteWindowLink* former_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  // Collected over the whole test; a test that counts case by case clears it itself.
  std::vector<std::u16string> boxes_;
  // Concerns boxes with OK and Cancel only; those with Yes and No are answered with Yes either
  // way.
  bool cancelBoxes_ = false;
  int warnings_ = 0;
};

}  // namespace paste_testing

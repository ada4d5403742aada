// A test-made file browser over a site on the loopback FTP server, as the
// undo check-out tests use it: the site's window link, a frame with the
// browser, and the helpers that check files out and show the site's rows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "platform/afx/frame_wnd.h"
#include "platform/net/verir/ftp_test_server.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace undo_testing {

using namespace put_testing;

// The loopback server's login is "user".
inline const std::string kAnnsLock = "Ann (user)||ann@example.test";

class UndoSiteWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool entering) override {
    if (entering && busy) return false;
    busy = entering;
    return true;
  }
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  bool IsOperationInProgress() const override { return busy; }
  bool busy = false;
};

// Base is the test's own fixture; its set-up runs before OpenSiteWindow and
// its tear-down after CloseSiteWindow.
template <class Base>
class UndoCheckOutSiteTest : public Base {
 protected:
  void OpenSiteWindow() {
    CSiteInfo site;
    MakeLoopbackFtpSite(site, server_, local_);
    site.m_RemoteAccess.m_ClockOffsetMeasured = true;
    site_ = CSites::Get().Add(std::move(site));
    formerLink_ = SetSiteWindowLink(&window_);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 690, 380}, frame_, 1));
    view_->DeleteAllItemData();
    view_->Tree()->DeleteItem(-1);
  }
  void CloseSiteWindow() {
    frame_->DestroyWindow();
    SetSiteWindowLink(formerLink_);
    GetVerIRAgent().Disconnect(site_);
    GetVerIRAgent().ClearListingCache();
    CSites::Get().RemoveSite(site_);
  }

  std::string ServerFile(const std::string& path) const { return server_.root() + "/" + path; }
  std::string LocalFile(const std::string& path) const { return local_.path() + "/" + path; }
  // Both locks taken, and the local copy written after the server's.
  void TakeLocks(const std::string& path) {
    Write(ServerFile(path + ".LCK"), kAnnsLock);
    Write(LocalFile(path + ".LCK"), kAnnsLock);
    SetFileSeconds(
        LocalFile(path),
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
            86400);
  }
  // The site's local root as the browser's top row, opened.
  void ShowSite() {
    const CString path = site_->m_LocalDirectory.Left(site_->m_LocalDirectory.GetLength() - 1);
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(path.GetString(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    int position = 0;
    view_->AddFileSystemRow(kFileBrowserPrefix, path.Left(path.ReverseFind(u'\\') + 1), CString(), entry, 0, position);
    view_->ToggleExpand(0, FALSE, FALSE);
  }
  // The row of a file or folder below the site's root, or -1.
  int Row(const std::string& relative) {
    CString key = kFileBrowserPrefix + site_->m_LocalDirectory + CString(Wide(relative));
    key.Replace(u"/", u"\\");
    if (key.Right(1) == u"\\") key = key.Left(key.GetLength() - 1);
    const int row = view_->FindItemByKey(0, key);
    CString found;
    if (row >= 0) view_->GetItemKey(row, found);
    return found == key ? row : -1;
  }

  QVVerIR::testing::FtpTestServer server_;
  pl::ScratchFolder local_{"ql-undo-view"};
  CSiteInfo* site_ = nullptr;
  UndoSiteWindow window_;
  SiteWindowLink* formerLink_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  agent_testing::RecordingStatusDialog status_;
  ScriptedSiteErrors errors_;
  pl::ScriptedMessageBoxes boxes_;
};

}  // namespace undo_testing

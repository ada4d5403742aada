// The file browser's commands on its selection are tested in a test-made
// site window: a frame with the local file view and a server tree beside
// it (real widgets on the offscreen platform), the site window as the
// views reach it, and a trash in a scratch data home.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace file_view_testing {

namespace fs = std::filesystem;

// Stands in for the site window: it answers the views from plain fields that a test sets and
// records what they ask for, so a test can check the calls afterwards.
class CommandsSiteWindow : public SiteWindowLink {
 public:
  // Entering while busy is refused, leaving always succeeds. Two entries in a row therefore give
  // true and then false, and one leave clears the mark, since there is no nesting count.
  bool SetOperationInProgress(bool entering) override {
    if (entering && busy) return false;
    busy = entering;
    return true;
  }
  void SetStatusText(const CString& text) override { status = text; }
  CString GetStatusText() const override { return status; }
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  // Stop is pressed once that many stop checks passed (-1: never).
  bool IsStopRequested() const override { return stopAfter >= 0 && stopChecks++ >= stopAfter; }
  int SiteBarMode() const override { return mode; }
  bool IsOperationInProgress() const override { return busy; }
  void RefreshSiteMap(bool now) override { mapRefreshes.push_back(now); }
  // Counts only requests for a new site; a request to edit an existing one leaves the count alone.
  void EditSites(bool newSite, bool, int, int, int, bool) override { newSitesAsked += newSite ? 1 : 0; }
  void ActivateView(CView* view, CWnd* focusWindow) override {
    activeView = view;
    activeTree = focusWindow;
  }
  void SelectPathsInSiteMap(const std::vector<CString>& paths) override { mapSelections.push_back(paths); }
  void SetFocusedPair(CWnd* tree, CView*) override { focusedTree = tree; }

  bool busy = false;
  int mode = 1;
  int stopAfter = -1;
  // Mutable because the const stop check counts its own calls. With stopAfter at 2 the first two
  // checks answer false and the third true; at -1 nothing is counted.
  mutable int stopChecks = 0;
  std::vector<bool> mapRefreshes;
  int newSitesAsked = 0;
  CView* activeView = nullptr;
  CWnd* activeTree = nullptr;
  CWnd* focusedTree = nullptr;
  std::vector<std::vector<CString>> mapSelections;
  // A starting text that lets a test tell an untouched status line from one that was written.
  CString status = u"before";
};

class FileViewCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    formerResources_ = AfxGetResourceHandle();
    // The resource handle is shared by the process, so the former one is kept for TearDown. It is
    // set before the windows are created.
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    gdi::EnsureGuiApplication();
    // The value is copied because setenv may invalidate the pointer getenv gave. The flag beside
    // it tells an unset variable from an empty one, so TearDown can restore either state.
    if (const char* saved = std::getenv("XDG_DATA_HOME")) savedDataHome_ = saved;
    hadDataHome_ = std::getenv("XDG_DATA_HOME") != nullptr;
    fs::create_directories(scratch_.path() + "/data");
    setenv("XDG_DATA_HOME", (scratch_.path() + "/data").c_str(), 1);
    formerLink_ = SetSiteWindowLink(&window_);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 340, 380}, frame_, 1));
    server_ = new CSiteFileView(100);
    ASSERT_TRUE(server_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{350, 0, 690, 380}, frame_, 2));
    // The views must know each other in both directions, since clipboard commands in one also look
    // at the other's clipboard.
    view_->SetPartner(server_);
    server_->SetPartner(view_);
    // Removes whatever rows creation brought, so a test starts with an empty tree.
    ClearRows();
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    frame_->DestroyWindow();
    SetSiteWindowLink(formerLink_);
    if (hadDataHome_)
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    AfxSetResourceHandle(formerResources_);
  }

  // The rows' data is deleted while the rows are still there to lead to it; -1 then removes the
  // rows themselves.
  void ClearRows() {
    view_->DeleteAllItemData();
    view_->Tree()->DeleteItem(-1);
  }
  // The native folder as the browser's top row, opened.
  int ShowFolder(const std::string& native) {
    const CString path(pl::FromNative(native));
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(path.GetString(), &entry);
    EXPECT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    int position = view_->Tree()->GetCount();
    // Keeps the row's index, since position is handed on to AddFileSystemRow as a variable of its
    // own.
    const int row = position;
    view_->AddFileSystemRow(kFileBrowserPrefix, path.Left(path.ReverseFind(u'\\') + 1), CString(), entry, 0, position);
    // A folder remembered open from an earlier round is closed first.
    if (view_->IsExpandedKey(row)) view_->ToggleExpand(row, FALSE, FALSE);
    view_->ToggleExpand(row, FALSE, FALSE);
    return row;
  }
  CString Key(const std::string& native) const { return kFileBrowserPrefix + CString(pl::FromNative(native)); }
  // The key is read back from the row that was found, and only an exact match counts; anything
  // else answers -1.
  int Row(const std::string& native) {
    const CString key = Key(native);
    const int row = view_->FindItemByKey(0, key);
    CString found;
    if (row >= 0) view_->GetItemKey(row, found);
    return found == key ? row : -1;
  }
  // Replaces the selection. A missing row ends this helper alone, since ASSERT_GE returns from the
  // function it stands in; the test fails but its next lines still run.
  void Select(const std::vector<std::string>& natives) {
    view_->SelectItem(-1, FALSE);
    for (const std::string& native : natives) {
      ASSERT_GE(Row(native), 0) << native;
      view_->SelectItem(Row(native), TRUE);
    }
  }
  std::vector<CString> SelectedKeys() {
    std::vector<int> rows;
    view_->GetSelectedItems(rows);
    std::vector<CString> keys;
    for (int row : rows) {
      CString key;
      view_->GetItemKey(row, key);
      keys.push_back(key);
    }
    return keys;
  }
  void Command(UINT id) { view_->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
  std::string Local(const std::string& relative) const { return scratch_.path() + "/site/" + relative; }
  // Looks below the data home that SetUp put in the environment. A trash folder not yet created
  // gives an empty list, and sorting makes up for the unspecified order of a directory listing.
  std::vector<std::string> Trashed() const {
    std::vector<std::string> names;
    const fs::path files = scratch_.path() + "/data/Trash/files";
    if (fs::exists(files))
      for (const auto& entry : fs::directory_iterator(files)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Presses one button of each yes-to-all question, in order.
  void AnswerReadOnly(std::vector<int> buttons) {
    // The button list is captured by value because the hook outlives this call. Dialogs without a
    // no-to-all button are left alone.
    pl::SetDialogAutomation([this, buttons](HWND dialog) {
      if (!::GetDlgItem(dialog, kAnswerNoToAll)) return;
      char16_t text[200] = {};
      ::GetDlgItemTextW(dialog, 10469, text, 200);
      readOnlyTexts_.push_back(text);
      // Questions beyond the list are counted and their text kept, but no button is pressed: with
      // one button given, a second question raises the count to 2 and stays open.
      const size_t asked = readOnlyAsked_++;
      if (asked < buttons.size()) ::SendMessageW(::GetDlgItem(dialog, buttons[asked]), BM_CLICK, 0, 0);
    });
  }

  pl::ScratchFolder scratch_{"ql-file-commands"};
  CommandsSiteWindow window_;
  SiteWindowLink* formerLink_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  CSiteFileView* server_ = nullptr;
  size_t readOnlyAsked_ = 0;
  std::vector<std::u16string> readOnlyTexts_;
  std::string savedDataHome_;
  bool hadDataHome_ = false;
  HINSTANCE formerResources_ = nullptr;
};

}  // namespace file_view_testing

// The remote file browser's tests: sites of the site list on real servers
// (the loopback FTP server, or a folder), the browser's texts and dialog
// templates, message boxes recorded and answered, and a run of a browser
// dialog with steps that act on it once it waits for input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_test_fixture.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "siteviews/shared/browse/remote_file_browser.h"

class RemoteBrowserTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"RemoteBrowser", {"remote_browser.xml", "page_dialogs.xml", "sites.xml", "site_administration.xml"});
    boxes_ = std::make_unique<pl::ScriptedMessageBoxes>();
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    boxes_.reset();
    CSites::Get().RemoveAll();
    ProgramDialogTest::TearDown();
  }

  // A site on a server of the kind, registered in the site list, whose
  // role edits the folders given.
  site_testing::SiteOnServer& AddSite(const std::string& kind,
                                      const std::string& root = "http://www.example.test/site/",
                                      std::vector<CString> editable = {CString(u"/")}) {
    servers_.push_back(std::make_unique<site_testing::SiteOnServer>(kind, root));
    site_testing::SiteOnServer& server = *servers_.back();
    server.site.hasSharedSettings = true;
    server.site.editableFolders = std::move(editable);
    sites_.push_back(CSites::Get().Add(std::move(server.site)));
    return server;
  }
  CSiteInfo* SiteAt(size_t i) { return sites_[i]; }

  // The browser's dialog run with params; steps act once it waits for
  // input, and a dialog they leave open is cancelled. Other dialogs (the
  // new-folder question) go to nested.
  int RunBrowser(RemoteFileBrowser& browser, const std::function<void(RemoteFileBrowser&, HWND)>& steps) {
    Automate(steps);
    return static_cast<int>(browser.DoModal());
  }
  void Automate(const std::function<void(RemoteFileBrowser&, HWND)>& steps) {
    pl::SetDialogAutomation([this, steps](HWND hwnd) {
      auto* browser = dynamic_cast<RemoteFileBrowser*>(CWnd::FromHandle(hwnd));
      if (!browser) {
        if (nested) nested(hwnd);
        if (!pl::DialogEnded(hwnd)) SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      steps(*browser, hwnd);
      if (!pl::DialogEnded(hwnd)) SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    });
  }

  static std::vector<std::u16string> Names(const RemoteFileBrowser& browser) {
    std::vector<std::u16string> names;
    for (int i = 0; i < browser.Items().GetCount(); ++i) names.emplace_back(browser.Items().GetAt(i)->name.View());
    return names;
  }
  static int RowNamed(const RemoteFileBrowser& browser, const char16_t* name) {
    for (int i = 0; i < browser.Items().GetCount(); ++i)
      if (browser.Items().GetAt(i)->name == name) return i;
    return -1;
  }
  static void TreeNotice(HWND dialog, WORD code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(RemoteFileBrowser::kTree, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, RemoteFileBrowser::kTree)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static void SelectRow(HWND dialog, int row) {
    SendDlgItemMessageW(dialog, RemoteFileBrowser::kTree, kTreeKitSetSelection, static_cast<WPARAM>(row), 0);
    TreeNotice(dialog, kTreeKitSelectionChanged);
  }
  static void Command(HWND dialog, UINT id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(GetDlgItem(dialog, id)); }

  // The texts of the boxes shown so far.
  std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> texts;
    for (const pl::MessageBoxRequest& box : boxes_->Shown()) texts.push_back(box.text);
    return texts;
  }
  static std::u16string Localized(const char16_t* key) { return std::u16string(LookupLocalizedString(key)); }

  std::function<void(HWND)> nested;
  std::unique_ptr<pl::ScriptedMessageBoxes> boxes_;
  std::vector<std::unique_ptr<site_testing::SiteOnServer>> servers_;
  std::vector<CSiteInfo*> sites_;
};

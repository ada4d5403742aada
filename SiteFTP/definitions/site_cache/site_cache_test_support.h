// What the site cache tests share: a real site folder written by the test,
// a site definition over it in the program's site list, the configuration
// overlay the cache files go to, the resource library's texts, the
// offscreen windows of the dialogs, and recorded message boxes.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/model/documents/document_types.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/testing/wide_text.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"

namespace site_cache_testing {

// The load's status window as a record of what it was told.
class StatusDialogDouble : public SiteScanStatusWindow {
 public:
  explicit StatusDialogDouble(std::vector<std::string>& log) : log_(log) {}
  bool Create(CWnd*) override {
    log_.push_back("create");
    open_ = true;
    return true;
  }
  bool HasWindow() const override { return open_; }
  void SetTitle(const CString& title) override { log_.push_back("title " + pl::ToUtf8(title.View())); }
  void SetStatusText(const CString& text) override { log_.push_back("text " + pl::ToUtf8(text.View())); }
  void ShowCancelControls(bool show) override { log_.push_back(show ? "cancel on" : "cancel off"); }
  void BringToTop() override {}
  bool PumpAndCheckCancel() override { return false; }
  void Close() override {
    log_.push_back("close");
    open_ = false;
  }

 private:
  std::vector<std::string>& log_;
  bool open_ = false;
};

// The link-update dialog: answers as told and records its calls.
class UpdateDialogDouble : public LinkUpdateRun {
 public:
  UpdateDialogDouble(std::vector<std::string>& log, bool prepared, bool answer)
      : log_(log), prepared_(prepared), answer_(answer) {}
  bool Prepare() override {
    log_.push_back("prepare");
    return prepared_;
  }
  bool RunModal() override {
    log_.push_back("modal");
    return answer_;
  }
  bool Create() override {
    log_.push_back("create");
    return true;
  }
  bool BuildCache() override {
    log_.push_back("build");
    return true;
  }
  bool RunUpdate() override {
    log_.push_back("update");
    return answer_;
  }
  void DestroyWindow() override { log_.push_back("destroy"); }

 private:
  std::vector<std::string>& log_;
  bool prepared_;
  bool answer_;
};

// Counts what the cache asks of the program around it.
class RecordingHost : public SiteCacheHost {
 public:
  void SuspendSiteViews() override { ++suspended; }
  void ResumeSiteViews(bool) override { ++resumed; }
  LinkUpdateMode GetLinkUpdateMode() override { return mode; }
  bool IsMemoryLow() override { return memoryLow; }
  std::unique_ptr<SiteScanStatusWindow> CreateStatusDialog() override {
    return withDialogs ? std::make_unique<StatusDialogDouble>(log) : nullptr;
  }
  std::unique_ptr<LinkUpdateRun> CreateUpdateDialog(SiteMgr&, const CStringArray& oldPaths, const CStringArray&,
                                                    bool ask) override {
    log.push_back(std::string(ask ? "asking" : "silent") + " dialog for " + std::to_string(oldPaths.GetSize()));
    return withDialogs ? std::make_unique<UpdateDialogDouble>(log, prepared, answer) : nullptr;
  }

  int suspended = 0;
  int resumed = 0;
  LinkUpdateMode mode = LinkUpdateMode::kNever;
  bool memoryLow = false;
  bool withDialogs = false;
  bool prepared = true;
  bool answer = true;
  std::vector<std::string> log;
};

class SiteCacheTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    former_ = SetSiteCacheHost(&host_);
    // The editor's page types, which tell a site's pages from its other files.
    auto* html = new BlankDocumentProfile();
    html->id = u"HTML";
    for (const char16_t* extension : {u"htm", u"html", u"aspx"}) html->extensions.AddTail(CString(extension));
    GetDocumentTypes().Add(html);
    CSites::Get().RemoveAll();
    CSiteInfo site;
    site.m_SiteName = u"Alpha";
    site.m_LocalDirectory = Local("");
    site.m_UseCache = true;
    site_ = CSites::Get().Add(std::move(site));
    boxes_ = std::make_unique<pl::ScriptedMessageBoxes>();
  }
  void TearDown() override {
    boxes_.reset();
    CSites::Get().RemoveAll();
    GetDocumentTypes().Clear();
    SetSiteCacheHost(former_);
    ConfigurationTest::TearDown();
  }

  // A file of the site folder ("/"-separated below the root).
  std::string WriteSite(const std::string& relative, const std::string& content) {
    return scratch_.Write("site/" + relative, content);
  }
  // The Windows-form path of a file of the site folder; "" is the root with
  // its backslash.
  CString Local(const std::string& relative) const {
    std::string native = scratch_ / "site";
    std::filesystem::create_directories(native);
    CString path(pl::FromNative(native));
    path += u"\\";
    CString tail(pl::FromUtf8(relative));
    tail.Replace(u'/', u'\\');
    return path + tail;
  }
  SiteMgr* Manager() { return SiteMgr::GetForSite(site_, true); }
  CString CacheFile() const { return User(u"SiteCache\\Alpha.tls"); }
  std::string CacheFileNative() const { return Native("user/SiteCache/Alpha.tls"); }
  std::string ChangedListNative() const { return Native("user/SiteCache/AlphaChanged.txt"); }
  int BoxesWith(const std::u16string& part) const {
    int count = 0;
    for (const pl::MessageBoxRequest& box : boxes_->Shown()) count += box.text.find(part) != std::u16string::npos;
    return count;
  }

  RecordingHost host_;
  CSiteInfo* site_ = nullptr;
  std::unique_ptr<pl::ScriptedMessageBoxes> boxes_;

 private:
  SiteCacheHost* former_ = nullptr;
};

// A manager reference that is always released.
class HeldManager {
 public:
  explicit HeldManager(SiteMgr* manager) : manager_(manager) {}
  ~HeldManager() {
    if (manager_) manager_->Release();
  }
  HeldManager(const HeldManager&) = delete;
  HeldManager& operator=(const HeldManager&) = delete;
  SiteMgr* operator->() const { return manager_; }
  SiteMgr* get() const { return manager_; }

 private:
  SiteMgr* manager_;
};

using text_testing::Utf8;

}  // namespace site_cache_testing

// The site object's tests: the program's real panel manager with a main
// frame, a site files panel whose update handlers answer from sets the test
// fills and which records the commands it receives, a real top-level window
// as the site list's site window, and a recording site window behind the
// site views and the site window's scripting.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/control_bar.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/msg_map.h"
#include "platform/afx/routed_pump.h"
#include "platform/fs/native_path.h"
#include "platform/win/windows/window_automation.h"
#include "script/api/api_test_fixture.h"
#include "script/api/sites/site_command_bridge.h"
#include "script/api/sites/site_window_scripting.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace site_object_test {

// The site files panel: a command is enabled while it is in enabled, and
// checked while in checked; a command received flips its checked state.
class ScriptedSitePanel : public CFloaterFrame {
 public:
  int GetPanelId() override { return kSiteFilesPanel; }

  // Plays both sides of command routing. State requests are answered from the two sets, and
  // commands are recorded only while enabled; the rest goes to the base class.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    // Every id is answered here, unknown ones as disabled and unchecked, and TRUE ends the routing
    // so that no other handler can change the state.
    if (code == CN_UPDATE_COMMAND_UI && extra) {
      auto* ui = static_cast<CCmdUI*>(extra);
      ui->Enable(enabled.count(id) ? TRUE : FALSE);
      ui->SetCheck(checked.count(id) ? 1 : 0);
      return TRUE;
    }
    // A non-null info means the caller only wants to know who would handle the command, so such a
    // query is not recorded. A disabled command falls through to the base class and leaves
    // received as it was.
    if (code == CN_COMMAND && !info && enabled.count(id)) {
      received.push_back(id);
      // erase returns how many entries it removed: zero means the command was unchecked, so it is
      // inserted. Sending 32377 twice thus restores its first state.
      if (!checked.erase(id)) checked.insert(id);
      return TRUE;
    }
    return CFloaterFrame::OnCmdMsg(id, code, extra, info);
  }

  std::set<UINT> enabled;
  std::set<UINT> checked;
  std::vector<UINT> received;
};

// The site window's side: its focus and layout as the test sets them, and
// what was asked of it.
class RecordingSiteWindow : public SiteViews, public SiteWindowScripting {
 public:
  // Puts itself in place of the current site views and scripting and keeps both earlier pointers,
  // which the destructor puts back. Those earlier objects must outlive this one.
  RecordingSiteWindow() : previousViews_(SetSiteViews(this)), previousScripting_(SetSiteWindowScripting(this)) {}
  ~RecordingSiteWindow() override {
    SetSiteViews(previousViews_);
    SetSiteWindowScripting(previousScripting_);
  }

  SiteViewFocus FocusedView() override { return focus; }
  // Only the focused pane has a selection, so asking about another pane gives an empty list.
  std::vector<CString> GetSelection(SiteViewFocus view) override {
    return view == focus ? selection : std::vector<CString>();
  }
  void ShowLocalView() override { calls.push_back("show local"); }
  void ShowRemoteView() override { calls.push_back("show remote"); }
  // Kept in selected, apart from selection, so a test can compare what a script set with what the
  // window reports.
  void SetLocalSelection(const std::vector<CString>& paths, bool) override { selected = paths; }

  bool ActivatePane(SiteViewFocus pane) override {
    // Without a site map the focus stays where it was and the caller is told so.
    if (pane == SiteViewFocus::kSiteMap && !hasSiteMap) return false;
    focus = pane;
    return true;
  }
  bool IsCollapsed() override { return collapsed; }
  void SendSiteBarCommand(UINT command) override {
    calls.push_back("bar " + std::to_string(command));
    // The toggle really flips the layout, so a later IsCollapsed answers as it would after the
    // user's click.
    if (command == kSiteBarExpandToggle) collapsed = !collapsed;
  }
  void RefreshFileLists() override { calls.push_back("refresh lists"); }
  bool IsActionPending() override { return pending; }
  CString RemoteRoot() override { return remoteRoot; }
  bool GetLinkVisibility() override { return links; }
  bool HasSiteMapView() override { return hasSiteMap; }
  void ToggleSiteMapLinks() override {
    links = !links;
    calls.push_back("toggle links");
  }
  void Synchronize(bool wholeSite, int direction, bool first, bool second) override {
    // Booleans print as 1 or 0, so (true, 1, true, false) is recorded as "sync 1110".
    calls.push_back("sync " + std::to_string(wholeSite) + std::to_string(direction) + std::to_string(first) +
                    std::to_string(second));
  }
  void ConfigureNewServer(int flag) override { calls.push_back("new server " + std::to_string(flag)); }
  void EditSites(bool newSite, bool list, int refresh, int page, int siteIndex, bool flag) override {
    calls.push_back("edit sites " + std::to_string(newSite) + std::to_string(list) + " " + std::to_string(refresh) +
                    " " + std::to_string(page) + " " + std::to_string(siteIndex) + " " + std::to_string(flag));
  }
  bool FocusedRemotePermissions(int& bits) override {
    bits = permissions;
    return true;
  }
  int SiteFloaterDisplayMode() override { return floaterMode; }
  void ShowSiteFilesPanel(int mode) override { calls.push_back("show panel " + std::to_string(mode)); }

  SiteViewFocus focus = SiteViewFocus::kLocal;
  std::vector<CString> selection;
  std::vector<CString> selected;
  // Starts in the docked layout, so tests of the expanded one must clear this.
  bool collapsed = true;
  bool pending = false;
  bool links = false;
  bool hasSiteMap = true;
  // Octal: read, write and execute for the owner, read and execute for the others.
  int permissions = 0755;
  int floaterMode = -1;
  CString remoteRoot;
  std::vector<std::string> calls;

 private:
  SiteViews* previousViews_;
  SiteWindowScripting* previousScripting_;
};

// Inline, so each source file that includes this header shares one flag. SetUp sets it back to
// true, and a test that clears it does not affect the next.
inline bool g_makeScriptedSitePanel = true;

// The factory the panel manager calls for a panel id. Other ids, and the site files panel while
// the flag is off, give null; a panel it makes is handed to the caller.
inline CFloaterFrame* MakeScriptedSitePanel(int id) {
  return id == kSiteFilesPanel && g_makeScriptedSitePanel ? new ScriptedSitePanel : nullptr;
}

class SiteObjectTest : public api_test::ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // After the program's services, which install site views of their own.
    window_ = std::make_unique<RecordingSiteWindow>();
    // Stored settings are pointed into the scratch folder before the site list and the panel
    // manager are touched, so the tests do not work on the user's own.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    CSites::Get().RemoveAll();
    g_makeScriptedSitePanel = true;
    // The factory has to be in place before the manager starts, or the manager could look for the
    // panel without it.
    SetPanelFactory(MakeScriptedSitePanel);
    main_ = new CFrameWnd;
    ASSERT_TRUE(main_->Create(nullptr, u"Editor", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 700}));
    main_->EnableDocking(CBRS_ALIGN_ANY);
    manager_ = std::make_unique<CFloaterManager>(main_);
    manager_->Start();
    PumpRoutedUntilIdle();
    page_ = OpenPage("sites.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    // The list's pointer is cleared before the window is destroyed, so nothing can reach a dead
    // window through GetSiteFrame.
    CSites::Get().m_pSiteFrame = nullptr;
    if (siteFrame_.m_hWnd) siteFrame_.DestroyWindow();
    CSites::Get().RemoveAll();
    // The manager was built on the main frame, so it goes first. The frame is a raw pointer with
    // no delete, as framework frame windows free themselves when destroyed.
    manager_.reset();
    if (main_ && main_->m_hWnd) main_->DestroyWindow();
    SetPanelFactory(nullptr);
    PumpUntilIdle();
    unsetenv("QUILLORY_REGISTRY_DIR");
    // Destroying the recorder restores the views it replaced while the services set up by the base
    // fixture are still there.
    window_.reset();
    ScriptApiTest::TearDown();
  }

  // The cast is unchecked: it holds because MakeScriptedSitePanel is the factory and builds this
  // type for the id.
  ScriptedSitePanel* Panel() { return static_cast<ScriptedSitePanel*>(FindFloaterByID(kSiteFilesPanel, true)); }

  // A visible top-level window becomes the site list's site window.
  void OpenSiteWindow() {
    ASSERT_TRUE(siteFrame_.CreateEx(0, nullptr, u"Site", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CSites::Get().m_pSiteFrame = &siteFrame_;
    CSites::Get().m_SiteWindowClosed = false;
  }

  // Returns the program's form of the path with a trailing backslash, so a file name can be
  // appended directly. Asking again for an existing folder is harmless, and tests do so to rebuild
  // its path.
  CString Folder(const std::string& name) {
    const std::string native = scratch_.path() + "/" + name;
    std::filesystem::create_directories(native);
    return CString(pl::FromNative(native)) + u"\\";
  }

  CSiteInfo* AddSite(const char16_t* name, const CString& localRoot, int access = kAccessNone) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_RootURL = CString(u"http://") + name + u".test/";
    site.m_LocalDirectory = localRoot;
    site.m_RemoteAccess.m_AccessType = access;
    return CSites::Get().Add(std::move(site));
  }

  std::string Run(const CString& script, bool expectOk = true) {
    const std::string result = Evaluate(page_, script.GetString(), expectOk);
    // Messages a script leaves queued are handled before the result is returned, so callers can
    // check the recorded commands at once.
    PumpRoutedUntilIdle();
    return result;
  }

  CFrameWnd* main_ = nullptr;
  CWnd siteFrame_;
  std::unique_ptr<CFloaterManager> manager_;
  CorvelDoc* page_ = nullptr;
  std::unique_ptr<RecordingSiteWindow> window_;
};

}  // namespace site_object_test

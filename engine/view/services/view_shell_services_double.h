// A stand-in for the application shell and the floating panels in the view's
// tests: modes and frames the test sets, panels kept as flags with a log of
// what was asked of them, and tool windows the test names. Installed for the
// life of the object, the neutral services restored after.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/view/services/view_shell_services.h"

class ViewShellServicesDouble {
 public:
  struct Panel {
    bool visible = false;
  };

  ViewShellServicesDouble() : saved_(GetViewShellServices()) {
    current_ = this;
    ViewShellServices& s = GetViewShellServices();
    s.administerOnly = [] { return current_->administerOnly; };
    s.exiting = [] { return current_->exiting; };
    s.mdiMode = [] { return current_->mdiMode; };
    s.activeFrame = [] { return current_->activeFrame; };
    s.lastEditorFrame = [] { return current_->lastEditorFrame; };
    s.panelExists = [](int id) { return current_->panels.count(id) != 0; };
    s.panelVisible = [](int id) {
      auto it = current_->panels.find(id);
      return it != current_->panels.end() && it->second.visible;
    };
    s.togglePanel = [](int id) {
      current_->panelCalls.push_back("toggle " + std::to_string(id));
      Panel& panel = current_->panels[id];
      panel.visible = !panel.visible;
    };
    s.raisePanel = [](int id) { current_->panelCalls.push_back("raise " + std::to_string(id)); };
    s.isPanelFrame = [](CWnd* window) { return current_->panelFrames.count(window) != 0; };
    s.isHeadView = [](CWnd* window) { return current_->headViews.count(window) != 0; };
    s.isScriptToolbarItem = [](CWnd* window) { return current_->toolbarItems.count(window) != 0; };
    s.isSpellingDialog = [](CWnd* window) { return current_->spellingDialogs.count(window) != 0; };
    s.pluginMimeType = [](CWnd* window) {
      auto it = current_->pluginTypes.find(window);
      return it == current_->pluginTypes.end() ? CString() : it->second;
    };
  }
  ~ViewShellServicesDouble() {
    GetViewShellServices() = saved_;
    current_ = nullptr;
  }
  ViewShellServicesDouble(const ViewShellServicesDouble&) = delete;
  ViewShellServicesDouble& operator=(const ViewShellServicesDouble&) = delete;

  bool administerOnly = false;
  bool exiting = false;
  bool mdiMode = false;
  CFrameWnd* activeFrame = nullptr;
  CFrameWnd* lastEditorFrame = nullptr;
  std::map<int, Panel> panels;
  std::vector<std::string> panelCalls;
  std::set<CWnd*> panelFrames;
  std::set<CWnd*> headViews;
  std::set<CWnd*> toolbarItems;
  std::set<CWnd*> spellingDialogs;
  std::map<CWnd*, CString> pluginTypes;

 private:
  static inline ViewShellServicesDouble* current_ = nullptr;
  ViewShellServices saved_;
};

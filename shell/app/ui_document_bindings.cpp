// The UI documents' neighbours: the editor's saves reach them, their reloads
// wait for running scripts, and a reload's script error is shown.
#include <algorithm>
#include <utility>
#include <vector>

#include "extensions-ui/js_mfc_doc.h"
#include "extensions-ui/ui_documents.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/idle/idle_handler.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/script_bindings.h"
#include "shell/app/utilities/callback_list.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// The floating panel that owns the reload's message.
constexpr int kUIDocumentErrorOwnerPanel = 151;
constexpr UINT kIdsUIDocumentScriptError = 3040;

class JSMfcDocCallback : public AppCallback {
 public:
  void Notify(const AppNotification& notification, void*) override {
    NoteDocumentSaved(notification.document, notification.path);
  }
};

JSMfcDocCallback g_uiDocumentSaves;

// A refresh asked for while a script runs waits until no script runs: a
// reload would pull the document out from under it.
class UIDocumentRefreshQueue : public IdleHandler {
 public:
  void Request(JSMfcDoc* document) {
    if (JSEvaluationDepth() == 0) {
      document->ReloadIfChanged();
      return;
    }
    if (std::find(pending_.begin(), pending_.end(), document) == pending_.end()) pending_.push_back(document);
    CorvelApp* app = GetCorvelApp();
    if (!node_ && app) app->AddIdleHandler(this, 0, &node_);
  }

  BOOL OnIdle(LONG) override {
    if (JSEvaluationDepth() > 0) return FALSE;
    const std::vector<JSMfcDoc*> due = std::exchange(pending_, {});
    for (JSMfcDoc* document : due) {
      const std::vector<JSMfcDoc*>& live = UIDocumentList();
      if (std::find(live.begin(), live.end(), document) != live.end()) document->ReloadIfChanged();
    }
    Stop();
    return FALSE;
  }

  void Stop() {
    pending_.clear();
    CorvelApp* app = GetCorvelApp();
    if (node_ && app && app->RemoveIdleHandler(node_) == S_OK) node_ = nullptr;
  }

 private:
  std::vector<JSMfcDoc*> pending_;
  IdleNode* node_ = nullptr;
};

UIDocumentRefreshQueue g_uiDocumentRefreshes;

void WatchUIDocumentSaves(bool watch) {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  if (watch) {
    app->AddDocumentSavedCallback(&g_uiDocumentSaves, nullptr);
  } else {
    app->RemoveDocumentSavedCallback(&g_uiDocumentSaves);
  }
}

void ShowUIDocumentReloadError(const CString& errorText) {
  CString text;
  text.LoadString(kIdsUIDocumentScriptError);
  CWnd* owner = FindFloaterByID(kUIDocumentErrorOwnerPanel, false);
  AppMessageBox(owner, text + errorText, MB_OK | MB_ICONSTOP, 0);
}

}  // namespace

namespace script_bindings {

void BindUIDocuments() {
  UIDocumentServices services;
  services.watchSavedDocuments = WatchUIDocumentSaves;
  services.requestRefresh = [](JSMfcDoc* document) { g_uiDocumentRefreshes.Request(document); };
  services.showReloadError = ShowUIDocumentReloadError;
  SetUIDocumentServices(services);
  // Documents made before the binding are watched from now on.
  if (!UIDocumentList().empty()) WatchUIDocumentSaves(true);
}

void UnbindUIDocuments() {
  g_uiDocumentRefreshes.Stop();
  if (!UIDocumentList().empty()) WatchUIDocumentSaves(false);
  SetUIDocumentServices(UIDocumentServices{});
}

}  // namespace script_bindings

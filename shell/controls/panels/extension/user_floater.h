// UserFloater: the panel of an extension-defined page. The page fills the
// panel in an HTML view; the panel tells the page's script about selection
// changes and edits of the active document (at idle time, batched), about
// being shown or hidden, and asks it whether the panel may be resized and
// whether it stays usable while the editor shows code.
#pragma once

#include <memory>

#include "engine/model/history/edit_listener.h"
#include "foundation/support/idle_handler.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/services/control_services.h"

class CorvelDoc;
class JSMfcDoc;
class PanelPageView;
struct EditListenerNode;

class UserFloater : public CFloaterFrame, public EditListener, public IdleHandler {
  DECLARE_DYNCREATE(UserFloater)

 public:
  UserFloater();
  ~UserFloater() override;

  // Stores the page and reads which handlers it defines, the panel's id
  // from the page's file name and whether it needs the design view.
  void AttachDocument(JSMfcDoc* document);
  JSMfcDoc* GetPageDocument() const { return document_; }
  PanelPageView* GetPageView() const { return view_.get(); }

  int GetPanelId() override { return panelId_; }
  void SetDisabledState(int disable, int overlayValue, int byDocument, int forced, int byBrowser) override;
  void AdjustFrameStyles(DWORD* style, DWORD* exStyle) override;
  bool ShowGroupHeader() override;
  void OnHelp() override;
  bool NeedsDesignView(CorvelDoc*) override { return needsDesignView_; }
  bool NeedsDesignViewFor(CorvelDoc* document) override { return NeedsDesignView(document); }
  virtual void OnShowPanel(bool shown, int status);

  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  BOOL OnIdle(LONG count) override;

  // EditListener: both change notifications mark the page's handlers due.
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange&, int) override { return OnDocumentEdited(); }
  int OnRangeWillChange(const RunRange&, int) override { return OnDocumentEdited(); }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  bool IsIdleRegistered() const { return idleRegistration_ != 0; }
  CorvelDoc* GetEditedDocument() const { return editedDocument_; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnShowWindowMessage(WPARAM shown, LPARAM status);
  DECLARE_MESSAGE_MAP()

 private:
  int OnDocumentEdited();
  void StopEditListening();
  void StopIdle();
  // Calls a handler of the page; a script error is shown with its text.
  void RunHandler(const char16_t* name);

  JSMfcDoc* document_ = nullptr;
  std::unique_ptr<PanelPageView> view_;
  int panelId_ = -1;
  bool hasSelectionHandler_ = false;
  bool hasEditHandler_ = false;
  bool selectionPending_ = false;
  bool editPending_ = false;
  bool needsDesignView_ = true;
  // Watched: becomes null when the document goes.
  CorvelDoc* editedDocument_ = nullptr;
  EditListenerNode* editRegistration_ = nullptr;
  IdleRegistration idleRegistration_ = 0;
};

// The extension panel constructed last; the script layer asks it about a
// panel the manager does not know yet.
UserFloater* GetLastUserFloater();

// CFloaterFrame: the base window of every panel. Containers, docks and
// floating frames ask the panel through its virtual operations how it wants
// to be shown; the manager tells it about disabling, saves, closes and
// shutdown. What all panels share lives here: the "tl_floater" window
// class, keyboard routing between the panel, its shortcut table and the
// editor frame, selection listening, the disabled overlay and the saved
// position record.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/model/selection/selection_manager.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "platform/win/paint/move_size.h"

class CDisabledWindow;
class CDocument;
class CorvelDoc;
class CFont;
struct CCreateContext;

// A panel's saved place and visibility.
class CFloaterFrameStateInfo {
 public:
  virtual ~CFloaterFrameStateInfo() = default;
  // The point is kept inside workArea, less a system icon's size.
  virtual void Load(const CString& prefix, int index, const RECT& workArea);
  virtual void Save(const CString& prefix, int index);

  CString name;
  CString title;
  int visible = 0;
  int x = -1;
  int y = -1;
  int width = 100;
  int height = 100;
  int panelId = 0;
  int reserved = 0;
};

class CFloaterFrame : public CWnd, public ICorvelSelectionListener {
  DECLARE_DYNCREATE(CFloaterFrame)

 public:
  CFloaterFrame();
  ~CFloaterFrame() override;

  // ICorvelSelectionListener; panels that show the selection override it.
  void SelectionChanged(DWORD, ICorvelSelection*) override {}

  virtual int GetPanelId() { return -1; }
  virtual void RefreshDisabledLook();
  virtual void SetDisabledState(int disable, int overlayValue, int byDocument, int forced, int byBrowser);
  virtual void SpareHook(void*) {}
  virtual LPCTSTR GetWindowClassName();
  virtual bool IsHorizontal() { return false; }
  virtual void AdjustFrameStyles(DWORD*, DWORD*) {}
  virtual bool ShowGroupHeader() { return true; }
  virtual bool SpareQueryA() { return true; }
  virtual bool IsDockable() { return true; }
  virtual DWORD GetDockingSides() { return 0x5000; }
  virtual bool IsResizable() { return true; }
  virtual bool ListensWhileVisibleOnly() { return true; }
  virtual bool SpareQueryB() { return false; }
  virtual bool CanRename() { return true; }
  virtual BYTE GetHeaderFlag() { return headerFlag_; }
  virtual void SetHeaderFlag(BYTE flag) { headerFlag_ = flag; }
  virtual int GetHeaderMode() { return 0; }
  virtual CString GetTitle() { return title_; }
  virtual CString GetPanelTitle();
  virtual CString GetMenuName() { return CString(); }
  virtual void OnHelp() {}
  virtual bool SpareQueryC() { return false; }
  virtual void OnDocumentSaved(const CString&, const CString&) {}
  virtual void OnDocumentSavedAs(const CString&, const CString&, const CString&) {}
  virtual void OnDocumentClosing(CDocument*) {}
  virtual void SaveState(CFloaterFrameStateInfo* info);
  virtual void ApplyState(CFloaterFrameStateInfo* info);
  virtual CFloaterFrameStateInfo* NewStateInfo() { return new CFloaterFrameStateInfo; }
  virtual void SetTitle(LPCTSTR text);
  virtual void OnFrameMoved(int, int) {}
  virtual bool SuppressCloseActivation() { return false; }
  virtual bool SaveWithLayout() { return true; }
  virtual void OnShutdown() {}
  virtual bool OnCreateContent(CREATESTRUCTW*, CCreateContext*) { return true; }
  virtual void OnPanelActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void AdjustSize(SIZE& out, SIZE proposed) { out = proposed; }
  virtual MINMAXINFO* GetMinTrackSize(MINMAXINFO* info);
  virtual bool AllowsTabActivation() { return true; }
  virtual bool KeepsActivation() { return false; }
  virtual bool NeedsDesignView(CorvelDoc*) { return true; }
  virtual bool NeedsDesignViewFor(CorvelDoc*) { return true; }
  virtual bool NeedsEditorFocus(CorvelDoc*) { return true; }

  BOOL CreateInContainer(CWnd* container, CCreateContext* context);
  // 0 without an editor frame, 1 with one, 2 when it shows its second
  // mode, 3 when the panel was activated from the insert panel's container.
  int GetTargetKind();
  // Whether the panel was last activated from the insert panel's container;
  // kept across an insertion that moves the activation to the page.
  bool ActivatedFromInsertContainer() const { return activatedFromInsertContainer_; }
  void SetActivatedFromInsertContainer(bool activated) { activatedFromInsertContainer_ = activated; }
  // Re-lays a template-built window for another font; answers the vertical
  // ratio. Fonts taller than 24 pixels keep their vertical positions.
  static double RescaleForFont(CWnd* window, CFont* font, RECT* size, bool computeSize);

  BOOL PreTranslateMessage(MSG* msg) override;

  bool IsPanelEnabled() const { return enabled_; }
  CDisabledWindow* GetOverlay() const { return overlay_.get(); }
  bool IsListening() const { return listenerNode_ != nullptr; }
  // Activation goes back to the document frame; its placement routine
  // restores the panel's frame once (the pending-restore and consumed pair).
  void MarkDeferredActivation() { pendingRestore = true, restoreConsumed = false; }
  bool pendingRestore = false;
  bool restoreConsumed = false;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnShowWindow(WPARAM shown, LPARAM status);
  LRESULT OnActivate(WPARAM state, LPARAM other);
  LRESULT OnEnterMenuLoop(WPARAM, LPARAM);
  LRESULT OnExitMenuLoop(WPARAM, LPARAM);
  void OnScriptMenuCommand(UINT id);
  void OnUpdateScriptMenuCommand(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

  void StartListening();
  void StopListening();

  int notificationMask_ = 0;

 private:
  void Disable(int overlayValue);
  void Enable();
  void TellContainer(bool disabled);

  BYTE headerFlag_ = 0;
  ICorvelSelectionManager* selectionManager_ = nullptr;
  SelectionListenerNode* listenerNode_ = nullptr;
  CString title_;
  bool enabled_ = true;
  HACCEL shortcuts_ = nullptr;
  bool shortcutsLooked_ = false;
  std::unique_ptr<CDisabledWindow> overlay_;
  // Descendants that got the clip-siblings style for the overlay.
  std::unordered_map<HWND, int> clipSiblingsAdded_;
  bool activatedFromInsertContainer_ = false;
};

// The nearest ancestor that is a panel; null for none or a null window.
CFloaterFrame* FindParentFloater(CWnd* window);
int GetWindowStyleLowByte(CWnd* window);

// The window of one toolbar definition in one frame: a control bar holding
// one item window per item, laid out in a row with their labels, separators
// and button groups, painted with the toolbar's background and kept current.
// It turns what it hears (selection, document edits, browser, workspace,
// idle time) into pending update events and refreshes exactly the items
// whose update mask meets them. Its list (js_toolbar_wnd_list.h) docks,
// floats and shows it.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/history/edit_listener.h"
#include "engine/model/selection/selection_manager.h"
#include "foundation/support/idle_handler.h"
#include "foundation/support/listener.h"
#include "platform/afx/control_bar.h"
#include "platform/base/strings/cstring.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"

class CorvelDoc;
class JSToolbar;
class JSToolbarItemWnd;
class JSToolbarManager;
class TLBrowser;
struct EditListenerNode;
struct SelectionListenerNode;

// Commands a field sends its toolbar window for Enter and Escape.
constexpr UINT kToolbarFieldEnter = 7000;
constexpr UINT kToolbarFieldEscape = 7001;
// The first control id of the item windows (plus the item's index).
constexpr UINT kFirstToolbarItemId = 27000;
// Every update event at once.
constexpr DWORD kAllToolbarEvents = 0xFFFFFFFF;
// A toolbar is never lower than this.
constexpr int kMinToolbarHeight = 30;

// Makes the toolbar's browser the script layer's current one for its life.
class ToolbarBrowserScope {
 public:
  explicit ToolbarBrowserScope(TLBrowser* browser);
  ~ToolbarBrowserScope();
  ToolbarBrowserScope(const ToolbarBrowserScope&) = delete;
  ToolbarBrowserScope& operator=(const ToolbarBrowserScope&) = delete;

 private:
  TLBrowser* previous_;
};

class JSToolbarWnd : public CControlBar,
                     public ICorvelSelectionListener,
                     public EditListener,
                     public Listener<FrameBrowser*, long>,
                     public Listener<FrameWorkspace*, const StateChangeMsg*>,
                     public IdleHandler {
 public:
  // barStyle: the border bits of the bar (a left border gives side margins
  // of 6 pixels, else 2).
  JSToolbarWnd(const JSToolbar& definition, bool documentBound, bool dockable, DWORD barStyle, bool showLabels);
  ~JSToolbarWnd() override;

  // A hidden child of the parent titled with the toolbar's label; with
  // restoreHidden, the items hidden when the layout was saved stay out of
  // the first layout.
  BOOL Create(CWnd* parent, UINT controlId, const RECT* rect, bool restoreHidden);

  // Refreshes the items whose mask meets the pending events (all events
  // with all); one at a time refreshes the next item only. Whether events
  // are still pending.
  bool UpdateItems(bool all, bool oneAtATime);
  // After a radio button ran: the items of the events already pending.
  void UpdatePendingItems() { UpdateItems(false, false); }

  // The item window of that item id (exact); null when none.
  JSToolbarItemWnd* FindItemWnd(const CString& itemId) const;
  void ActivateItem(const CString& itemId, bool click);
  const std::vector<std::unique_ptr<JSToolbarItemWnd>>& ItemWindows() const { return items_; }

  // The ids of the items not shown, each quoted, blank-separated.
  CString GetHiddenItemIds() const;
  // Marks not shown every item whose id stands quoted in the text, until
  // its next update.
  void HideItems(const CString& text);

  void SetShowLabels(bool show);
  bool ShowLabels() const { return showLabels_; }
  // The bar's border bits become the toolbar's own.
  void ApplyBarStyle();

  // Follows the document's edits, the frame's workspace and browser.
  void AttachToFrame(CFrameWnd* frame, CorvelDoc* document);
  // Listens to the browser; a script browser also becomes the one current
  // while the items' scripts run.
  void SetBrowser(FrameBrowser* browser, TLBrowser* scriptBrowser);
  // Replaces the item's tooltip tool (a rectangle tool for a separator).
  void SetItemTooltip(JSToolbarItemWnd& item, const CString& text);
  // A document-bound toolbar gives the keyboard focus back to the view.
  void ReturnFocusToDocument();

  virtual void ShowContextMenu(int screenX, int screenY);
  // Places the items (measuring their heights first with measure) and, with
  // either flag, repaints and asks the frame to lay out its bars.
  virtual void RecalcLayout(bool redraw, bool measure);

  const CString& Id() const { return id_; }
  const JSToolbar& Definition() const { return definition_; }
  JSToolbarManager& Manager() const;
  TLBrowser* Browser() const { return scriptBrowser_; }
  CorvelDoc* Document() const;
  bool ShowErrors() const;
  bool ShownOnce() const { return shownOnce_; }
  void SetShownOnce() { shownOnce_ = true; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool InOtherFrame() const { return otherFrame_; }
  CorvelDoc* TrackedDocument() const { return trackedDocument_; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  // Selection, edits, browser, workspace and idle time.
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override;
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }
  int ListenToMessage(FrameBrowser* browser, long code) override;
  int ListenToMessage(FrameWorkspace* manager, const StateChangeMsg* message) override;
  BOOL OnIdle(LONG count) override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnShowWindowMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenuMessage(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  friend class ToolbarLayoutPass;

  void CreateItemWindows();
  void RestoreHiddenItems();
  void AddEvents(DWORD events);
  void RegisterIdle();
  void UnregisterIdle();
  void RegisterSelection();
  void UnregisterSelection();
  void StopTrackingDocument();
  void ListenToBrowser(FrameBrowser* browser);
  // The frame the toolbar belongs to: its parent frame, or for a floating
  // one the frame it docks into.
  CFrameWnd* OwnFrame() const;
  bool IsMainWindowSingleMode() const;
  // One item window: whether its shown state now differs from its
  // visibility.
  bool UpdateOne(JSToolbarItemWnd& item);
  void PaintItemDecorations(CDC* dc);

  const JSToolbar& definition_;
  CString id_;
  int width_ = 0;
  int height_ = kMinToolbarHeight;
  std::vector<std::unique_ptr<JSToolbarItemWnd>> items_;
  CAutoToolTipCtrl tooltips_;
  DWORD updateUnion_ = 0;
  DWORD pendingEvents_ = 0;
  bool showLabels_;
  bool restoreHidden_ = false;
  bool shownOnce_ = false;
  size_t updateIndex_ = 0;
  bool dockable_;
  void* idleNode_ = nullptr;
  SelectionListenerNode* selectionNode_ = nullptr;
  ICorvelSelectionManager* selectionManager_ = nullptr;
  // Cleared by the document when it goes.
  CorvelDoc* trackedDocument_ = nullptr;
  bool otherFrame_ = false;
  bool documentBound_;
  TLBrowser* scriptBrowser_ = nullptr;
  DWORD barStyle_;
  bool painting_ = false;
};

// Side margin of a toolbar of that bar style.
int ToolbarSideMargin(DWORD barStyle);

// TaskHelpPanel: the Tasks panel. It shows the task categories of the
// shared task model as an HTML page built from the layout templates, each
// category expandable to its tasks; a task opens a help page of the tasks
// folder in the same panel, with a history to go back. The list is built
// again only when an event the task data asks for has happened since: idle
// time, a selection change, an edit of the observed document, a change of
// the browse address or of the workspace state.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/history/edit_listener.h"
#include "foundation/support/idle_handler.h"
#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/services/control_services.h"

class CorvelDoc;
class JSMfcDoc;
class PanelPageView;
struct EditListenerNode;
struct TaskHelpInfo;

inline constexpr int kTaskHelpPanelId = 83;

// The events the task data's "update" attributes name.
inline constexpr int kTaskEventEveryIdle = 1;
inline constexpr int kTaskEventSelChange = 2;
inline constexpr int kTaskEventEdit = 4;
inline constexpr int kTaskEventURLChange = 8;
inline constexpr int kTaskEventWorkspaceChange = 16;
inline constexpr int kTaskEventsAll = 31;

// The bits of the names in a comma-separated "update" text; unknown names
// give none.
int TaskUpdateEventBits(const CString& update);

// The view the panel shows its pages in, installed at start-up; null leaves
// the panels' own (MakePanelPageView).
using TaskPageViewFactory = std::unique_ptr<PanelPageView> (*)();
void SetTaskPageViewFactory(TaskPageViewFactory factory);

class TaskHelpPanel : public CFloaterFrame,
                      public Listener<FrameWorkspace*, const StateChangeMsg*>,
                      public EditListener,
                      public IdleHandler {
  DECLARE_DYNCREATE(TaskHelpPanel)

 public:
  TaskHelpPanel();
  ~TaskHelpPanel() override;

  int GetPanelId() override { return kTaskHelpPanelId; }
  CString GetTitle() override;
  virtual CString ShortcutContextName() const { return u"TLContext_TaskHelp"; }

  // An empty page is the task list; a page of the tasks folder that does
  // not exist changes nothing.
  virtual void ShowPage(const CString& page, bool addToHistory);
  virtual void SetSectionExpanded(bool expand, const CString& categoryId);
  virtual void Back();
  virtual void RenderTaskList();
  virtual CString BuildTaskListHTML();
  virtual CString BuildHeadStyle(bool includeCss);
  virtual void AddUpdateEvents(const CString& update);
  virtual void MarkDirty(int events) { dirtyEvents_ |= events; }
  virtual void UpdateIfNeeded(bool force);

  void SelectionChanged(DWORD changes, ICorvelSelection* source) override;
  BOOL OnIdle(LONG count) override;

  // Edits of the observed document mark the list dirty.
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange&, int) override;
  int OnDocumentReplaced(const RunRange&, int) override;
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  JSMfcDoc* GetHTMLDocument() const { return htmlDoc_; }
  PanelPageView* GetPageView() const { return view_.get(); }
  const std::vector<CString>& ExpandedIds() const { return expandedIds_; }
  const std::vector<CString>& History() const { return history_; }
  int EventMask() const { return eventMask_; }
  int DirtyEvents() const { return dirtyEvents_; }
  bool ShowsTaskList() const { return !history_.empty() && history_.back().IsEmpty(); }
  CorvelDoc* ObservedDocument() const { return observedDoc_; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnShowWindowMessage(WPARAM shown, LPARAM status);
  DECLARE_MESSAGE_MAP()

 private:
  int ListenToMessage(FrameWorkspace* workspace, const StateChangeMsg* message) override;
  void ListenToActiveWorkspace();
  void StopListeningToWorkspace();
  void ObserveDocument(CorvelDoc* document);
  void StopObservingDocument();
  void DestroyPage();
  void UpdateView();
  // "true" unless the expression evaluates to something else (or fails).
  bool PassesEnabledTest(const CString& expression);
  CString CategorySectionHTML(const TaskHelpInfo& info, size_t index);

  JSMfcDoc* htmlDoc_ = nullptr;
  std::unique_ptr<PanelPageView> view_;
  CorvelDoc* evalDoc_ = nullptr;
  std::vector<CString> expandedIds_;
  std::vector<CString> history_;
  int eventMask_ = kTaskEventWorkspaceChange;
  int dirtyEvents_ = 0;
  IdleRegistration idleNode_ = 0;
  int lastState_ = 3;
  CString lastURL_;
  EditListenerNode* editCookie_ = nullptr;
  // Watched: becomes null when the document goes.
  CorvelDoc* observedDoc_ = nullptr;
};

// The one behavior controller of the program: it owns the behavior events
// of the event profiles, the actions popup menu and the actions template.
// Made on first use, by the scripts and action files that need it, and
// destroyed when the program ends.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/positions/run_pos.h"

#include "engine/model/history/change_span.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/selection/selection_manager.h"
#include "extensions-ui/behaviors/behavior_doc_opener.h"
#include "extensions-ui/behaviors/behavior_event_manager.h"
#include "platform/afx/menu.h"
#include "script/documents/installed_behaviors.h"
#include "script/nodes/js_node_objects.h"

class BehaviorDoc;
class BehaviorDocTemplate;
class CWnd;
class CorvelDoc;
class CorvelSelectionManager;
class CView;
class JSStatementList;
struct BehaviorActionEntry;
struct EditListenerNode;
struct Run;
struct SelectionListenerNode;

// It follows the selection of the editing views and the edits of the page
// in hand, whose behaviors it runs again after each edit.
class BehaviorPaletteFrame final : public EditListener, public ICorvelSelectionListener {
 public:
  static BehaviorPaletteFrame* GetInstance();
  // The controller when one was made, else null.
  static BehaviorPaletteFrame* Existing();
  ~BehaviorPaletteFrame() override;
  BehaviorPaletteFrame(const BehaviorPaletteFrame&) = delete;
  BehaviorPaletteFrame& operator=(const BehaviorPaletteFrame&) = delete;

  BehaviorEventManager& Events() { return events_; }
  BehaviorDocTemplate& Actions() { return *actions_; }
  CMenu& ActionsMenu() { return menu_; }
  // Every action, read and opened now when it was not yet, by its behavior
  // function.
  const InstalledBehaviorList* InstalledActions();

  // The page the controller works on and the element behaviors apply to;
  // the no-element target stands for a call made from a menu, outside any
  // element.
  CorvelDoc* Document() const { return document_; }
  void SetDocument(CorvelDoc* document) { document_ = document; }
  void SetTarget(Run* element, const RunRange& range);
  void SetNoElementTarget();
  Run* Target() const { return target_; }
  bool HasElementTarget() const { return target_ && !noElementTarget_; }
  // The event attribute in hand: its name, its statements (none: null) and
  // the statement being edited; adding means a new call is made.
  void SetEventInHand(const CString& eventName, const CString* handlerText, int index, bool adding);
  bool TargetLost() const { return targetLost_; }
  bool Reapplying() const { return reapplying_; }
  void SetReapplying(bool reapplying) { reapplying_ = reapplying; }

  // Writes what the action's dialog asks for on the target: the call in the
  // event attribute, the functions in the HEAD and the objects in the BODY,
  // as one recorded edit. False with the message in error.
  bool OnParamDialogApply(BehaviorDoc* action, CString& error, bool keepCall);
  // The element the event is written on (an image's link for link events)
  // and the texts the action's scripts get: the target's markup and the
  // real event name.
  Run* ResolveEventTarget() const;
  void DescribeEventTarget(CString& tagMarkup, CString& eventName) const;
  bool WrapImageInLink();
  bool UnwrapImageLink();

  // Actions by the call they make or by their file's base name; loaded
  // before they are answered, null when none can be used.
  BehaviorDoc* FindActionForCall(const CString& call);
  BehaviorDoc* FindActionByFileName(const CString& baseName);
  // The behavior function text of the action whose file has the name (or
  // the name up to its first dot), case counting.
  bool GetActionFunctionTextForFile(const CString& fileName, CString& text);
  // A dropped action leaves the menu and the loaded list; with report every
  // action is read and what went wrong is shown.
  void DropActionAndReport(BehaviorDoc* action, bool report);
  // Closes the action's document; it is gone afterwards.
  void CloseAction(const CString& path);

  // The action's dialog for a call made outside any element: an empty call
  // adds one, else it is edited; the call text becomes the statements the
  // dialog left.
  bool RunActionFromMenu(const CString& fileName, CString& callText);
  bool ShowActionDialog(CWnd* parent);
  // The statement the dialog opens with, and the apply behind its OK.
  const CString* StatementInHand() const;
  bool ApplyActionDialog(BehaviorDoc* action);

  // ResetTarget flags.
  static constexpr int kForgetDocument = 0x20000;
  static constexpr int kForgetTarget = 0x40000;

  // The selection moved to the range of the page shown in the view (no
  // page: none in hand).
  void OnSelectionChanged(DWORD flags, CorvelDoc* document, const RunRange& range, CView* view);
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override;

  int OnEditBegin(const RunRange& range, const EditDescriptor* descriptor) override;
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange& range) override;
  int OnEditEnd() override;
  int OnDeferredRefresh() override;
  int OnRefresh(int, int) override { return 0; }

  // The range behaviors' scripts work on while they run again.
  const RunRange& Range() const { return range_; }
  size_t HandlerCount() const { return handlers_.size(); }
  void ResetTarget(int flags);
  // The page's elements that carry event handlers, kept across edits of
  // the run tree; calls of elements deleted since are cleaned up.
  void RebuildHandlerList();
  void UpdateHandlerEntry(Run* element);
  void DropDeletedHandlers();

  // Runs the page's behaviors again, as after an edit of its whole BODY.
  void ReapplyBehaviors(CorvelDoc* document);
  void ReapplyBehaviorsInRange(const RunRange& range, const RunRange& lastRange);
  bool ReapplyBehaviorCall(Run* element, const CString& eventName, const CString& statement);

 private:
  BehaviorPaletteFrame();
  const BehaviorActionEntry* FindActionEntryForCall(const CString& call);

  struct HandlerEntry {
    JSNodeCell* element;
    CString text;
  };

  void FollowSelection();
  void StopFollowingSelection();
  void ListenToDocument();
  void StopListeningToDocument();
  void FreeHandlers();
  HandlerEntry* FindHandlerEntry(const Run* element);
  bool LiesInDocument(const Run* element) const;
  void NotePendingRange(const RunRange& range, int opcode, bool reported);
  RunRange PendingRange() const;
  void ElementsOfRange(const RunRange& range, bool all, std::vector<Run*>& elements) const;
  // The element and range behaviors apply to, found again from the page's
  // selection after its runs were replaced.
  void TakeTargetFromSelection();
  // The selection's return after behaviors ran again inside an edit waits
  // for the edit's own step to close.
  void ReturnSelectionAfterEdit();
  void ForgetSelectionReturn();

  // The target and the call in hand, taken aside while another use of the
  // controller runs and given back when it ends.
  class HeldTarget {
   public:
    explicit HeldTarget(BehaviorPaletteFrame& frame);
    ~HeldTarget();
    HeldTarget(const HeldTarget&) = delete;
    HeldTarget& operator=(const HeldTarget&) = delete;

   private:
    BehaviorPaletteFrame& frame_;
    Run* target_;
    bool noElementTarget_;
    RunRange range_;
    CString eventName_;
    CString actionTitle_;
    std::unique_ptr<JSStatementList> statements_;
    int statementIndex_;
    bool adding_;
  };

  BehaviorEventManager events_;
  CMenu menu_;
  BehaviorDocOpener opener_;
  std::unique_ptr<BehaviorDocTemplate> actions_;
  InstalledBehaviorList installed_;

  CorvelDoc* document_ = nullptr;
  Run* target_ = nullptr;
  bool noElementTarget_ = false;
  RunRange range_;
  CString eventName_;
  CString actionTitle_;
  std::unique_ptr<JSStatementList> statements_;
  int statementIndex_ = -1;
  bool adding_ = false;
  bool targetLost_ = false;
  bool reapplying_ = false;
  // Its own recorded apply is under way: the selections the apply's edits
  // pass through are not the user's.
  bool applying_ = false;

  std::vector<HandlerEntry> handlers_;
  EditListenerNode* editNode_ = nullptr;
  CorvelSelectionManager* selectionManager_ = nullptr;
  SelectionListenerNode* selectionNode_ = nullptr;
  int editOpcode_ = 0;
  bool selectionOnly_ = false;
  bool pendingSet_ = false;
  // Kept by the tree's shape: the edit frees the runs it replaces.
  SavedChangeSpan pendingSpan_;
  bool pendingDeletes_ = false;
  bool handlersTouched_ = false;
  RunRange lastRange_;
  bool closingEdit_ = false;
  JSNodeCell* returnStart_ = nullptr;
  JSNodeCell* returnEnd_ = nullptr;
  RunRange returnRange_;
};

// Removes what a deleted call leaves behind in the page (its objects block,
// and the functions nothing calls any more) and tells its action.
void DeleteBehaviorCall(CorvelDoc* document, const CString& call);

void DestroyBehaviorPaletteFrame();

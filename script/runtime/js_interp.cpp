/*
 * Brackets script evaluations with state that is saved on entry and put back on exit, and holds
 * back work that would pull documents or menus from under a running script. BeginJSEvaluationState
 * and EndJSEvaluationState must pair up; the End of the outermost one carries out the waiting
 * document closes, frame close and reloads. Enter and LeaveJSEvaluation keep a second, separate
 * count, and a recorded frame close is also carried out when that one falls to zero. Lock states
 * live in a stack whose entries are blanked, not removed, so that pushes and pops stay matched
 * while documents come and go.
 */
#include "script/runtime/js_interp.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "foundation/desktop/modal_state.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_watchdog.h"
#include "script/runtime/script_host.h"

namespace {

// 57665 in decimal, the form in which the tests' event texts show it.
constexpr UINT kIdAppExit = 0xE141;
constexpr UINT kIdCloseFrame = 30280;
constexpr int kSelectionListenerPriority = 10;
// Ending edit groups stops here even if a document keeps reporting open ones.
constexpr int kMaxEditGroups = 4096;

struct Permissions {
  bool mayOpenDocuments = false;
  bool mayAlert = false;
  bool mayRunPopupActions = false;
};

// What BeginJSEvaluationState found and EndJSEvaluationState puts back. pushedLockState tells the
// End whether it has a lock-state entry to pop.
struct SavedEvaluation {
  int mayEdit;
  Permissions permissions;
  bool useTranslatedSource;
  bool pushedLockState;
};

JSInterp* g_interp = nullptr;
Permissions g_permissions;
// Holds the edit flag while no JSInterp exists, so that evaluations can begin and end without one.
int g_mayEditWithoutInterp = 0;
bool g_useTranslatedSource = false;
int g_evaluationDepth = 0;
// Counts evaluations as well as explicit deferrals; pending reloads run when it falls to zero.
int g_deferralCount = 0;
int g_changeScopeDepth = 0;
std::vector<SavedEvaluation> g_saved;
// Indexed by JSReloadKind. Flags, not counts, so repeated requests of one kind lead to one reload.
bool g_reloads[3] = {};
std::deque<CorvelDoc*> g_pendingCommandCloses;
// One slot per open change scope, at its depth minus one. It grows with the deepest nesting and
// does not shrink.
std::vector<BYTE> g_scopeHadGroups;
std::vector<CorvelDoc*> g_runningDocuments;
std::vector<JSDocChangeScope*> g_openChangeScopes;

int& MayEdit() { return g_interp ? g_interp->mayEditCurrentDocument : g_mayEditWithoutInterp; }

std::vector<LockState>* LockStack() { return g_interp ? &g_interp->lockStates : nullptr; }

// Pushes an entry in either case, so that one PopLockState matches one push. A document already on
// the stack gets a null entry: two nested evaluations on a document with lock state 5 leave {doc,
// 5}, {null, 0}, and only the outer pop restores 5.
void PushLockState() {
  std::vector<LockState>* stack = LockStack();
  if (!stack) return;
  CorvelDoc* doc = GetJSCurrentDocument();
  const bool alreadyThere =
      std::any_of(stack->begin(), stack->end(), [doc](const LockState& s) { return s.document == doc; });
  if (!doc || alreadyThere) {
    stack->push_back({nullptr, 0});
  } else {
    stack->push_back({doc, host::GetLockState(doc)});
  }
}

void PopLockState() {
  std::vector<LockState>* stack = LockStack();
  if (!stack || stack->empty()) return;
  const LockState top = stack->back();
  if (top.document) host::SetLockState(top.document, top.lockState);
  stack->pop_back();
}

void CloseCommandDocumentsAndScriptDocuments() {
  while (!g_pendingCommandCloses.empty()) {
    CorvelDoc* doc = g_pendingCommandCloses.front();
    // The entry leaves the queue before its close and the loop tests the queue afresh, so a close
    // queued meanwhile is carried out too.
    g_pendingCommandCloses.pop_front();
    host::CloseCommandDocument(doc);
  }
  CloseScriptOpenedDocuments();
}

// Detaches every lock-state entry of the document, restoring its value.
template <typename Record>
void DetachLockStates(CorvelDoc* doc, Record record) {
  std::vector<LockState>* stack = LockStack();
  if (!stack) return;
  // Goes from the newest entry to the oldest, so the oldest saved value would be the one left on
  // the document.
  for (size_t i = stack->size(); i-- > 0;) {
    LockState& entry = (*stack)[i];
    if (entry.document != doc) continue;
    // Must run before the entry is blanked, while it still holds the document and its value.
    record(entry, i);
    host::SetLockState(doc, entry.lockState);
    // Blanked in place: erasing it would shift the recorded indexes and make a later pop take
    // another evaluation's entry.
    entry = {nullptr, 0};
  }
}

// What a script asked to close, once the scripts have ended: the frame
// (its close command marks the close as the script's before the frame
// closes), then the pages of a closing command, which would free the frame.
void CloseRecordedFrameAndPages() {
  // The field is cleared before the host is called, so a call that comes back here does not close
  // the frame twice.
  if (CFrameWnd* frame = std::exchange(g_interp->frameToClose, nullptr)) {
    SetAppBusy(true);
    host::SendFrameCommand(frame, kIdCloseFrame);
    SetAppBusy(false);
    host::CloseFrame(frame);
  }
  if (const UINT command = std::exchange(g_interp->closingCommand, 0)) host::SendMainWindowCommand(command);
}

}  // namespace

void JSInterp::OnSelectionChange(bool documentKnown, CorvelDoc* document) {
  if (documentKnown && document != currentDocument) currentDocument = document;
}

void CreateJSInterp() {
  if (g_interp) return;
  g_interp = new JSInterp;
  g_interp->selectionListener = host::AddSelectionListener(g_interp, kSelectionListenerPriority, true);
}

void DestroyJSInterp() {
  if (!g_interp) return;
  // The host holds a pointer to the interp as listener, so it is taken off before the object is
  // deleted.
  host::RemoveSelectionListener(g_interp->selectionListener);
  delete g_interp;
  g_interp = nullptr;
}

JSInterp* GetJSInterp() { return g_interp; }

// Reading can also change the state: a document the host no longer reports as live is reset to
// null here.
CorvelDoc* GetJSCurrentDocument() {
  if (!g_interp) return nullptr;
  // A caller that put its previous page back after that page was closed
  // left a page that is gone.
  if (g_interp->currentDocument && !host::IsLive(g_interp->currentDocument)) g_interp->currentDocument = nullptr;
  return g_interp->currentDocument;
}

void SetJSCurrentDocument(CorvelDoc* document) {
  if (g_interp) g_interp->currentDocument = document;
}

TLBrowser* GetJSCurrentBrowser() { return g_interp ? g_interp->currentBrowser : nullptr; }

// Returns its argument, not the previous browser; a caller that wants to restore the old one must
// read it first.
TLBrowser* SetJSCurrentBrowser(TLBrowser* browser) {
  if (g_interp) g_interp->currentBrowser = browser;
  return browser;
}

bool JSMayEditCurrentDocument() { return MayEdit() != 0; }

JSProgramWriteScope::JSProgramWriteScope() : saved_(MayEdit()) { MayEdit() = 1; }
JSProgramWriteScope::~JSProgramWriteScope() { MayEdit() = saved_; }
bool JSMayOpenDocuments() { return g_permissions.mayOpenDocuments; }
bool JSMayAlert() { return g_permissions.mayAlert; }
bool JSMayRunPopupActions() { return g_permissions.mayRunPopupActions; }
bool JSUseTranslatedSource() { return g_useTranslatedSource; }
void SetJSUseTranslatedSource(bool use) { g_useTranslatedSource = use; }

// Grants a permission only if it is asked for and, when nested, the outer evaluation has it too:
// an outer mayAlert of false turns an inner true into false. At depth 0 there is nothing to narrow
// by and the arguments are taken as they are.
void BeginJSEvaluationState(bool mayEdit, bool mayOpenDocuments, bool mayAlert, bool mayRunPopupActions,
                            bool pushLockState) {
  const SavedEvaluation saved{MayEdit(), g_permissions, g_useTranslatedSource, pushLockState};
  g_saved.push_back(saved);
  const bool nested = g_evaluationDepth != 0;
  MayEdit() = mayEdit && (!nested || saved.mayEdit) ? 1 : 0;
  g_permissions.mayOpenDocuments = mayOpenDocuments && (!nested || saved.permissions.mayOpenDocuments);
  g_permissions.mayAlert = mayAlert && (!nested || saved.permissions.mayAlert);
  g_permissions.mayRunPopupActions = mayRunPopupActions && (!nested || saved.permissions.mayRunPopupActions);
  g_useTranslatedSource = false;
  ++g_evaluationDepth;
  ++g_deferralCount;
  EnterScriptRun();
  // Reads the current document, so the caller must have set it before beginning the evaluation.
  if (pushLockState) PushLockState();
}

void EndJSEvaluationState() {
  if (g_saved.empty()) return;
  const SavedEvaluation saved = g_saved.back();
  g_saved.pop_back();
  if (saved.pushedLockState) PopLockState();
  MayEdit() = saved.mayEdit;
  g_permissions = saved.permissions;
  g_useTranslatedSource = saved.useTranslatedSource;
  // Runs while the depth is still 1, so a command document close asked for by these closes joins
  // the queue being emptied.
  if (g_evaluationDepth == 1) CloseCommandDocumentsAndScriptDocuments();
  LeaveScriptRun();
  --g_evaluationDepth;
  // Without an open nesting level no leaving of one would close the frame.
  if (g_evaluationDepth == 0 && g_interp && g_interp->nestingCount == 0 && !g_interp->quitRequested)
    CloseRecordedFrameAndPages();
  // The count has already dropped when the reloads run, so a reload requested by one of them is
  // not held back by this evaluation.
  if (g_deferralCount-- == 1) PerformJSReloads();
}

int JSEvaluationDepth() { return g_evaluationDepth; }

int& ScriptHoldCount() {
  static int count = 0;
  return count;
}

void EnterJSEvaluation() {
  if (g_interp) ++g_interp->nestingCount;
}

void LeaveJSEvaluation() {
  if (!g_interp || g_interp->nestingCount == 0) return;
  if (--g_interp->nestingCount != 0) return;
  // Quitting replaces the other waiting actions: the recorded frame and the closing command are
  // dropped.
  if (g_interp->quitRequested) {
    host::SendMainWindowCommand(kIdAppExit);
    g_interp->frameToClose = nullptr;
    g_interp->closingCommand = 0;
  } else {
    CloseRecordedFrameAndPages();
  }
  g_interp->quitRequested = 0;
}

JSRunningDocumentScope::JSRunningDocumentScope(CorvelDoc* document) { g_runningDocuments.push_back(document); }

JSRunningDocumentScope::~JSRunningDocumentScope() { g_runningDocuments.pop_back(); }

const std::vector<CorvelDoc*>& GetJSRunningDocuments() { return g_runningDocuments; }

void ForgetJSRunningDocument(CorvelDoc* document) {
  // Entries become null instead of being erased, because JSRunningDocumentScope pops the last
  // entry without looking at it.
  std::replace(g_runningDocuments.begin(), g_runningDocuments.end(), document, static_cast<CorvelDoc*>(nullptr));
  if (g_interp && g_interp->currentDocument == document) g_interp->currentDocument = nullptr;
  // Nothing is restored on a document that is gone: the evaluations and
  // change scopes it is part of drop its lock states.
  if (std::vector<LockState>* stack = LockStack()) {
    for (LockState& entry : *stack) {
      if (entry.document == document) entry = {nullptr, 0};
    }
  }
  for (JSDocChangeScope* scope : g_openChangeScopes) {
    // With document_ null the scope's destructor reopens no groups and sets no lock state,
    // whichever document is current by then.
    if (scope->document_ == document) scope->document_ = nullptr;
    std::erase_if(scope->detached_, [document](const JSDocChangeScope::Detached& d) { return d.document == document; });
  }
}

void BeginJSDeferral() { ++g_deferralCount; }

void EndJSDeferral() {
  if (g_deferralCount == 0) return;
  if (g_deferralCount-- == 1) PerformJSReloads();
}

int JSDeferralCount() { return g_deferralCount; }

void RequestJSReload(int kind) {
  if (kind < kReloadExtensions || kind > kReloadObjects) return;
  g_reloads[kind] = true;
  if (g_deferralCount == 0) PerformJSReloads();
}

void PerformJSReloads() {
  // The flags stay set, so the reloads wait for a later call after the dialog has gone.
  if (host::CommandDialogShowing()) return;
  // This flag is cleared only once the host reports success; otherwise the request stays pending.
  if (g_reloads[kReloadExtensions] && host::ReloadInsertBarExtensions()) g_reloads[kReloadExtensions] = false;
  if (g_reloads[kReloadMenus]) {
    // Cleared before the reload, so that a request made during it is not wiped out.
    g_reloads[kReloadMenus] = false;
    host::ReloadMenus();
    host::ReloadToolbars();
  }
  if (g_reloads[kReloadObjects]) {
    g_reloads[kReloadObjects] = false;
    host::RebuildInsertBarObjects();
  }
}

void RequestFrameCloseAfterScripts(CFrameWnd* frame) {
  if (g_interp) g_interp->frameToClose = frame;
}

bool JSScriptUsesDocument(CorvelDoc* document) {
  // The depth is tested because a current document can stay set while no script runs.
  return document && g_evaluationDepth > 0 &&
         (document == GetJSCurrentDocument() ||
          std::ranges::find(g_runningDocuments, document) != g_runningDocuments.end());
}

void CloseFrameForScript(CFrameWnd* frame, CorvelDoc* document, bool scriptUsesDocument) {
  if (!frame) return;
  // The close frees the document under the script still using it.
  if (scriptUsesDocument && g_interp) {
    g_interp->frameToClose = frame;
    return;
  }
  // Has to precede the close, since it still calls the host on the document.
  ForgetDocumentLockStates(document);
  host::CloseFrame(frame);
}

void RequestQuitAfterScripts() {
  if (g_interp) g_interp->quitRequested = 1;
}

void SendClosingCommandAfterScripts(UINT command) {
  // Either count above zero means a script may be running. A later command replaces one that is
  // already waiting.
  if (!g_interp || (g_evaluationDepth == 0 && g_interp->nestingCount == 0)) {
    host::SendMainWindowCommand(command);
    return;
  }
  g_interp->closingCommand = command;
}

void DeferCommandDocumentClose(CorvelDoc* commandDocument) {
  if (!commandDocument) return;
  if (g_evaluationDepth == 0) {
    host::CloseCommandDocument(commandDocument);
    return;
  }
  if (std::find(g_pendingCommandCloses.begin(), g_pendingCommandCloses.end(), commandDocument) ==
      g_pendingCommandCloses.end()) {
    // Added at the front, where the closing loop also takes from, so the last document queued
    // closes first. One already queued keeps its place.
    g_pendingCommandCloses.push_front(commandDocument);
  }
}

void CancelCommandDocumentClose(CorvelDoc* commandDocument) { std::erase(g_pendingCommandCloses, commandDocument); }

void JSUpdateSelection() {
  CorvelDoc* doc = GetJSCurrentDocument();
  // State 2 means that edit groups are open. They are closed around the update and reopened from
  // the token.
  if (doc && host::EditGroupState(doc) == 2) {
    const DWORD_PTR token = host::CloseEditGroups(doc);
    host::UpdateSelection();
    host::ReopenEditGroups(doc, token);
  } else {
    host::UpdateSelection();
  }
}

void ForgetDocumentLockStates(CorvelDoc* document) {
  if (!document) return;
  for (int i = 0; i < kMaxEditGroups && host::EditGroupState(document) == 2; ++i) host::EndEditGroup(document);
  // Nothing is recorded, as these entries are not meant to come back.
  DetachLockStates(document, [](const LockState&, size_t) {});
}

JSDocChangeScope::JSDocChangeScope() {
  g_openChangeScopes.push_back(this);
  ++g_changeScopeDepth;
  if (g_scopeHadGroups.size() < static_cast<size_t>(g_changeScopeDepth)) g_scopeHadGroups.resize(g_changeScopeDepth);
  BYTE& hadGroups = g_scopeHadGroups[g_changeScopeDepth - 1];
  // The slot may still hold the answer of an earlier scope at the same depth.
  hadGroups = 0;
  CorvelDoc* doc = GetJSCurrentDocument();
  if (!doc) return;
  document_ = doc;
  // Read before the detaching below, which overwrites it. If an evaluation saved 7 and the script
  // then set 8, this keeps 8, the document has 7 during the change, and the destructor sets 8
  // again.
  lockState_ = host::GetLockState(doc);
  hadGroups = host::EditGroupState(doc) == 2;
  if (hadGroups) groupsToken_ = host::CloseEditGroups(doc);
  DetachLockStates(doc, [this, doc](const LockState& entry, size_t index) {
    detached_.push_back({doc, entry.lockState, index});
  });
}

JSDocChangeScope::~JSDocChangeScope() {
  JSUpdateSelection();
  if (CorvelDoc* doc = GetJSCurrentDocument()) {
    // The token describes the remembered document's groups; it means nothing
    // to another document.
    if (doc == document_) {
      if (g_scopeHadGroups[g_changeScopeDepth - 1]) host::ReopenEditGroups(doc, groupsToken_);
      host::SetLockState(doc, lockState_);
    }
    if (std::vector<LockState>* stack = LockStack()) {
      for (const Detached& d : detached_) {
        // Entries return to their old slots. The stack may have become shorter since, so an index
        // past its end is skipped.
        if (d.index < stack->size()) (*stack)[d.index] = {d.document, d.lockState};
      }
    }
  }
  --g_changeScopeDepth;
  std::erase(g_openChangeScopes, this);
}

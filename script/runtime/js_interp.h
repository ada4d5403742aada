// The state every script evaluation consults and changes: the current
// document and browser, the permissions of the running evaluation, how deeply
// evaluations nest, the lock states of documents scripts touch, and the
// actions scripts ask for that wait until every running script has ended.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class CFrameWnd;
class CorvelDoc;
class TLBrowser;

struct LockState {
  CorvelDoc* document;
  DWORD lockState;
};

class JSInterp {
 public:
  JSInterp() = default;
  JSInterp(const JSInterp&) = delete;
  JSInterp& operator=(const JSInterp&) = delete;
  // The selection moved: the current document follows it when the selection
  // manager could tell the selection's document (null included).
  virtual void OnSelectionChange(bool documentKnown, CorvelDoc* document);
  virtual ~JSInterp() = default;

  int nestingCount = 0;
  CFrameWnd* frameToClose = nullptr;
  // A main window command that closes pages, waiting for the scripts.
  UINT closingCommand = 0;
  int quitRequested = 0;
  CorvelDoc* currentDocument = nullptr;
  TLBrowser* currentBrowser = nullptr;
  std::vector<LockState> lockStates;
  int mayEditCurrentDocument = 0;
  DWORD_PTR selectionListener = 0;
};

void CreateJSInterp();
void DestroyJSInterp();
JSInterp* GetJSInterp();

CorvelDoc* GetJSCurrentDocument();
void SetJSCurrentDocument(CorvelDoc* document);
TLBrowser* GetJSCurrentBrowser();
TLBrowser* SetJSCurrentBrowser(TLBrowser* browser);

// The permissions of the running evaluation.
bool JSMayEditCurrentDocument();
// The program's own writes into a document's script objects (a form's
// control values copied into its elements) are made with leave to edit,
// whatever the running script may do.
class JSProgramWriteScope {
 public:
  JSProgramWriteScope();
  ~JSProgramWriteScope();
  JSProgramWriteScope(const JSProgramWriteScope&) = delete;
  JSProgramWriteScope& operator=(const JSProgramWriteScope&) = delete;

 private:
  int saved_;
};
bool JSMayOpenDocuments();
bool JSMayAlert();
bool JSMayRunPopupActions();
bool JSUseTranslatedSource();
void SetJSUseTranslatedSource(bool use);

// An inner evaluation keeps or drops each permission of the outer one, never
// gains one.
void BeginJSEvaluationState(bool mayEdit, bool mayOpenDocuments, bool mayAlert, bool mayRunPopupActions,
                            bool pushLockState);
void EndJSEvaluationState();
int JSEvaluationDepth();

// Above zero while a script holds the user interface: the form dialog and
// its view leave the cursor as it is meanwhile.
int& ScriptHoldCount();

void EnterJSEvaluation();
void LeaveJSEvaluation();

void BeginJSDeferral();
void EndJSDeferral();
int JSDeferralCount();

enum JSReloadKind { kReloadExtensions = 0, kReloadMenus = 1, kReloadObjects = 2 };
void RequestJSReload(int kind);
void PerformJSReloads();

void RequestFrameCloseAfterScripts(CFrameWnd* frame);
// Whether a running script works in the document's scope or on it as its
// current document.
bool JSScriptUsesDocument(CorvelDoc* document);
// Closes, as its window's close does, the frame of a document that a script
// closes once the frame's close command has marked the close as the
// script's; while a script uses the document (asked before its script data
// went) the close waits until the scripts have ended.
void CloseFrameForScript(CFrameWnd* frame, CorvelDoc* document, bool scriptUsesDocument);
void RequestQuitAfterScripts();
// A main window command closing pages (all, or all but the active one)
// frees documents the running scripts may still use: it is sent once they
// have ended, or at once when no script runs.
void SendClosingCommandAfterScripts(UINT command);

void DeferCommandDocumentClose(CorvelDoc* commandDocument);
void CancelCommandDocumentClose(CorvelDoc* commandDocument);

// Brings the selection up to date after a script changed a document.
void JSUpdateSelection();

// Used when a script closes a document at once: its edit groups are ended
// and its lock-state entries detached.
void ForgetDocumentLockStates(CorvelDoc* document);

// The documents in whose scopes the evaluation and call wrappers run
// scripts, innermost last: a native called on an object that belongs to no
// document acts on the innermost of them. A closing document is forgotten
// (its entries become null).
class JSRunningDocumentScope {
 public:
  explicit JSRunningDocumentScope(CorvelDoc* document);
  ~JSRunningDocumentScope();
  JSRunningDocumentScope(const JSRunningDocumentScope&) = delete;
  JSRunningDocumentScope& operator=(const JSRunningDocumentScope&) = delete;
};
const std::vector<CorvelDoc*>& GetJSRunningDocuments();
// A document that goes leaves the running list, and stops being the current
// document: a script that closed it (File > New in place of a hidden blank
// page) must not reach it when its change scope or its evaluation ends.
void ForgetJSRunningDocument(CorvelDoc* document);

// Made by script natives around changes to a document outside the normal
// editing path.
class JSDocChangeScope {
 public:
  JSDocChangeScope();
  ~JSDocChangeScope();
  JSDocChangeScope(const JSDocChangeScope&) = delete;
  JSDocChangeScope& operator=(const JSDocChangeScope&) = delete;

 private:
  friend void ForgetJSRunningDocument(CorvelDoc* document);

  struct Detached {
    CorvelDoc* document;
    DWORD lockState;
    size_t index;
  };
  CorvelDoc* document_ = nullptr;
  DWORD lockState_ = 0;
  DWORD_PTR groupsToken_ = 0;
  std::vector<Detached> detached_;
};

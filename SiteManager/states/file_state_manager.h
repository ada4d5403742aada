// The page-state machine of one document window: it holds the address of
// the page the window shows, answers the page's file state, and carries the
// user's workflow actions on the page as events. An event is allowed only
// in certain states, passes its conditions, runs its effects and tells the
// state-change listeners before and after. There is one manager per
// window, made and destroyed with it; work on a page no window shows uses a
// temporary manager for that one address. The state itself is never stored
// here: it is worked out afresh from the address, the drafts and the design
// notes on each question. User-interface thread only.
#pragma once

#include <vector>

#include "SiteManager/states/fsm_exception.h"
#include "SiteManager/states/page_checks.h"
#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;

class FileStateManager {
 public:
  using Event = int;

  // What an event hands its effects beyond the page; they find their own
  // kind by dynamic type.
  class OpArgs {
   public:
    virtual ~OpArgs() = default;
  };

  struct StateChangeMessage {
    int expectedState;
    int oldState;
    int event;
    CString url;  // empty before the effects; after, the address the manager moves to
    bool starting;
  };

  // Kinds: 0 the manager's address changes, 1 the page's file is renamed or
  // placed into a site, 2 a background check tied the address to a server
  // file, 3 a check started or someone else's lock stopped an effect, 4 the
  // lock status or owner changed, 5 a check found nothing changed, 6 a check
  // ended without a usable result.
  struct FileChangeMessage {
    const CString* url;
    bool before;
    int kind;
  };

  using FileChangeListener = Listener<FileStateManager*, const FileChangeMessage&>;
  using StateChangeListener = Listener<FileStateManager*, const StateChangeMessage&>;
  using FileChangeBroadcaster = Broadcaster<FileStateManager*, const FileChangeMessage&>;
  using StateChangeBroadcaster = Broadcaster<FileStateManager*, const StateChangeMessage&>;

  // Lock status: 0 not asked, 1 not settled, 2 not locked, 3 locked by the
  // owner.
  enum LockStatus : int { kLockNotAsked = 0, kLockUnsettled = 1, kLockFree = 2, kLockHeld = 3 };

  // The manager of a document window (the editor's frame, taken by its
  // window base so that the site manager needs no editor); throws the
  // character string "Attempt to create second manager in the same
  // window." when the window has one already.
  explicit FileStateManager(CWnd* window);
  // A temporary manager for one address, in no window.
  explicit FileStateManager(const CString& url);
  FileStateManager(const FileStateManager&) = delete;
  FileStateManager& operator=(const FileStateManager&) = delete;
  virtual ~FileStateManager();

  static FileStateManager* FromFrame(CWnd* window);
  static FileStateManager* FromFrameWindow(HWND window);
  // The manager of the active document window, or null.
  static FileStateManager* GetActive();
  // Once, before the first manager: the process-wide lists and the
  // built-in conditions and effects.
  static void RegisterStatics();

  // 1 when the event ran and all its effects succeeded. Exceptions of
  // conditions and effects pass to the caller.
  int ProcessEvent(Event event);
  // The event's pre-conditions only, failures caught: 1 when all passed.
  int PrecheckConditions(Event event, FSMException* failure);
  int CheckConditions(Event event, bool isPre, FSMException* failure, bool propagate);
  // The event on the window showing the address, else on a temporary
  // manager.
  static int ProcessEventForURL(Event event, const CString& url, OpArgs* args);
  // The window managers whose page (without query and fragment) is url.
  static std::vector<FileStateManager*> ManagersShowing(const CString& url);

  // Deferred while an event runs.
  void SetURL(const CString& url);
  CString GetURL(bool keepQueryAndFragment, bool noResolve);
  void ResolveServerURL();
  bool HasServerFile();
  int GetState(bool noResolve);
  int GetLockStatus(CString& ownerName, CString& ownerEmail) const;
  // The lock owner this user writes: from the site serving the address.
  CString GetUserName();
  CString GetUserEmail();

  // Checks the page in the background again: force gives up a running
  // check and starts a new generation.
  void RestartBackgroundCheck(bool force = false);
  // For results addressed to the page-state machine: 1 when handled, 0
  // when its manager is gone.
  static int ApplyBackgroundResult(const FSMAsyncMessage& message);
  // Applies the next queued result; false when there is none.
  static bool ProcessPendingResult();
  // Applies a result's lock facts; true when the status or owner changed.
  bool ApplyLockFacts(const FSMAsyncResult& result, const CString& address);

  // Tells the file-change listeners, with this manager as sender.
  void SendFileChange(const CString& url, bool before, int kind);

  static FileChangeBroadcaster& FileChangeListeners();
  static StateChangeBroadcaster& StateChangeListeners();

  // The script object of class FileStateManager for this manager, made on
  // first request and kept until the manager dies.
  void* GetScriptObject(void* scriptContext);

  CWnd* Window() const { return window_; }
  OpArgs* Args() const { return opArgs_; }
  bool IsBusy() const { return busy_; }
  int Generation() const { return generation_; }
  bool LockLost() const { return lockLost_; }
  bool IsResolved() const { return resolved_; }
  // The address the manager was set to, before any resolving.
  const CString& RequestedURL() const { return url_; }
  bool HasPendingCheck() const { return pendingRequest_ != nullptr; }

 private:
  // Gives up the check in flight, if any; answers whether there was one.
  bool ReleasePendingRequest();
  int RunEffects(Event event, bool& checkWasPending);
  void PostLockRefusal(const FSMException& failure);

  CWnd* window_ = nullptr;
  void* scriptContext_ = nullptr;
  void* scriptObject_ = nullptr;
  CString url_;
  bool resolved_ = false;
  CString resolvedURL_;
  OpArgs* opArgs_ = nullptr;
  CString pendingURL_;
  bool busy_ = false;
  PageCheck* pendingRequest_ = nullptr;
  int generation_ = 0;
  int lockStatus_ = kLockNotAsked;
  CString lockOwnerName_;
  CString lockOwnerEmail_;
  bool lockLost_ = false;
};

// Whether a page-state machine exists in this program (the script natives
// ask before offering its class).
bool PageStateMachineExists();

// The script objects of class FileStateManager come from the script layer,
// which installs its binding; until then managers have no script object.
class FileStateManagerScripts {
 public:
  virtual ~FileStateManagerScripts() = default;
  // A new object for the manager, rooted under "File State Manager".
  virtual void* MakeObject(void* scriptContext, FileStateManager& manager) = 0;
  virtual void Unroot(void* scriptContext, void* object) = 0;
};
FileStateManagerScripts* SetFileStateManagerScripts(FileStateManagerScripts* scripts);

/*
 * Tracks the editing state of the page shown in a window and runs the events that change it.
 * ProcessEvent asks the conditions, then RunEffects carries out the effects and tells the state
 * listeners. Beside this, RestartBackgroundCheck starts a check of the page, whose answers return
 * as queued messages that ProcessPendingResult passes to ApplyBackgroundResult. A generation
 * number ties the two paths together: running effects or forcing a check raises it, so earlier
 * answers are recognised as outdated. An address set while effects run waits in pendingURL_ until
 * the event is over.
 */
#include "SiteManager/states/file_state_manager.h"

#include <map>
#include <memory>
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager_slots.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_conditions.h"
#include "SiteManager/states/page_state_tables.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "platform/afx/mdi.h"
#include "platform/afx/win_app.h"

using location_call::Text;
using location_call::Utf8;

namespace {

// Ordered by window, as the lookup by address walks it. Never freed: a
// window that outlives the program's static objects still leaves it.
std::map<CWnd*, FileStateManager*>& Windows() {
  static auto* windows = new std::map<CWnd*, FileStateManager*>;
  return *windows;
}

bool machineExists = false;
FileStateManagerScripts* installedScripts = nullptr;

// Compares pointers without following them, so it may be asked about a manager that is already
// destroyed. Managers made for an address alone are not in the map and count as not live.
bool IsLive(const FileStateManager* manager) {
  for (const auto& [window, live] : Windows()) {
    if (live == manager) return true;
  }
  return false;
}

CString WithoutQueryAndFragment(const CString& address) {
  CString query, fragment;
  return CZSiteManager::StripQueryAndFragment(address, query, fragment);
}

// The check goes together with its result, so this must not be called while that check is still
// running.
void FreeResult(FSMAsyncResult* result) {
  delete result->check;
  delete result;
}

}  // namespace

bool PageStateMachineExists() { return machineExists; }

// Hands back the previous scripts, so a caller can put them back later.
FileStateManagerScripts* SetFileStateManagerScripts(FileStateManagerScripts* scripts) {
  return std::exchange(installedScripts, scripts);
}

// Each constructor calls this, and the static initializer makes the body run once, before the
// first manager is entered in the map.
void FileStateManager::RegisterStatics() {
  static const bool registered = [] {
    RegisterFSMAsyncMessage();
    machineExists = true;
    Windows();
    RegisterBuiltInConditionsAndEffects();
    FileChangeListeners();
    StateChangeListeners();
    ClearPageListCache();
    DeleteOLEDataFolder();
    InstallFileStateManagerSlots();
    return true;
  }();
  (void)registered;
}

FileStateManager::FileStateManager(CWnd* window) : window_(window) {
  RegisterStatics();
  // Throwing from the constructor means the destructor does not run, so the first manager's entry
  // in the map is left as it was.
  if (Windows().count(window)) throw "Attempt to create second manager in the same window.";
  Windows()[window] = this;
}

// An editable page is its own server file and counts as resolved at once. Other addresses, such as
// a folder, stay unresolved until ResolveServerURL looks for their index page.
FileStateManager::FileStateManager(const CString& url) : url_(url) {
  RegisterStatics();
  resolved_ = CZSiteManager::IsEditablePage(url);
  if (resolved_) resolvedURL_ = url;
}

FileStateManager::~FileStateManager() {
  ReleasePendingRequest();
  // The entry is removed only if it is this manager's own. A manager without a window has none.
  if (auto at = Windows().find(window_); window_ && at != Windows().end() && at->second == this) Windows().erase(at);
  if (scriptObject_ && installedScripts) installedScripts->Unroot(scriptContext_, scriptObject_);
}

FileStateManager* FileStateManager::FromFrame(CWnd* window) {
  auto at = Windows().find(window);
  return at == Windows().end() ? nullptr : at->second;
}

FileStateManager* FileStateManager::FromFrameWindow(HWND window) {
  // GetSafeHwnd gives null for a frame whose window does not exist, so a null argument could
  // otherwise match such a frame.
  if (!window) return nullptr;
  for (const auto& [frame, manager] : Windows()) {
    if (frame && frame->GetSafeHwnd() == window) return manager;
  }
  return nullptr;
}

FileStateManager* FileStateManager::GetActive() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main) return nullptr;
  CMDIChildWnd* frame = main->MDIGetActive();
  return frame ? FromFrame(frame) : nullptr;
}

FileStateManager::FileChangeBroadcaster& FileStateManager::FileChangeListeners() {
  static FileChangeBroadcaster listeners;
  return listeners;
}

FileStateManager::StateChangeBroadcaster& FileStateManager::StateChangeListeners() {
  static StateChangeBroadcaster listeners;
  return listeners;
}

void FileStateManager::SendFileChange(const CString& url, bool before, int kind) {
  const CString address = url;  // a listener may change the text the caller passed
  FileChangeListeners().Broadcast(this, FileChangeMessage{&address, before, kind});
}

void FileStateManager::SetURL(const CString& newURL) {
  // Copied because the argument may refer to a member that is assigned below, or to text that a
  // listener changes.
  const CString url = newURL;
  // Setting the same address again is normally ignored. If it had been resolved to another one,
  // say docs/ to docs/default.htm, the call goes on, so that the index page is looked up anew.
  if (url == url_ && !(resolved_ && !resolvedURL_.IsEmpty() && resolvedURL_ != url)) return;
  // The effects of an event are working on the current address, so the new one is kept for
  // ProcessEvent to apply afterwards.
  if (busy_) {
    pendingURL_ = url;
    return;
  }
  SendFileChange(url, true, 0);
  url_ = url;
  // What is known about the lock belongs to the old address and must be forgotten before a check
  // of the new one starts.
  lockStatus_ = kLockNotAsked;
  lockOwnerName_.Empty();
  lockOwnerEmail_.Empty();
  resolved_ = CZSiteManager::IsEditablePage(url);
  resolvedURL_ = resolved_ ? url : CString();
  lockLost_ = false;
  RestartBackgroundCheck(true);
  SendFileChange(url, false, 0);
}

// With noResolve set this stays off the server and gives the address as far as it is known;
// otherwise it may have to search for the index page first.
CString FileStateManager::GetURL(bool keepQueryAndFragment, bool noResolve) {
  if (!noResolve) ResolveServerURL();
  const CString address = resolved_ && !resolvedURL_.IsEmpty() ? resolvedURL_ : url_;
  return keepQueryAndFragment ? address : WithoutQueryAndFragment(address);
}

// A failed search leaves the address unresolved, so the next call tries again. Errors are treated
// like "not found", because callers want an address even when the server cannot be reached.
void FileStateManager::ResolveServerURL() {
  if (resolved_) return;
  CString resolved;
  bool found = false;
  try {
    found = CZSiteManager::GetInstance().ResolveIndexPage(url_, resolved, true) != 0;
  } catch (...) {
    found = false;
  }
  resolved_ = found;
  resolvedURL_ = found ? resolved : CString();
}

bool FileStateManager::HasServerFile() {
  ResolveServerURL();
  return !resolvedURL_.IsEmpty();
}

int FileStateManager::GetState(bool noResolve) { return DecideFileState(GetURL(false, noResolve), true); }

int FileStateManager::GetLockStatus(CString& ownerName, CString& ownerEmail) const {
  // The two output texts are left untouched unless the lock is held, so they mean something only
  // with that status.
  if (lockStatus_ == kLockHeld) {
    ownerName = lockOwnerName_;
    ownerEmail = lockOwnerEmail_;
  }
  return lockStatus_;
}

CString FileStateManager::GetUserName() { return GetSiteUserName(GetURL(true, true)); }

CString FileStateManager::GetUserEmail() { return GetSiteUserEmail(GetURL(true, true)); }

void* FileStateManager::GetScriptObject(void* scriptContext) {
  // The object is made once and kept with the context it was made in, as the destructor needs that
  // pair to unroot it. A later call with another context gets the same object.
  if (!scriptObject_ && installedScripts) {
    scriptObject_ = installedScripts->MakeObject(scriptContext, *this);
    scriptContext_ = scriptContext;
  }
  return scriptObject_;
}

// A broadcast result of 0 means that no condition objected. With propagate set a refusal reaches
// the caller as an exception; without it the result is 0, and an FSMException is copied to failure
// if the caller gave one.
int FileStateManager::CheckConditions(Event event, bool isPre, FSMException* failure, bool propagate) {
  if (event < 0 || event >= kPageEventCount) return 0;
  PageEventList& list = isPre ? PreConditions(event) : PostConditions(event);
  if (propagate) return list.Broadcast(this, event) == 0 ? 1 : 0;
  try {
    return list.Broadcast(this, event) == 0 ? 1 : 0;
  } catch (const FSMException& refusal) {
    if (failure) *failure = refusal;
  } catch (const CZSiteManagerException&) {
  }
  return 0;
}

int FileStateManager::PrecheckConditions(Event event, FSMException* failure) {
  return CheckConditions(event, true, failure, false);
}

bool FileStateManager::ReleasePendingRequest() {
  if (!pendingRequest_) return false;
  // The check's last result still comes, outdated, and frees it.
  std::exchange(pendingRequest_, nullptr)->Cancel();
  return true;
}

// Turns the refusal into the same kind of message a check would send, so the owner's name and
// address are stored by ApplyBackgroundResult, which also frees the facts.
void FileStateManager::PostLockRefusal(const FSMException& failure) {
  auto* facts = new FSMAsyncResult;
  facts->exists = true;
  facts->locked = true;
  facts->url = QVVerIR::URI(Utf8(resolvedURL_));
  facts->lockOwnerName = failure.ownerName;
  facts->lockOwnerEmail = failure.ownerEmail;
  facts->manager = this;
  facts->generation = generation_;
  PostAsyncMessage(MakeAsyncMessage(kAsyncLockFacts, facts));
  SendFileChange(resolvedURL_, false, 3);
}

// Whether a check was cancelled is passed out by reference because ProcessEvent needs it even when
// an effect throws.
int FileStateManager::RunEffects(Event event, bool& checkWasPending) {
  busy_ = true;
  // Clears busy_ on every way out, including an exception; otherwise SetURL would go on putting
  // addresses aside.
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy_};
  // Raised before the effects run, so an answer already in the queue is outdated when it is read.
  ++generation_;
  checkWasPending = ReleasePendingRequest();
  StateChangeMessage message{GetExpectedState(event), GetState(false), event, CString(), true};
  StateChangeListeners().Broadcast(this, message);
  const bool success = Effects(event).Broadcast(this, event) == 0;
  ClearPageListCache();
  // Listeners hear of the end only after success, and the message then carries the address that an
  // effect has set, if there is one.
  if (success) {
    message.url = pendingURL_;
    message.starting = false;
    StateChangeListeners().Broadcast(this, message);
  }
  return success ? 1 : 0;
}

int FileStateManager::ProcessEvent(Event event) {
  if (event < 0 || event >= kPageEventCount) return 0;
  int result = 0;
  // Both sets of conditions are asked before any effect runs. Their exceptions pass straight
  // through, as no check has been cancelled yet that would need restarting.
  if (CheckConditions(event, true, nullptr, true) && CheckConditions(event, false, nullptr, true)) {
    bool checkWasPending = false;
    try {
      result = RunEffects(event, checkWasPending);
    } catch (const FSMException& failure) {
      ClearPageListCache();
      // A refused lock already tells who holds the page, so the facts are posted and no new check
      // is started. After other errors the check that RunEffects cancelled is begun again.
      if (failure.code == kFSMLockRefused) {
        PostLockRefusal(failure);
      } else if (checkWasPending) {
        RestartBackgroundCheck(false);
      }
      throw;
    } catch (...) {
      ClearPageListCache();
      if (checkWasPending) RestartBackgroundCheck(false);
      throw;
    }
  }
  // Taken out before SetURL is called, so it cannot be applied twice. If the event did not
  // succeed, the address is dropped.
  const CString next = std::exchange(pendingURL_, CString());
  if (result && !next.IsEmpty()) SetURL(next);
  return result;
}

std::vector<FileStateManager*> FileStateManager::ManagersShowing(const CString& url) {
  std::vector<FileStateManager*> showing;
  // Asks without resolving, so listing the windows costs no search for index pages. The managers'
  // addresses come without query and fragment, so url has to be given that way too.
  for (const auto& [window, manager] : Windows())
    if (manager->GetURL(false, true) == url) showing.push_back(manager);
  return showing;
}

int FileStateManager::ProcessEventForURL(Event event, const CString& url, OpArgs* args) {
  FileStateManager* shown = nullptr;
  for (const auto& [window, manager] : Windows()) {
    // Resolving is allowed here, unlike in ManagersShowing, so a window opened on docs/ is also
    // found by the address of its index page.
    if (manager->GetURL(false, false) == url) {
      shown = manager;
      break;
    }
  }
  if (!shown) {
    // With no window on the page, a manager lives just for this event. It is not in the map, so a
    // check answer addressed to it is dropped.
    FileStateManager temporary(url);
    temporary.opArgs_ = args;
    return temporary.ProcessEvent(event);
  }
  shown->opArgs_ = args;
  // The arguments belong to the caller, while this manager lives on, so the pointer is cleared
  // even when the event throws.
  struct Clear {
    OpArgs*& args;
    ~Clear() { args = nullptr; }
  } clear{shown->opArgs_};
  return shown->ProcessEvent(event);
}

void FileStateManager::RestartBackgroundCheck(bool force) {
  // Shared by all managers: a listener called from here that leads back into this function returns
  // at once and does not start a second check.
  static bool restarting = false;
  if (!IsWorkingOnline() || restarting) return;
  restarting = true;
  struct Done {
    ~Done() { restarting = false; }
  } done;
  const CString address = GetURL(false, true);
  if (CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address); site && site->GetConnectionState() != 0) {
    return;
  }
  // A forced start replaces the running check and outdates its answers. An unforced one leaves a
  // running check to finish.
  if (force) {
    ++generation_;
    ReleasePendingRequest();
  } else if (pendingRequest_) {
    return;
  }
  const int state = GetState(true);
  // A resolved page is checked only in these three states. An unresolved address goes on in any
  // state, because the check can also report which page it stands for.
  if (resolved_ && state != kStateNew && state != kStateUnmodified && state != kStateDraft) return;
  auto result = std::make_unique<FSMAsyncResult>();
  result->manager = this;
  result->generation = generation_;
  pendingRequest_ = GetPageCheckStarter().Start(address, result.get());
  if (!pendingRequest_) return;
  // The result is given up only after the check has started. If Start returns null or throws, it
  // is freed here.
  result.release();
  SendFileChange(address, false, 3);
}

bool FileStateManager::ApplyLockFacts(const FSMAsyncResult& result, const CString& address) {
  // A page that does not exist is unsettled even if the locked flag is set, so exists is looked at
  // first.
  const int status = !result.exists ? kLockUnsettled : result.locked ? kLockHeld : kLockFree;
  if (status == lockStatus_ && (status != kLockHeld || result.lockOwnerName == lockOwnerName_) &&
      result.lockOwnerEmail == lockOwnerEmail_) {
    return false;
  }
  // The two calls bracket the change: listeners see the old lock facts during the first and the
  // new ones during the second.
  SendFileChange(address, true, 4);
  lockStatus_ = status;
  lockOwnerName_ = status == kLockHeld ? result.lockOwnerName : CString();
  lockOwnerEmail_ = status == kLockHeld ? result.lockOwnerEmail : CString();
  SendFileChange(address, false, 4);
  return true;
}

int FileStateManager::ApplyBackgroundResult(const FSMAsyncMessage& message) {
  // The message number is checked first, as lParam points to a result only for this kind of
  // message.
  if (message.message != RegisterFSMAsyncMessage()) return 0;
  auto* result = reinterpret_cast<FSMAsyncResult*>(message.lParam);
  const int kind = static_cast<int>(message.wParam);
  FileStateManager* manager = result->manager;
  // The window may have closed while the check ran, so the manager must not be touched before this
  // test.
  if (!IsLive(manager)) {
    // A resolved result still belongs to its running check.
    if (kind != kAsyncResolved) FreeResult(result);
    return 0;
  }
  const CString address = Text(result->url.ToString());
  const bool current = result->generation == manager->generation_;
  switch (kind) {
    case kAsyncResolved:
      // This is a step within a running check, so pendingRequest_ stays set and the result is not
      // freed.
      if (current && !manager->resolved_) {
        if (result->notices) manager->SendFileChange(address, true, 2);
        manager->resolvedURL_ = address;
        manager->resolved_ = true;
        if (result->notices) manager->SendFileChange(address, false, 2);
      }
      return 1;
    case kAsyncFailed:
      // An outdated failure must leave the pointer alone, as it may already belong to a newer
      // check.
      if (current) manager->pendingRequest_ = nullptr;
      manager->SendFileChange(address, false, 6);
      FreeResult(result);
      return 1;
    case kAsyncExamined: {
      // Frees the result on each return below and also when a listener throws.
      std::unique_ptr<FSMAsyncResult, void (*)(FSMAsyncResult*)> owned(result, FreeResult);
      if (!current) {
        manager->SendFileChange(address, false, 6);
        return 1;
      }
      manager->pendingRequest_ = nullptr;
      const int state = manager->GetState(false);
      if (state == kStateUnmodified) {
        // ApplyLockFacts sends nothing when the facts are unchanged, so the end of the check has
        // to be announced here.
        if (!manager->ApplyLockFacts(*result, address)) manager->SendFileChange(address, false, 5);
      } else if (result->locked && (state == kStateDraft || state == kStateNew) &&
                 (result->lockOwnerName != manager->GetUserName() ||
                  result->lockOwnerEmail != manager->GetUserEmail())) {
        // The user has a draft or a new page, but the server names another owner. A difference in
        // either name or mail address is enough.
        manager->lockLost_ = true;
        manager->SendFileChange(address, false, 4);
      } else {
        // The check is over: its change bracket closes, or the workspace's
        // quick timer would start the next check at once.
        manager->SendFileChange(address, false, 5);
      }
      return 1;
    }
    case kAsyncLockFacts: {
      std::unique_ptr<FSMAsyncResult, void (*)(FSMAsyncResult*)> owned(result, FreeResult);
      // The generation is not compared here: facts from a refused lock are taken as long as the
      // page is still unmodified.
      if (manager->GetState(false) == kStateUnmodified) manager->ApplyLockFacts(*result, address);
      return 1;
    }
    default: return 0;
  }
}

bool FileStateManager::ProcessPendingResult() {
  FSMAsyncMessage message;
  // Takes one message for each call and returns true even if it turns out to be outdated, so a
  // caller can repeat until the queue is empty.
  if (!TakeAsyncMessage(message)) return false;
  ApplyBackgroundResult(message);
  return true;
}

// What the background checks of a page hand the page-state machine: their
// results, queued from the checks' threads and taken out on the
// user-interface thread in idle time. The checks themselves (connection,
// index pages, lock files) come from the site transfers, which install
// their starter; until then no check starts, as when working offline.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_mutex.h"

class FileStateManager;

// A check in flight. Deleting it closes and frees its channel.
class PageCheck {
 public:
  virtual ~PageCheck() = default;
  // Asks the check to give up its current step; it still posts its last
  // result, which then arrives outdated.
  virtual void Cancel() = 0;
};

struct FSMAsyncResult {
  bool resolvedToIndex = false;  // the address named a folder, tied to an index page
  bool exists = false;
  bool locked = false;
  QVVerIR::URI url;  // the index page's address when resolvedToIndex
  CString lockOwnerName;
  CString lockOwnerEmail;
  FileStateManager* manager = nullptr;
  PageCheck* check = nullptr;  // freed with the check's last result
  int generation = 0;          // the manager's generation when asked for
  bool notices = true;         // a resolved address is announced to the file-change listeners
};

enum FSMAsyncKind : int {
  kAsyncResolved = 0,  // existence and index page known; more to come
  kAsyncFailed = 1,
  kAsyncExamined = 2,   // the check is over
  kAsyncLockFacts = 3,  // the page-state machine's own: someone else's lock
};

// Only queued, never posted to a window: message is the registered id,
// wParam the kind, lParam the result.
using FSMAsyncMessage = MSG;

// Registered once per process.
UINT RegisterFSMAsyncMessage();
FSMAsyncMessage MakeAsyncMessage(int kind, FSMAsyncResult* result);
// First in, first out; safe from any thread.
void PostAsyncMessage(const FSMAsyncMessage& message);
bool TakeAsyncMessage(FSMAsyncMessage& message);
// The thread that holds the queue's mutex; the cleared word (0) while none
// does.
orvn_pthread_t AsyncQueueHolder();

class PageCheckStarter {
 public:
  virtual ~PageCheckStarter() = default;
  // Starts the check of the address. Started: the check owns the result
  // and is answered. Not started: null, the result stays the caller's.
  virtual PageCheck* Start(const CString& address, FSMAsyncResult* result) = 0;
};

// The installed starter, or the one that starts nothing; never null.
PageCheckStarter& GetPageCheckStarter();
// Installs a starter (null puts the idle one back); answers the former.
PageCheckStarter* SetPageCheckStarter(PageCheckStarter* starter);

/*
 * Keeps a list of selection providers, at most one of them active, and tells listeners about
 * changes in the selection. In idle time Update queries the active provider into candidate_,
 * compares that with current_ and calls Notify, which hands candidate_ to the listeners and then
 * makes it current_. NotifyChanged, ResetSelection and RemoveProvider reach Notify without waiting
 * for Update. The bits in flags_ guard against re-entry and carry requests made by listeners over
 * to a later pass.
 */
#include "engine/model/selection/corvel_selection_manager.h"

#include <new>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/selection/selection_state.h"

namespace {

// The flags that only describe how a pass came about; a pass a provider
// asked for is announced as such instead.
constexpr DWORD kPassFlags = 0xd;

CorvelSelection EmptySelectionOf(SelectionProviderEntry* entry) {
  CorvelSelection empty;
  empty.entry = entry;
  return empty;
}

// The selection with the parts named by the change flags taken from `from`
// when keep is set, or emptied when it is not.
CorvelSelection WithParts(const CorvelSelection& from, DWORD changes, bool keep) {
  const CorvelSelection empty;
  // With keep the result starts empty and gains the flagged parts; without it the result starts as
  // a copy and loses them. For kSelectionKindChanged alone, the first gives only the kind, the
  // second everything but the kind.
  CorvelSelection result = keep ? empty : from;
  auto take = [&](DWORD flag, auto CorvelSelection::*part) {
    if (changes & flag) result.*part = keep ? from.*part : empty.*part;
  };
  take(kSelectionProviderChanged, &CorvelSelection::entry);
  take(kSelectionKindChanged, &CorvelSelection::kind);
  take(kSelectionRangeChanged, &CorvelSelection::range);
  take(kSelectionWindowChanged, &CorvelSelection::window);
  // The object data belongs to the range it was read from, so it must not outlive that range in
  // the copy.
  if (!(result.range == from.range)) result.objectData = nullptr;
  return result;
}

}  // namespace

// Update gives 0 when it was re-entered or left the manager dirty, and only then is more idle time
// requested.
BOOL SelectionIdleHandler::OnIdle(LONG) { return manager_->Update() == 0; }

ICorvelSelectionManager* CreateSelectionManager(CorvelApp*) { return new (std::nothrow) CorvelSelectionManager; }

CorvelSelectionManager::CorvelSelectionManager() : idleHandler_(this) { JoinIdleLoop(); }

void CorvelSelectionManager::JoinIdleLoop() {
  // A zero cookie means not registered, so the call can be repeated; AddProvider and AddListener
  // both do so.
  if (idleCookie_ == 0) NeighbourAddIdleHandler(&idleHandler_, kIdlePriority, idleCookie_);
}

CorvelSelectionManager::~CorvelSelectionManager() {
  // The handler leaves the idle loop first, so no Update can arrive while the entries are being
  // freed. The entries are owned here; the provider objects they point to are not released.
  NeighbourRemoveIdleHandler(idleCookie_);
  while (SelectionProviderEntry* entry = providers_) {
    Unlink(entry);
    delete entry;
  }
}

bool CorvelSelectionManager::Query(SelectionProviderEntry* entry, CorvelSelection& into) {
  // A failed query leaves the selection empty but still naming its entry. The provider writes into
  // a separate copy, so values it set before failing never reach the caller.
  into = EmptySelectionOf(entry);
  CorvelSelection answer = into;
  if (FAILED(entry->provider->QuerySelection(&answer.kind, &answer.range, &answer.window))) {
    entry->hold = true;
    return false;
  }
  entry->hold = false;
  answer.objectData = answer.range.GetObjectSelectionData(0);
  into = answer;
  return true;
}

DWORD CorvelSelectionManager::Differences(const CorvelSelection& next, const CorvelSelection& previous) const {
  DWORD changes = 0;
  if (next.entry != previous.entry) changes |= kSelectionProviderChanged;
  if (next.kind != previous.kind) changes |= kSelectionKindChanged;
  if (!(next.range == previous.range)) changes |= kSelectionRangeChanged;
  // New object data is reported only while the window stays the same and is a live editing view; a
  // changed window is reported in its place.
  if (next.window != previous.window) {
    changes |= kSelectionWindowChanged;
  } else if (next.window && NeighbourIsLiveEditingViewWindow(next.window) && next.objectData != previous.objectData) {
    changes |= kSelectionObjectChanged;
  }
  return changes;
}

// The result points at query_, which belongs to the manager and is overwritten by the next call.
// The pointer is set even when the query fails. The query also updates the entry's hold, just as
// one made by Update does.
HRESULT CorvelSelectionManager::GetSelection(ICorvelSelection** selection) {
  if (!selection) return E_INVALIDARG;
  *selection = &query_;
  if (!active_) {
    query_ = empty_;
    return S_FALSE;
  }
  return Query(active_, query_) ? S_OK : E_FAIL;
}

HRESULT CorvelSelectionManager::GetEmptySelection(ICorvelSelection** selection) {
  if (!selection) return E_INVALIDARG;
  *selection = &empty_;
  return S_OK;
}

void CorvelSelectionManager::MarkDirty() {
  // Ignored during Update, so a listener's request there does not cause another round. Code that
  // must get one sets kDirty directly.
  if (!(flags_ & kInUpdate)) flags_ |= kDirty;
}

int CorvelSelectionManager::Update() {
  if (flags_ & kInUpdate) return 0;
  if (flags_ & kSuspended) return 1;
  flags_ |= kInUpdate;
  // With nothing active and no lock, the head of the list, which is the most recently activated
  // provider, takes over.
  if (!active_ && lockCount_ == 0) active_ = providers_;
  if (active_)
    Query(active_, candidate_);
  else
    candidate_ = empty_;
  const DWORD changes = Differences(candidate_, current_);
  if ((flags_ & kDirty) || changes) {
    // Cleared before the listeners run, so that a kDirty set during Notify survives and makes
    // Update return 0.
    flags_ &= ~kDirty;
    Notify(changes | kSelectionUpdated);
  }
  flags_ &= ~kInUpdate;
  return (flags_ & kDirty) ? 0 : 1;
}

void CorvelSelectionManager::Notify(DWORD changes) {
  // ResetSelection can call Notify from inside a notification; only the outermost call may clear
  // kNotifying.
  const bool outermost = !(flags_ & kNotifying);
  flags_ |= kNotifying;
  for (;;) {
    listeners_.CallAll(changes, &candidate_);
    if (!(flags_ & kAnotherPass)) break;
    const DWORD pending = pending_;
    flags_ &= ~kAnotherPass;
    pending_ = 0;
    // A pass that was itself an announcement is not followed by another. Update's pass can thus
    // lead to one announced pass at most, which keeps a provider that reports changes from every
    // callback from looping forever.
    if (changes & kSelectionAnnounced) break;
    // The provider changed its selection while it was being announced: what
    // was announced becomes current and the change is announced next.
    current_ = candidate_;
    // With hold set, later reports from this provider outside a notification are turned away until
    // a query succeeds.
    if (current_.entry) current_.entry->hold = true;
    candidate_ = WithParts(current_, pending, true);
    // The second pass carries only the parts named in pending, so the next Update has to query the
    // provider and notify again.
    flags_ |= kDirty;
    listeners_.ReturnMovedNodes();
    // For example, pending 0x6 leaves 0x2, since 0x6 & ~0xd drops the 0x4 bit.
    changes = (pending & ~kPassFlags) | kSelectionAnnounced;
  }
  current_ = candidate_;
  listeners_.ReturnMovedNodes();
  if (outermost) flags_ &= ~kNotifying;
}

HRESULT CorvelSelectionManager::NotifyChanged(SelectionProviderEntry* entry, DWORD changes) {
  if (!entry) return E_INVALIDARG;
  if (flags_ & kNotifying) {
    // During a notification only the provider being announced may ask for another pass. Its flags
    // add up in pending_ until the current pass ends.
    if (entry != candidate_.entry) return S_FALSE;
    flags_ |= kAnotherPass;
    pending_ |= changes;
    return S_OK;
  }
  if (entry != current_.entry || entry->hold) return S_FALSE;
  entry->hold = true;
  // The new values are not known yet, so the changed parts are announced as empty. They become
  // current_ that way, and the next Update compares the queried values with them.
  candidate_ = WithParts(current_, changes, false);
  Notify((changes & ~kPassFlags) | kSelectionAnnounced);
  return S_OK;
}

HRESULT CorvelSelectionManager::ResetSelection(SelectionProviderEntry* entry) {
  // Both selections are set before notifying, so listeners and later comparisons start from the
  // same empty state. active_ is left alone.
  current_ = candidate_ = EmptySelectionOf(entry);
  Notify(kSelectionEverythingChanged);
  return S_OK;
}

HRESULT CorvelSelectionManager::AddProvider(ICorvelSelectionProvider* provider, SelectionProviderEntry** entry) {
  JoinIdleLoop();
  if (!provider || !entry) return E_INVALIDARG;
  auto* added = new (std::nothrow) SelectionProviderEntry;
  if (!added) return E_OUTOFMEMORY;
  added->provider = provider;
  // The new entry goes to the front but does not displace an active provider; Update looks at the
  // head only when active_ is null.
  added->next = providers_;
  if (providers_) providers_->prev = added;
  providers_ = added;
  *entry = added;
  return S_OK;
}

void CorvelSelectionManager::Unlink(SelectionProviderEntry* entry) {
  (entry->prev ? entry->prev->next : providers_) = entry->next;
  if (entry->next) entry->next->prev = entry->prev;
  // Cleared links let MoveFirst put the entry back as head, which is recognised by its null prev.
  entry->next = entry->prev = nullptr;
}

void CorvelSelectionManager::MoveFirst(SelectionProviderEntry* entry) {
  if (providers_ == entry) return;
  Unlink(entry);
  entry->next = providers_;
  if (providers_) providers_->prev = entry;
  providers_ = entry;
}

HRESULT CorvelSelectionManager::RemoveProvider(SelectionProviderEntry* entry) {
  if (!entry) return E_INVALIDARG;
  if (flags_ & kNotifying) {
    // Listeners are being handed candidate_ at this moment, so the entry it names cannot be freed.
    if (entry == candidate_.entry) return E_FAIL;
  } else {
    if (entry == active_) {
      active_ = nullptr;
      flags_ |= kDirty;
    }
    // The empty selection is announced while the entry still exists. This also happens when no
    // provider is active.
    if (entry == current_.entry || !active_) {
      candidate_ = empty_;
      Notify(kSelectionEverythingChanged);
    }
  }
  // Nothing may keep naming the entry once it is gone.
  if (entry == active_) {
    // Reached when the active provider is removed during a notification, or when a listener locked
    // it again during the Notify above.
    active_ = nullptr;
    flags_ |= kDirty;
  }
  // A lock belongs to the active provider; a leftover count would stop Update from choosing
  // another.
  if (!active_) lockCount_ = 0;
  for (CorvelSelection* selection : {&current_, &candidate_, &query_})
    if (selection->entry == entry) selection->entry = nullptr;
  Unlink(entry);
  delete entry;
  return S_OK;
}

HRESULT CorvelSelectionManager::ActivateProvider(SelectionProviderEntry* entry) {
  if (!entry) return E_INVALIDARG;
  if (entry == providers_ && entry == active_) return S_FALSE;
  MoveFirst(entry);
  // Without a lock, clearing active_ makes the next Update pick the new head. With one, only the
  // order changes, and the last Unlock acts on it.
  if (lockCount_ == 0) {
    active_ = nullptr;
    MarkDirty();
  }
  return S_OK;
}

HRESULT CorvelSelectionManager::Lock(SelectionProviderEntry* entry) {
  if (!entry) return E_INVALIDARG;
  // Locks nest for the provider that holds them: two Lock calls need two Unlock calls, and another
  // provider gets E_FAIL meanwhile.
  if (lockCount_ > 0) {
    if (entry != active_) return E_FAIL;
    ++lockCount_;
    return S_FALSE;
  }
  MoveFirst(entry);
  if (active_ != entry) {
    active_ = entry;
    MarkDirty();
  }
  lockCount_ = 1;
  return S_OK;
}

HRESULT CorvelSelectionManager::Unlock(SelectionProviderEntry* entry) {
  if (lockCount_ == 0 || entry != active_) return E_FAIL;
  // If another provider was activated during the lock, the holder is no longer first and gives way
  // at the next Update.
  if (--lockCount_ == 0 && entry != providers_) {
    active_ = nullptr;
    MarkDirty();
  }
  return S_OK;
}

HRESULT CorvelSelectionManager::AddListener(ICorvelSelectionListener* listener, int priority,
                                            SelectionListenerNode** node, bool updateNow) {
  JoinIdleLoop();
  if (!listener) return E_INVALIDARG;
  auto* added = new (std::nothrow) SelectionListenerNode;
  if (!added) return E_OUTOFMEMORY;
  added->listener = listener;
  added->priority = priority;
  listeners_.Insert(added);
  if (node) *node = added;
  // The listener is not called here; the next Update notifies all listeners even if nothing
  // differs.
  if (updateNow) MarkDirty();
  return S_OK;
}

HRESULT CorvelSelectionManager::RemoveListener(SelectionListenerNode* node) {
  if (!node) return E_INVALIDARG;
  listeners_.Remove(node);
  return S_OK;
}

HRESULT CorvelSelectionManager::SetListenerPriority(SelectionListenerNode* node, int priority, int* oldPriority) {
  if (!node) return E_INVALIDARG;
  // Filled in before the comparison, so the caller also gets the value with S_FALSE.
  if (oldPriority) *oldPriority = node->priority;
  if (node->priority == priority) return S_FALSE;
  listeners_.SetPriority(node, priority);
  return S_OK;
}

// The selection manager: the one place that knows every selection provider
// (editing views, panels), which one is active and what its selection is. On
// idle it asks the active provider for its selection and tells the
// registered listeners what changed.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/winerror.h"

class CorvelApp;
struct SelectionProviderEntry;
struct SelectionListenerNode;

// Change flags handed to listeners.
constexpr DWORD kSelectionUpdated = 0x1;    // an update after the manager was marked dirty
constexpr DWORD kSelectionAnnounced = 0x2;  // a change a provider announced
constexpr DWORD kSelectionProviderChanged = 0x10000;
constexpr DWORD kSelectionKindChanged = 0x20000;
constexpr DWORD kSelectionRangeChanged = 0x40000;
constexpr DWORD kSelectionWindowChanged = 0x80000;
// Same editing view, but the object-selection data differs.
constexpr DWORD kSelectionObjectChanged = 0x100000;
constexpr DWORD kSelectionEverythingChanged = 0xf0002;

class ICorvelSelectionProvider {
 public:
  // Fills the selection's kind word, range and window; negative on failure.
  virtual HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) = 0;

 protected:
  virtual ~ICorvelSelectionProvider() = default;
};

class ICorvelSelection {
 public:
  virtual HRESULT Get(DWORD* kind, RunRange* range, HWND* window) const = 0;
  // As Get, but a range with object-selection data gives that data's range.
  virtual HRESULT GetEffective(DWORD* kind, RunRange* range, HWND* window) const = 0;
  // E_FAIL when the selection has no provider.
  virtual HRESULT GetProvider(ICorvelSelectionProvider** provider) const = 0;

 protected:
  virtual ~ICorvelSelection() = default;
};

class ICorvelSelectionListener {
 public:
  virtual void SelectionChanged(DWORD changes, ICorvelSelection* selection) = 0;

 protected:
  virtual ~ICorvelSelectionListener() = default;
};

class ICorvelSelectionManager {
 public:
  // Removes the idle handler from the application.
  virtual ~ICorvelSelectionManager() = default;

  // The active provider's selection as it is now (E_FAIL when the query
  // fails; S_FALSE and an empty selection without an active provider).
  virtual HRESULT GetSelection(ICorvelSelection** selection) = 0;
  virtual HRESULT GetEmptySelection(ICorvelSelection** selection) = 0;
  // Queries the active provider and notifies the listeners of changes; 1
  // when nothing is left to do, 0 when another update is wanted.
  virtual int Update() = 0;
  // Ignored during an update.
  virtual void MarkDirty() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // The new entry goes first.
  virtual HRESULT AddProvider(ICorvelSelectionProvider* provider, SelectionProviderEntry** entry) = 0;
  virtual HRESULT RemoveProvider(SelectionProviderEntry* entry) = 0;
  // 1 when the entry is first and active already.
  virtual HRESULT ActivateProvider(SelectionProviderEntry* entry) = 0;
  // A provider announces a change of its selection.
  virtual HRESULT NotifyChanged(SelectionProviderEntry* entry, DWORD changes) = 0;
  // The selection becomes empty, of that provider; listeners hear 0xf0002.
  virtual HRESULT ResetSelection(SelectionProviderEntry* entry) = 0;
  // Listeners are called in descending priority; a new one goes after those
  // of equal priority.
  virtual HRESULT AddListener(ICorvelSelectionListener* listener, int priority, SelectionListenerNode** node,
                              bool updateNow) = 0;
  // Safe from inside the listener's own notification.
  virtual HRESULT RemoveListener(SelectionListenerNode* node) = 0;
  virtual HRESULT SetListenerPriority(SelectionListenerNode* node, int priority, int* oldPriority) = 0;
  // While locked the active provider cannot change.
  virtual HRESULT Lock(SelectionProviderEntry* entry) = 0;
  virtual HRESULT Unlock(SelectionProviderEntry* entry) = 0;
};

// The application's manager, registered with its idle loop at priority 100;
// none when memory runs out.
ICorvelSelectionManager* CreateSelectionManager(CorvelApp* application);

// CorvelSelectionManager: the application's selection manager, and the
// selections it hands out.
#pragma once

#include "engine/model/selection/selection_listener_list.h"
#include "engine/model/selection/selection_manager.h"

class SelectionState;

struct SelectionProviderEntry {
  SelectionProviderEntry* next = nullptr;
  SelectionProviderEntry* prev = nullptr;
  ICorvelSelectionProvider* provider = nullptr;
  // Set when the last query failed and while a change the provider
  // announced is being notified; cleared by the next successful query.
  bool hold = false;
};

class CorvelSelection final : public ICorvelSelection {
 public:
  HRESULT Get(DWORD* kind, RunRange* range, HWND* window) const override;
  HRESULT GetEffective(DWORD* kind, RunRange* range, HWND* window) const override;
  HRESULT GetProvider(ICorvelSelectionProvider** provider) const override;

  SelectionProviderEntry* entry = nullptr;
  DWORD kind = 0;
  RunRange range;
  HWND window = nullptr;
  // The object-selection data the range had when it was queried; compared by
  // identity only, as it may have gone with its run since.
  const SelectionState* objectData = nullptr;
};

class CorvelSelectionManager;

// Registered with the application's idle loop.
class SelectionIdleHandler {
 public:
  explicit SelectionIdleHandler(CorvelSelectionManager* manager) : manager_(manager) {}
  // True asks for more idle time.
  BOOL OnIdle(LONG idleCount);

 private:
  CorvelSelectionManager* manager_;
};

class CorvelSelectionManager final : public ICorvelSelectionManager {
 public:
  static constexpr int kIdlePriority = 100;

  CorvelSelectionManager();
  ~CorvelSelectionManager() override;
  CorvelSelectionManager(const CorvelSelectionManager&) = delete;
  CorvelSelectionManager& operator=(const CorvelSelectionManager&) = delete;

  HRESULT GetSelection(ICorvelSelection** selection) override;
  HRESULT GetEmptySelection(ICorvelSelection** selection) override;
  int Update() override;
  void MarkDirty() override;
  void Suspend() override { flags_ |= kSuspended; }
  void Resume() override { flags_ &= ~kSuspended; }
  HRESULT AddProvider(ICorvelSelectionProvider* provider, SelectionProviderEntry** entry) override;
  HRESULT RemoveProvider(SelectionProviderEntry* entry) override;
  HRESULT ActivateProvider(SelectionProviderEntry* entry) override;
  HRESULT NotifyChanged(SelectionProviderEntry* entry, DWORD changes) override;
  HRESULT ResetSelection(SelectionProviderEntry* entry) override;
  HRESULT AddListener(ICorvelSelectionListener* listener, int priority, SelectionListenerNode** node,
                      bool updateNow) override;
  HRESULT RemoveListener(SelectionListenerNode* node) override;
  HRESULT SetListenerPriority(SelectionListenerNode* node, int priority, int* oldPriority) override;
  HRESULT Lock(SelectionProviderEntry* entry) override;
  HRESULT Unlock(SelectionProviderEntry* entry) override;

 private:
  static constexpr DWORD kDirty = 0x1;
  static constexpr DWORD kInUpdate = 0x2;
  static constexpr DWORD kNotifying = 0x4;
  static constexpr DWORD kSuspended = 0x8;
  static constexpr DWORD kAnotherPass = 0x10;

  // 0 when the provider's query failed (the selection is then empty).
  bool Query(SelectionProviderEntry* entry, CorvelSelection& into);
  DWORD Differences(const CorvelSelection& next, const CorvelSelection& previous) const;
  void Notify(DWORD changes);
  void MoveFirst(SelectionProviderEntry* entry);
  void Unlink(SelectionProviderEntry* entry);
  // Registers with the application's idle loop unless registered already: a
  // manager made before the application, or kept from an earlier one, joins
  // the loop of the application that runs now once it is used.
  void JoinIdleLoop();

  DWORD flags_ = 0;
  SelectionListenerList listeners_;
  SelectionProviderEntry* providers_ = nullptr;  // most recently activated first
  SelectionProviderEntry* active_ = nullptr;
  int lockCount_ = 0;
  CorvelSelection current_;
  CorvelSelection candidate_;
  CorvelSelection query_;
  CorvelSelection empty_;
  DWORD pending_ = 0;
  SelectionIdleHandler idleHandler_;
  DWORD_PTR idleCookie_ = 0;
};

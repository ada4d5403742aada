/*
 * Exercises the selection manager through its interface with a fake provider, logging listeners
 * and a stubbed idle registration. The fixture installs its own hooks, makes a manager and sets
 * the provider's selection to offsets 1 to 4 of one text run. Tests then change the provider's
 * fields, call Update or another manager method, and check the logged change flags and call order,
 * the query count or the result code. Log entries hold a copy of the range, so they can be
 * compared after the selection has moved on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/model/selection/selection_state.h"

namespace {

// Makes a handle out of a plain number; it is only compared and names no real window.
HWND Window(UINT_PTR n) { return reinterpret_cast<HWND>(n); }

class TestProvider : public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    // Counted before the failure check, so failed queries are included.
    ++queries;
    if (fail) return E_FAIL;
    *kind = kindWord;
    *range = selection;
    *window = view;
    return S_OK;
  }

  DWORD kindWord = 1;
  RunRange selection;
  HWND view = Window(0x100);
  bool fail = false;
  int queries = 0;
};

struct Heard {
  int listener;
  DWORD changes;
  RunRange range;
};

class TestListener : public ICorvelSelectionListener {
 public:
  TestListener(int id, std::vector<Heard>* log) : id_(id), log_(log) {}
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override {
    RunRange range;
    selection->Get(nullptr, &range, nullptr);
    // Logged before onCall runs, so a notification that onCall sets off appears after the one that
    // caused it.
    log_->push_back({id_, changes, range});
    if (onCall) onCall();
  }
  std::function<void()> onCall;

 private:
  int id_;
  std::vector<Heard>* log_;
};

// The hooks installed by the fixture capture nothing, so what they see goes into static members.
// These outlive a single test, which is why removed has to be compared with an earlier value.
struct IdleRegistration {
  static inline SelectionIdleHandler* handler = nullptr;
  static inline int priority = 0;
  static inline int removed = 0;
};

class SelectionManagerTest : public ::testing::Test {
 protected:
  SelectionManagerTest() : saved(GetModelNeighbours()) {
    GetModelNeighbours().addIdleHandler = [](SelectionIdleHandler* handler, int priority, DWORD_PTR& cookie) {
      IdleRegistration::handler = handler;
      IdleRegistration::priority = priority;
      cookie = 42;
    };
    // The comparison adds 1 only for the cookie that addIdleHandler gave out, so a wrong cookie
    // leaves the count unchanged.
    GetModelNeighbours().removeIdleHandler = [](DWORD_PTR cookie) { IdleRegistration::removed += cookie == 42; };
    // Made after the hooks are in place, because creating the manager registers its idle handler
    // through them.
    manager.reset(CreateSelectionManager(nullptr));
    top = tree.Top();
    text = tree.Text(top, u"selection");
    provider.selection = RunRange({text, 1}, {text, 4}, 2);
  }
  ~SelectionManagerTest() override {
    // The manager goes first: its destructor removes the idle handler and has to reach the hook
    // above, not the restored one.
    manager.reset();
    GetModelNeighbours() = saved;
  }

  // Passes false for updateNow, so the test itself decides when the first update runs.
  SelectionListenerNode* Listen(TestListener& listener, int priority) {
    SelectionListenerNode* node = nullptr;
    EXPECT_EQ(manager->AddListener(&listener, priority, &node, false), S_OK);
    return node;
  }
  std::vector<int> Order() const {
    std::vector<int> ids;
    for (const Heard& heard : log) ids.push_back(heard.listener);
    return ids;
  }

  ModelNeighbours saved;
  std::unique_ptr<ICorvelSelectionManager> manager;
  TestTree tree;
  ::Run* top;
  ::Run* text;
  TestProvider provider;
  std::vector<Heard> log;
};

TEST_F(SelectionManagerTest, IdleHandlerIsRegisteredAndDrivesUpdates) {
  EXPECT_EQ(IdleRegistration::priority, 100);
  ASSERT_NE(IdleRegistration::handler, nullptr);
  SelectionProviderEntry* entry = nullptr;
  ASSERT_EQ(manager->AddProvider(&provider, &entry), S_OK);
  // One idle call is expected to run one update, seen as a single query of the provider.
  EXPECT_FALSE(IdleRegistration::handler->OnIdle(0));
  EXPECT_EQ(provider.queries, 1);
  const int removedBefore = IdleRegistration::removed;
  manager.reset();
  EXPECT_EQ(IdleRegistration::removed, removedBefore + 1);
}

TEST_F(SelectionManagerTest, UpdateNotifiesWhatChanged) {
  TestListener listener(1, &log);
  Listen(listener, 0);
  SelectionProviderEntry* entry = nullptr;
  manager->AddProvider(&provider, &entry);
  EXPECT_EQ(manager->Update(), 1);
  ASSERT_EQ(log.size(), 1u);
  // The first update differs from the empty selection in provider, kind, range and window, which
  // makes 0x1 | 0xf0000 = 0xf0001.
  EXPECT_EQ(log[0].changes, kSelectionUpdated | kSelectionProviderChanged | kSelectionKindChanged |
                                kSelectionRangeChanged | kSelectionWindowChanged);
  EXPECT_EQ(log[0].range, provider.selection);

  EXPECT_EQ(manager->Update(), 1);
  EXPECT_EQ(log.size(), 1u);  // nothing changed, nothing heard
  manager->MarkDirty();
  manager->Update();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].changes, kSelectionUpdated);
  // Without MarkDirty the update still has to find the end moved from 4 to 5 by querying, and
  // reports 0x1 | 0x40000 = 0x40001.
  provider.selection.end.offset = 5;
  manager->Update();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].changes, kSelectionUpdated | kSelectionRangeChanged);

  manager->Suspend();
  // Changed while suspended: the update returns 1 and nobody hears of it. The difference is not
  // lost, as the first update after Resume reports it.
  provider.selection.end.offset = 6;
  EXPECT_EQ(manager->Update(), 1);
  EXPECT_EQ(log.size(), 3u);
  manager->Resume();
  manager->Update();
  EXPECT_EQ(log.size(), 4u);

  ICorvelSelection* selection = nullptr;
  EXPECT_EQ(manager->GetSelection(&selection), S_OK);
  ICorvelSelectionProvider* from = nullptr;
  EXPECT_EQ(selection->GetProvider(&from), S_OK);
  EXPECT_EQ(from, &provider);
  EXPECT_EQ(manager->GetEmptySelection(&selection), S_OK);
  EXPECT_EQ(selection->GetProvider(&from), E_FAIL);
}

TEST_F(SelectionManagerTest, ListenersAreCalledByPriority) {
  TestListener low(1, &log), high(2, &log), middle(3, &log), middleLater(4, &log);
  Listen(low, -5);
  Listen(high, 10);
  Listen(middle, 3);
  Listen(middleLater, 3);
  // Sets off a notification pass without a provider or a query. Priorities 10, 3, 3 and -5 give
  // the order 2, 3, 4, 1, where the two equal ones keep the order in which they were added.
  manager->ResetSelection(nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{2, 3, 4, 1}));
  EXPECT_EQ(log[0].changes, kSelectionEverythingChanged);
}

TEST_F(SelectionManagerTest, ListenerRemovingItselfDuringItsNotificationIsSafe) {
  TestListener first(1, &log), self(2, &log), last(3, &log);
  Listen(first, 3);
  SelectionListenerNode* selfNode = Listen(self, 2);
  Listen(last, 1);
  // The node may be deleted only after this call returns. Listener 3 still has to be called in the
  // same pass, and the next pass leaves out listener 2.
  self.onCall = [&] { EXPECT_EQ(manager->RemoveListener(selfNode), S_OK); };
  manager->ResetSelection(nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
  log.clear();
  manager->ResetSelection(nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{1, 3}));
}

TEST_F(SelectionManagerTest, ListenerRemovingTheNextOneSkipsIt) {
  TestListener first(1, &log), second(2, &log), third(3, &log);
  Listen(first, 3);
  SelectionListenerNode* secondNode = Listen(second, 2);
  Listen(third, 1);
  bool removed = false;
  first.onCall = [&] {
    // The flag keeps a further call of the first listener from passing on a node that is already
    // deleted.
    if (!removed) manager->RemoveListener(secondNode);
    removed = true;
  };
  manager->ResetSelection(nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{1, 3}));
}

TEST_F(SelectionManagerTest, PriorityChangedDuringNotificationTakesEffectAfterIt) {
  TestListener first(1, &log), second(2, &log);
  SelectionListenerNode* firstNode = Listen(first, 5);
  Listen(second, 4);
  int old = 0;
  bool moved = false;
  // Moving from 5 to 1 puts this listener behind the second one, at 4. If the node were re-sorted
  // at once, the running pass would meet it again and the order would be 1, 2, 1.
  first.onCall = [&] {
    if (!moved) {
      EXPECT_EQ(manager->SetListenerPriority(firstNode, 1, &old), S_OK);
    }
    moved = true;
  };
  manager->ResetSelection(nullptr);
  EXPECT_EQ(old, 5);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
  log.clear();
  manager->ResetSelection(nullptr);
  EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
  // The priority is 1 already, so nothing changes and S_FALSE is expected.
  EXPECT_EQ(manager->SetListenerPriority(firstNode, 1, &old), S_FALSE);
}

TEST_F(SelectionManagerTest, FailedQueriesHoldTheProvider) {
  TestListener listener(1, &log);
  Listen(listener, 0);
  SelectionProviderEntry* entry = nullptr;
  manager->AddProvider(&provider, &entry);
  provider.fail = true;
  // A failed query is heard as an empty range of type 0 and sets hold on the entry; the next query
  // that succeeds clears hold and brings the real range back.
  manager->Update();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].range.type, 0);
  EXPECT_TRUE(entry->hold);
  ICorvelSelection* selection = nullptr;
  EXPECT_EQ(manager->GetSelection(&selection), E_FAIL);
  provider.fail = false;
  manager->Update();
  EXPECT_FALSE(entry->hold);
  EXPECT_EQ(log.back().range, provider.selection);
}

TEST_F(SelectionManagerTest, ProviderAnnouncementsAndExtraPasses) {
  TestListener listener(1, &log);
  Listen(listener, 0);
  SelectionProviderEntry* entry = nullptr;
  manager->AddProvider(&provider, &entry);
  manager->Update();
  log.clear();

  EXPECT_EQ(manager->NotifyChanged(entry, kSelectionRangeChanged), S_OK);
  ASSERT_EQ(log.size(), 1u);
  // The manager adds the announced flag to what the provider passed: 0x40000 | 0x2 = 0x40002.
  EXPECT_EQ(log[0].changes, kSelectionRangeChanged | kSelectionAnnounced);
  EXPECT_EQ(log[0].range.type, 0);                                            // the announced part is not known yet
  EXPECT_EQ(manager->NotifyChanged(entry, kSelectionRangeChanged), S_FALSE);  // held until the next query
  manager->Update();
  EXPECT_FALSE(entry->hold);
  log.clear();

  // A listener makes the provider change again while an update is heard.
  bool announced = false;
  listener.onCall = [&] {
    if (!announced) {
      // Announced in the middle of a notification, this is heard in a second pass of the same
      // update. The kSelectionUpdated bit passed here does not reach the listeners: they get
      // 0x20002, not 0x20003. The flag announced limits this to one extra pass.
      EXPECT_EQ(manager->NotifyChanged(entry, kSelectionKindChanged | kSelectionUpdated), S_OK);
    }
    announced = true;
  };
  manager->MarkDirty();
  EXPECT_EQ(manager->Update(), 0);  // the extra pass leaves the manager dirty
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].changes, kSelectionUpdated);
  EXPECT_EQ(log[1].changes, kSelectionKindChanged | kSelectionAnnounced);
  EXPECT_EQ(log[1].range.type, 0);
  EXPECT_EQ(manager->Update(), 1);
}

TEST_F(SelectionManagerTest, ActivationLocksAndRemoval) {
  TestProvider other;
  other.selection = RunRange({text, 0}, {text, 2}, 2);
  other.view = Window(0x200);
  SelectionProviderEntry* first = nullptr;
  SelectionProviderEntry* second = nullptr;
  manager->AddProvider(&provider, &first);
  manager->AddProvider(&other, &second);  // now first in the list
  manager->Update();
  EXPECT_EQ(other.queries, 1);
  EXPECT_EQ(manager->ActivateProvider(second), S_FALSE);
  EXPECT_EQ(manager->ActivateProvider(first), S_OK);
  // The query counts show which provider is active: only the one that an update asked has gone up.
  manager->Update();
  EXPECT_EQ(provider.queries, 1);

  EXPECT_EQ(manager->Lock(first), S_OK);
  // S_FALSE, but the lock still counts: two Lock calls need two Unlock calls, and the third Unlock
  // below fails.
  EXPECT_EQ(manager->Lock(first), S_FALSE);
  EXPECT_EQ(manager->Lock(second), E_FAIL);
  EXPECT_EQ(manager->ActivateProvider(second), S_OK);  // moves first, but the lock keeps the active one
  manager->Update();
  EXPECT_EQ(provider.queries, 2);
  EXPECT_EQ(manager->Unlock(second), E_FAIL);
  EXPECT_EQ(manager->Unlock(first), S_OK);
  EXPECT_EQ(manager->Unlock(first), S_OK);
  EXPECT_EQ(manager->Unlock(first), E_FAIL);
  manager->Update();
  EXPECT_EQ(other.queries, 2);  // unlocked and not first: the first entry takes over

  TestListener listener(1, &log);
  Listen(listener, 0);
  // Removing the active provider is heard at once, without an Update, as 0xf0002 with an empty
  // range. The remaining provider is queried by the next update.
  EXPECT_EQ(manager->RemoveProvider(second), S_OK);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].changes, kSelectionEverythingChanged);
  EXPECT_EQ(log[0].range.type, 0);
  manager->Update();
  EXPECT_EQ(provider.queries, 3);

  // Providers cannot be removed while listeners are being called, so E_FAIL is expected here and
  // the entry stays valid for the removal below.
  listener.onCall = [&] { EXPECT_EQ(manager->RemoveProvider(first), E_FAIL); };
  manager->MarkDirty();
  manager->Update();
  // Cleared because removing the active provider calls the listener too, which would try to remove
  // the same entry again.
  listener.onCall = nullptr;
  EXPECT_EQ(manager->RemoveProvider(first), S_OK);
  ICorvelSelection* selection = nullptr;
  EXPECT_EQ(manager->GetSelection(&selection), S_FALSE);
}

class ImageStateData : public SelectionRunData {
 public:
  class State : public SelectionState {
   public:
    // Equal only to itself, so newly attached data counts as a different object selection even
    // when the range is the same.
    bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  };
  State state;
  SelectionState* GetActiveState() const override { return const_cast<State*>(&state); }
};

TEST_F(SelectionManagerTest, ObjectDataChangesInOneEditingView) {
  // Makes the provider's window, 0x100, count as an editing view, which kSelectionObjectChanged is
  // meant for. The fixture's destructor puts the old hook back.
  GetModelNeighbours().isLiveEditingViewWindow = [](HWND window) { return window == Window(0x100); };
  ::Run* image = tree.EmptyTag(top, TAG_IMG);
  provider.selection.SetRunSpan(image, image);
  TestListener listener(1, &log);
  Listen(listener, 0);
  SelectionProviderEntry* entry = nullptr;
  manager->AddProvider(&provider, &entry);
  manager->Update();
  log.clear();
  // Range, kind and window stay as they were; only the data on the image is new, so the update
  // reports 0x1 | 0x100000 = 0x100001.
  image->SetSelectionData(new ImageStateData);
  manager->Update();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].changes, kSelectionUpdated | kSelectionObjectChanged);
}

}  // namespace

// The idle scheduler in the framework's real message loop (CWinApp::Run),
// with the program's clock virtual where time matters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"
#include "platform/base/time/clock.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/idle_recipient.h"
#include "shell/app/corvel_app.h"

namespace {

// One log shared by the handlers of the tests, so SetUp has to clear it before each test.
std::vector<std::string> calls;

// Logs "<name>@<count>" and answers what its body says.
class ScriptedHandler : public IdleHandler {
 public:
  ScriptedHandler(std::string name, std::function<BOOL(int run)> body)
      : name_(std::move(name)), body_(std::move(body)) {}
  BOOL OnIdle(LONG count) override {
    calls.push_back(name_ + "@" + std::to_string(count));
    // Incremented before the call, so a body sees 1 on its first run.
    return body_(++runs_);
  }
  int Runs() const { return runs_; }

 private:
  std::string name_;
  std::function<BOOL(int)> body_;
  int runs_ = 0;
};

void PostToThread(UINT message) { ::PostThreadMessage(::GetCurrentThreadId(), message, 0, 0); }

// The names in the log, without their counts.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  // "A@1" becomes "A"; the tests compare names where only the order matters.
  for (const std::string& call : calls) names.push_back(call.substr(0, call.find('@')));
  return names;
}

class IdleSchedulerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the GUI application is created, because Qt picks its platform plugin at that
    // moment; offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    // Messages left over from an earlier test would otherwise start or end idle periods in this
    // one.
    PumpUntilIdle();
    calls.clear();
  }
  void TearDown() override { PumpUntilIdle(); }

  IdleNode* Add(CorvelApp& app, IdleHandler& handler, int priority) {
    // Stays null if registration is refused, since the expectation below records the failure
    // without stopping the test.
    IdleNode* node = nullptr;
    EXPECT_EQ(app.AddIdleHandler(&handler, priority, &node), S_OK);
    return node;
  }
};

// In the first period A, B and C each finish with FALSE, in that order. The next period starts
// with the last to finish, which gives C, B, A. A's second run quits, so the log ends after two
// full rounds.
TEST_F(IdleSchedulerTest, EqualPrioritiesRunInOrderThenInReverseOrderOfFinishingNextPeriod) {
  CorvelApp app;
  ScriptedHandler a("A", [](int run) {
    if (run == 2) ::PostQuitMessage(0);
    return FALSE;
  });
  ScriptedHandler b("B", [](int) { return FALSE; });
  ScriptedHandler c("C", [](int run) {
    if (run == 1) PostToThread(WM_USER);  // a message ends the first period
    return FALSE;
  });
  IdleNode* nodes[] = {Add(app, a, 0), Add(app, b, 0), Add(app, c, 0)};
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "C", "B", "A"}));
  // The framework's own idle work has the first call of each period.
  for (const std::string& call : calls) EXPECT_NE(call.substr(call.find('@')), "@0") << call;
  for (IdleNode* node : nodes) EXPECT_EQ(app.RemoveIdleHandler(node), S_OK);
}

TEST_F(IdleSchedulerTest, AHandlerWantingMoreTakesTurnsWithItsEqualsAndHoldsBackLowerOnes) {
  CorvelApp app;
  // Wants more after runs 1 and 2 and is done after run 3. T goes behind U after its first run, U
  // finishes, T then runs twice alone, and only after that does L get its turn.
  ScriptedHandler busy("T", [](int run) { return run < 3 ? TRUE : FALSE; });
  ScriptedHandler equal("U", [](int) { return FALSE; });
  ScriptedHandler lower("L", [](int) {
    ::PostQuitMessage(0);
    return FALSE;
  });
  // The lower handler is added first, so that its running last comes from its priority and not
  // from the order of arrival.
  IdleNode* nodes[] = {Add(app, lower, 0), Add(app, busy, 1), Add(app, equal, 1)};
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"T", "U", "T", "T", "L"}));
  for (IdleNode* node : nodes) EXPECT_EQ(app.RemoveIdleHandler(node), S_OK);
}

TEST_F(IdleSchedulerTest, ASuspendedHandlerRunsOnlyOnceItsPriorityIsSetAndNeedsNoOtherMessage) {
  CorvelApp app;
  IdleNode* suspendedNode = nullptr;
  ScriptedHandler suspended("S", [](int) {
    ::PostQuitMessage(0);
    return FALSE;
  });
  // Captures by reference because suspendedNode is filled in only after this handler is built, and
  // is read when the handler runs.
  ScriptedHandler waker("N", [&](int run) {
    if (run == 1) {
      PostToThread(WM_USER);  // a second idle period: S stays suspended
    } else {
      int old = 0;
      // Made in the second period, after which S runs although the test posts no further message.
      EXPECT_EQ(app.SetIdlePriority(suspendedNode, 0, &old), S_OK);
      EXPECT_EQ(old, IdlePrioritySuspended);
    }
    return FALSE;
  });
  suspendedNode = Add(app, suspended, IdlePrioritySuspended);
  // A suspended node is put in the waiting state from the start, not queued and skipped later.
  EXPECT_EQ(suspendedNode->state, IdleNodeState::Waiting);
  IdleNode* wakerNode = Add(app, waker, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"N", "N", "S"}));
  // Without an out pointer the priority still changes.
  EXPECT_EQ(app.SetIdlePriority(suspendedNode, 7, nullptr), S_OK);
  EXPECT_EQ(suspendedNode->priority, 7);
  EXPECT_EQ(app.RemoveIdleHandler(suspendedNode), S_OK);
  EXPECT_EQ(app.RemoveIdleHandler(wakerNode), S_OK);
}

// Quits on the third timer message it is offered.
class TimerCounter : public AppMessageHandler {
 public:
  BOOL HandleMessage(MSG* msg) override {
    // The && lets the counter advance on timer messages alone; FALSE below passes the message on
    // in any case.
    if (msg->message == WM_TIMER && ++timers == 3) ::PostQuitMessage(0);
    return FALSE;
  }
  int timers = 0;
};

TEST_F(IdleSchedulerTest, TimerMessagesNeverRestartIdleWorkAndTheKickIdleMessageDoes) {
  CorvelApp app;
  TimerCounter counter;
  ASSERT_TRUE(app.AddMessageHandler(&counter));
  ScriptedHandler once("H", [](int) {
    // The third of these ends the loop through TimerCounter. Had a timer message started a new
    // idle period, H would have run more than once by then.
    for (int i = 0; i < 3; ++i) PostToThread(WM_TIMER);
    return FALSE;
  });
  IdleNode* node = Add(app, once, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(counter.timers, 3);
  EXPECT_EQ(once.Runs(), 1);
  EXPECT_EQ(app.RemoveIdleHandler(node), S_OK);

  calls.clear();
  ScriptedHandler kicked("K", [](int run) {
    // The kick message is the only thing that can bring the second run, which then quits; without
    // a restart the loop would not end.
    if (run == 1) PostToThread(WM_KICKIDLE);
    if (run == 2) ::PostQuitMessage(0);
    return FALSE;
  });
  node = Add(app, kicked, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(kicked.Runs(), 2);
  EXPECT_EQ(app.RemoveIdleHandler(node), S_OK);

  struct Case {
    UINT message;
    BOOL idle;
  } const cases[] = {{WM_TIMER, FALSE},   {WM_SOCKET_NOTIFY, FALSE}, {WM_PAINT, FALSE}, {0x0118, FALSE},
                     {WM_KICKIDLE, TRUE}, {WM_KEYDOWN, TRUE},        {WM_USER, TRUE}};
  for (const Case& c : cases) {
    // Handed straight to the classification with no window and no queue, so the message number
    // alone decides.
    MSG msg = {nullptr, c.message, 0, 0, 0, {0, 0}};
    EXPECT_EQ(app.IsIdleMessage(&msg), c.idle) << std::hex << c.message;
  }
}

// R removes both itself and O during its call, so only Q is left to run. The two removals differ:
// O's node is queued and goes immediately, while R's is running and has to last until the call
// returns.
TEST_F(IdleSchedulerTest, AHandlerThatRemovesItselfIsFreedAfterItsCallAndNotCalledAgain) {
  CorvelApp app;
  IdleNode* selfNode = nullptr;
  IdleNode* otherNode = nullptr;
  ScriptedHandler other("O", [](int) { return FALSE; });
  ScriptedHandler last("Q", [](int) {
    ::PostQuitMessage(0);
    return FALSE;
  });
  ScriptedHandler self("R", [&](int) {
    EXPECT_EQ(selfNode->state, IdleNodeState::Running);
    EXPECT_EQ(app.RemoveIdleHandler(selfNode), S_OK);
    // The node may still be read here because freeing it waits for the call to end; a cancelled
    // node refuses a second removal and a new priority.
    EXPECT_EQ(selfNode->state, IdleNodeState::Cancelled);
    EXPECT_EQ(app.RemoveIdleHandler(selfNode), E_INVALIDARG);
    EXPECT_EQ(app.SetIdlePriority(selfNode, 3, nullptr), E_INVALIDARG);
    // Another queued node goes at once.
    EXPECT_EQ(app.RemoveIdleHandler(otherNode), S_OK);
    return TRUE;  // ignored: the node is gone
  });
  selfNode = Add(app, self, 9);
  otherNode = Add(app, other, 5);
  IdleNode* lastNode = Add(app, last, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"R", "Q"}));
  EXPECT_EQ(app.RemoveIdleHandler(lastNode), S_OK);
}

// P starts at 5, ahead of M at 0. Its first call sets -5 and returns TRUE, so it is queued again
// behind M and the order is P, M, P. Queued again at 5, it would have run twice before M.
TEST_F(IdleSchedulerTest, ARunningHandlersNewPriorityTakesEffectWhenItsCallReturns) {
  CorvelApp app;
  IdleNode* movingNode = nullptr;
  ScriptedHandler moving("P", [&](int run) {
    if (run == 2) ::PostQuitMessage(0);
    int old = 0;
    EXPECT_EQ(app.SetIdlePriority(movingNode, -5, &old), S_OK);
    // Setting the priority of a running node leaves its state alone; the new value counts when the
    // node is queued again.
    EXPECT_EQ(movingNode->state, IdleNodeState::Running);
    return TRUE;
  });
  ScriptedHandler middle("M", [](int) { return FALSE; });
  movingNode = Add(app, moving, 5);
  IdleNode* middleNode = Add(app, middle, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"P", "M", "P"}));
  EXPECT_EQ(movingNode->priority, -5);
  EXPECT_EQ(app.RemoveIdleHandler(movingNode), S_OK);
  EXPECT_EQ(app.RemoveIdleHandler(middleNode), S_OK);
}

TEST_F(IdleSchedulerTest, BadArgumentsAreRefusedWithoutStoringAnything) {
  CorvelApp app;
  ScriptedHandler handler("X", [](int) { return FALSE; });
  // A marker that is never dereferenced: finding it unchanged shows that a refused registration
  // does not write the out pointer.
  IdleNode* node = reinterpret_cast<IdleNode*>(1);
  EXPECT_EQ(app.AddIdleHandler(nullptr, 0, &node), E_INVALIDARG);
  EXPECT_EQ(node, reinterpret_cast<IdleNode*>(1));
  EXPECT_EQ(app.AddIdleHandler(&handler, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(app.RemoveIdleHandler(nullptr), E_INVALIDARG);
  int old = 42;
  // With a null node there is no old priority to report, so 42 stays in place.
  EXPECT_EQ(app.SetIdlePriority(nullptr, 0, &old), E_INVALIDARG);
  EXPECT_EQ(old, 42);
  // A detached node reports its old priority and is refused.
  IdleNode detached;
  detached.priority = 4;
  // Here the old priority is written before the refusal, so old goes from 42 to 4 although the
  // call fails.
  EXPECT_EQ(app.SetIdlePriority(&detached, 0, &old), E_INVALIDARG);
  EXPECT_EQ(old, 4);
  EXPECT_EQ(app.RemoveIdleHandler(&detached), E_INVALIDARG);
}

// Lets virtual time pass with every idle call.
class TickingApp : public CorvelApp {
 public:
  BOOL OnIdle(LONG count) override {
    const BOOL more = CorvelApp::OnIdle(count);
    // Advanced after the base call, so call 0 sees time 0, call 1 sees 111 and call 4 sees 444,
    // which is 333 after call 1.
    pl::VirtualClock::AdvanceTime(111);
    return more;
  }
};

TEST_F(IdleSchedulerTest, TheTypingDelayHoldsIdleWorkBackFromTheFirstCallThatFindsWork) {
  // Declared before the application so that virtual time is in force for the application's whole
  // life.
  pl::VirtualClock clock;
  TickingApp app;
  ScriptedHandler typing("K", [](int run) {
    if (run == 2) ::PostQuitMessage(0);
    // TRUE keeps the same idle period going, so the count climbs from 4 to 5 instead of starting
    // again.
    return TRUE;
  });
  IdleNode* node = Add(app, typing, 1);
  app.SetTypingDelay(333);
  EXPECT_EQ(app.Run(), 0);
  // Call 0 is the framework's; call 1 finds work and starts the delay; 2 and
  // 3 come 111 and 222 ms later; 4, 333 ms later, runs the queue, and from
  // then on nothing waits.
  EXPECT_EQ(calls, (std::vector<std::string>{"K@4", "K@5"}));
  EXPECT_EQ(app.RemoveIdleHandler(node), S_OK);
}

// Idle work of the script runtime, which registers through its own seam.
class ScriptIdleWork : public IdleRecipient {
 public:
  explicit ScriptIdleWork(bool endItself) : endItself_(endItself) {}
  BOOL OnIdle(LONG count) override {
    calls.push_back("script@" + std::to_string(count));
    if (endItself_) {
      // The base destructor removes the running node, which the scheduler frees once this call
      // returns. The object is gone from here on, so the lines below must not touch a member.
      delete this;  // unregisters from inside its own call
      ::PostQuitMessage(0);
    }
    return TRUE;
  }

 private:
  bool endItself_;
};

TEST_F(IdleSchedulerTest, ScriptIdleWorkRunsLastAndMayEndItselfInsideItsCall) {
  CorvelApp app;
  ScriptedHandler first("F", [](int) { return FALSE; });
  // Close to the bottom of the range, yet still ahead of the recipient's own priority, so F runs
  // before the script work.
  IdleNode* node = Add(app, first, IdlePrioritySuspended + 2);
  // Nobody keeps this pointer: the object deletes itself in its first call.
  new ScriptIdleWork(true);
  {
    // Its destructor runs before the loop starts, so the log holds a single "script" entry.
    ScriptIdleWork gone(false);  // registered and removed again, never called
  }
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"F", "script"}));
  EXPECT_EQ(app.RemoveIdleHandler(node), S_OK);
}

TEST(PriorityListTest, InsertionKeepsDescendingPrioritiesAndArrivalOrderAmongEquals) {
  // Carries just the links and priority the list template needs, plus a letter to read the order
  // by.
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    int priority = 0;
    char name = 0;
  };
  // Inserted as a0, b5, c0, d at INT_MIN, e at INT_MAX and f5. The result is e, b, f, a, c, d: f
  // lands behind b and c behind a, because equals keep their order of arrival.
  Node nodes[] = {{nullptr, nullptr, 0, 'a'},       {nullptr, nullptr, 5, 'b'},       {nullptr, nullptr, 0, 'c'},
                  {nullptr, nullptr, INT_MIN, 'd'}, {nullptr, nullptr, INT_MAX, 'e'}, {nullptr, nullptr, 5, 'f'}};
  PriorityList<Node> list;
  for (Node& node : nodes) list.InsertByPriority(&node);
  // Walks the list both ways, so that a wrong prev link or last node shows up as well as a wrong
  // next.
  auto order = [&] {
    std::string forward, backward;
    for (Node* n = list.First(); n; n = n->next) forward += n->name;
    for (Node* n = list.Last(); n; n = n->prev) backward += n->name;
    return forward + "/" + backward;
  };
  EXPECT_EQ(order(), "ebfacd/dcafbe");
  list.Unlink(&nodes[1]);
  // PushFront ignores priorities, so b with 5 now stands before e with INT_MAX.
  list.PushFront(&nodes[1]);
  // Removing the tail must move the last node back to c, which the backward half of the order
  // checks.
  list.Unlink(&nodes[3]);
  EXPECT_EQ(order(), "befac/cafeb");
  EXPECT_EQ(list.PopFront(), &nodes[1]);
  EXPECT_EQ(order(), "efac/cafe");
}

}  // namespace

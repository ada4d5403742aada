/*
 * Exercises the listener and broadcaster pair, above all when registrations or the broadcaster
 * itself disappear in the middle of a broadcast. Recorder listeners write "name:message" into a
 * shared log, so each test compares the exact sequence of calls. Their optional actions run inside
 * ListenToMessage and remove, destroy, nest or throw at that point. The expected order follows
 * from new links going to the front of the broadcaster's list.
 */
#include "foundation/support/listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Source {};
using Msg = const int&;
using TestBroadcaster = Broadcaster<Source*, Msg>;

// Records its calls in a shared log and runs an optional action while called.
class Recorder : public Listener<Source*, Msg> {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  int ListenToMessage(Source*, Msg message) override {
    log_.push_back(name_ + ":" + std::to_string(message));
    // The action may destroy this listener, so nothing of it is read after.
    const int result = answer;
    // The function object is copied first, because an action that destroys this listener also
    // destroys the member it was started from.
    if (auto act = action) act();
    return result;
  }
  std::function<void()> action;
  int answer = 0;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(Listener, CallsEachListenerOnceMostRecentFirst) {
  std::vector<std::string> log;
  TestBroadcaster broadcaster;
  Recorder a("a", log), b("b", log);
  a.ListenTo(&broadcaster);
  b.ListenTo(&broadcaster);
  // ListenTo finds the existing link and returns, so a is neither called twice nor moved ahead of
  // b.
  a.ListenTo(&broadcaster);
  EXPECT_EQ(broadcaster.Broadcast(nullptr, 7), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7"}));
  TestBroadcaster silent;
  EXPECT_EQ(silent.Broadcast(nullptr, 1), 0);
}

TEST(Listener, NonZeroAnswerStopsTheBroadcastAndIsItsResult) {
  std::vector<std::string> log;
  TestBroadcaster broadcaster;
  Recorder a("a", log), b("b", log);
  a.ListenTo(&broadcaster);
  b.ListenTo(&broadcaster);
  // b registered last and is called first, so its 5 ends the loop before a is reached.
  b.answer = 5;
  EXPECT_EQ(broadcaster.Broadcast(nullptr, 1), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1"}));
}

TEST(Listener, ListenerLeavingDuringItsCallDoesNotEndTheBroadcast) {
  std::vector<std::string> log;
  TestBroadcaster broadcaster;
  Recorder last("last", log);
  last.ListenTo(&broadcaster);
  auto leaving = std::make_unique<Recorder>("leaving", log);
  auto stopping = std::make_unique<Recorder>("stopping", log);
  leaving->ListenTo(&broadcaster);
  stopping->ListenTo(&broadcaster);
  // Broadcast moves its next pointer on before it calls a listener, so a listener can free its own
  // link during the call. One action only unregisters; the other destroys the whole object.
  stopping->action = [&] { stopping->StopListeningToAll(); };
  leaving->action = [&] { leaving.reset(); };
  broadcaster.Broadcast(nullptr, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"stopping:1", "leaving:1", "last:1"}));
  log.clear();
  broadcaster.Broadcast(nullptr, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"last:2"}));
}

TEST(Listener, RemovedNextListenerIsSkippedByTheRunningBroadcast) {
  std::vector<std::string> log;
  TestBroadcaster broadcaster;
  Recorder last("last", log);
  last.ListenTo(&broadcaster);
  auto victim = std::make_unique<Recorder>("victim", log);
  victim->ListenTo(&broadcaster);
  Recorder killer("killer", log);
  killer.ListenTo(&broadcaster);
  // While killer runs, the broadcast's next pointer is already at victim's link. The destructor of
  // victim calls RemoveLink, which advances that pointer to last before the link is freed.
  killer.action = [&] { victim.reset(); };
  broadcaster.Broadcast(nullptr, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"killer:1", "last:1"}));
}

TEST(Listener, DestroyingTheBroadcasterEndsEveryBroadcastOnIt) {
  std::vector<std::string> log;
  auto broadcaster = std::make_unique<TestBroadcaster>();
  auto untouched = std::make_unique<Recorder>("untouched", log);
  untouched->ListenTo(broadcaster.get());
  Recorder destroyer("destroyer", log);
  destroyer.ListenTo(broadcaster.get());
  Recorder nester("nester", log);
  nester.ListenTo(broadcaster.get());
  bool inner = false;
  // The flag lets nester start just one inner broadcast, and keeps destroyer idle until that inner
  // one is running.
  nester.action = [&] {
    if (inner) return;
    inner = true;
    broadcaster->Broadcast(nullptr, 2);
  };
  destroyer.action = [&] {
    if (inner) broadcaster.reset();
  };
  // The inner broadcast reaches the destroyer, which ends both broadcasts.
  TestBroadcaster* raw = broadcaster.get();
  // The calls run nester:1, nester:2, destroyer:2. Destroying the broadcaster then cancels both
  // states and clears their next pointers, so neither loop goes on: destroyer never gets message 1
  // and untouched gets nothing.
  raw->Broadcast(nullptr, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"nester:1", "nester:2", "destroyer:2"}));
  // Orphaned links are freed by their listeners without touching the
  // destroyed broadcaster.
  untouched.reset();
}

TEST(Listener, ExceptionFromAListenerStillEndsTheBroadcast) {
  std::vector<std::string> log;
  TestBroadcaster broadcaster;
  Recorder thrower("thrower", log);
  thrower.ListenTo(&broadcaster);
  thrower.action = [] { throw std::runtime_error("listener failed"); };
  EXPECT_THROW(broadcaster.Broadcast(nullptr, 1), std::runtime_error);
  // Without its action thrower answers 0, so the last broadcast runs through normally.
  thrower.action = nullptr;
  // A stale state left on the stack would make this removal write into the
  // dead frame; with the state popped the removal and the next broadcast
  // are clean.
  Recorder other("other", log);
  // Removing a link walks the list of running broadcasts, which is how a leftover state would be
  // reached.
  other.ListenTo(&broadcaster);
  other.StopListeningToAll();
  EXPECT_EQ(broadcaster.Broadcast(nullptr, 2), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"thrower:1", "thrower:2"}));
}

}  // namespace

namespace {

TEST(Listener, StopsListeningToOneBroadcasterOnly) {
  std::vector<std::string> log;
  Source source;
  TestBroadcaster first, second;
  Recorder a("a", log), b("b", log);
  a.ListenTo(&first);
  a.ListenTo(&second);
  b.ListenTo(&first);
  // Leaving while the broadcast walks past it.
  b.action = [&] { b.StopListeningTo(&first); };
  first.Broadcast(&source, 1);
  a.StopListeningTo(&first);
  // The second removal finds no link and must do nothing.
  a.StopListeningTo(&first);
  first.Broadcast(&source, 2);
  second.Broadcast(&source, 3);
  // Message 2 reaches nobody, as b left during the first broadcast and a after it. The link from a
  // to second is separate and still delivers 3.
  EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1", "a:3"}));
}

}  // namespace

#include "script/runtime/js_watchdog.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/base/threads/msgqueue.h"
#include "platform/base/threads/thread.h"
#include "script/runtime/script_messages.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;

class WatchdogTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    doc = NewDocument();
    // Each call moves the program's clock on by a second.
    DefineNative(doc, "tick", [](JSContext*, unsigned argc, JS::Value* vp) {
      pl::VirtualClock::AdvanceTime(1000);
      JS::CallArgsFromVp(argc, vp).rval().setUndefined();
      return true;
    });
  }
  pl::VirtualClock clock;
  script_test::TestDocument* doc = nullptr;
};

TEST_F(WatchdogTest, ScriptWithinTheBudgetIsNotAsked) {
  CString result;
  EXPECT_EQ(Evaluate(doc, u"for (var i = 0; i < 9; i++) tick(); i", &result), 0);
  EXPECT_EQ(result, u"9");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(WatchdogTest, RunawayLoopIsAskedAboutAndStoppedWhenTheAnswerIsNo) {
  host.answers = {IDYES, IDNO};
  // The script's own try block must not catch the stop.
  EXPECT_EQ(
      Evaluate(doc, u"var n = 0;\ntry { while (true) { tick(); n++; } } catch (e) {}\nn = -1;", nullptr, u"runaway.js"),
      1);
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0], FormatScriptMessage(kMsgRunawayScript, "runaway.js"));
  EXPECT_EQ(host.messages[1], host.messages[0]) << "Yes gives the script another budget";
  EXPECT_NE(host.messages[2].Find(FormatScriptMessage(kMsgScriptStopped)), -1);
  EXPECT_EQ(EvaluateToText(doc, u"n >= 20"), u"true") << "asked after 10 s, again after 10 more";
}

TEST_F(WatchdogTest, BudgetIsProgramTimeNotWallTime) {
  // A quarter second of real time while the program's clock stands still.
  EXPECT_EQ(Evaluate(doc, u"var t = Date.now(); while (Date.now() - t < 250) {}"), 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(WatchdogTest, TimeANativeSpendsWaitingForMessagesIsNotTheScripts) {
  // A dialog the user takes twenty seconds over: the message loop waits
  // while the program's clock moves on.
  DefineNative(doc, "askUser", [](JSContext*, unsigned argc, JS::Value* vp) {
    const DWORD self = GetCurrentThreadId();
    std::thread user([self] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pl::VirtualClock::AdvanceTime(20'000);
      PostThreadMessage(self, WM_NULL, 0, 0);
    });
    MSG msg{};
    GetMessage(&msg, nullptr, 0, 0);
    user.join();
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
  });
  EXPECT_EQ(Evaluate(doc, u"askUser(); for (var i = 0; i < 8; i++) tick(); i"), 0);
  EXPECT_TRUE(host.messages.empty()) << "28 s passed, 8 of them the script's";

  host.answers = {IDNO};
  EXPECT_EQ(Evaluate(doc, u"askUser(); while (true) tick();"), 1);
  EXPECT_FALSE(host.messages.empty()) << "a loop after the wait is still asked about";
}

// A native waiting twenty seconds on a slow server, or a script waiting for
// a processor on a busy machine: the program's clock moves on, the script's
// thread gets no processor time.
TEST_F(WatchdogTest, TimeTheScriptsThreadHasNoProcessorIsNotTheScripts) {
  static std::int64_t withheld;
  withheld = 0;
  struct ProcessorClock {
    ProcessorClock() {
      SetScriptProcessorClock([] { return static_cast<std::int64_t>(pl::Clock::TickMilliseconds()) - withheld; });
    }
    ~ProcessorClock() { SetScriptProcessorClock(nullptr); }
  } processor;
  DefineNative(doc, "slowServer", [](JSContext*, unsigned argc, JS::Value* vp) {
    pl::VirtualClock::AdvanceTime(20'000);
    withheld += 20'000;
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
  });
  EXPECT_EQ(Evaluate(doc, u"slowServer(); for (var i = 0; i < 8; i++) tick(); i"), 0);
  EXPECT_TRUE(host.messages.empty()) << "28 s passed, 8 of them with the processor";

  host.answers = {IDNO};
  EXPECT_EQ(Evaluate(doc, u"slowServer(); while (true) tick();"), 1);
  EXPECT_FALSE(host.messages.empty()) << "a loop after the wait is still asked about";
}

TEST_F(WatchdogTest, EveryEvaluationStartsWithAFullBudget) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Evaluate(doc, u"for (var i = 0; i < 8; i++) tick();"), 0);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace

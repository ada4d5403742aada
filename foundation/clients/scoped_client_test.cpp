/*
 * Checks that a slot hands out the newest client whose scope is still open, and the caller's
 * fallback when it holds none. The fixture is built anew for each test: the fallback answers 0 and
 * the three clients answer 1, 2 and 3, so the number from Asked() tells which object served the
 * call.
 */
#include "foundation/clients/scoped_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class GreetingClient {
 public:
  virtual ~GreetingClient() = default;
  virtual int Greeting() { return 0; }
};

class Answering : public GreetingClient {
 public:
  explicit Answering(int answer) : answer_(answer) {}
  int Greeting() override { return answer_; }

 private:
  int answer_;
};

class ScopedClientTest : public testing::Test {
 protected:
  int Asked() { return slot_.Get(fallback_).Greeting(); }

  ClientSlot<GreetingClient> slot_;
  GreetingClient fallback_;
  Answering one_{1};
  Answering two_{2};
  Answering three_{3};
};

TEST_F(ScopedClientTest, TheDefaultAnswersUntilAClientIsInstalled) {
  EXPECT_EQ(slot_.Installed(), nullptr);
  EXPECT_EQ(Asked(), 0);
  {
    ScopedClient<GreetingClient> install(slot_, &one_);
    EXPECT_EQ(slot_.Installed(), &one_);
    EXPECT_EQ(Asked(), 1);
  }
  EXPECT_EQ(slot_.Installed(), nullptr);
  EXPECT_EQ(Asked(), 0);
}

TEST_F(ScopedClientTest, NestedInstallsGiveTheSlotBackInReverse) {
  ScopedClient<GreetingClient> first(slot_, &one_);
  {
    ScopedClient<GreetingClient> second(slot_, &two_);
    {
      ScopedClient<GreetingClient> third(slot_, &three_);
      EXPECT_EQ(Asked(), 3);
    }
    EXPECT_EQ(Asked(), 2);
  }
  EXPECT_EQ(Asked(), 1);
}

TEST_F(ScopedClientTest, AnInstallOfNullLetsTheDefaultAnswerForItsScope) {
  ScopedClient<GreetingClient> first(slot_, &one_);
  {
    // The null install hides one_ instead of being ignored, so the fallback's 0 comes back rather
    // than 1.
    ScopedClient<GreetingClient> none(slot_, nullptr);
    EXPECT_EQ(Asked(), 0);
  }
  EXPECT_EQ(Asked(), 1);
}

TEST_F(ScopedClientTest, AScopeEndingOutOfOrderLeavesTheNewerInstallAnswering) {
  struct Case {
    const char* ends;
    int endsFirst;  // index of the install whose scope ends first
    int answerAfter;
  };
  for (const Case& c : {Case{"oldest", 0, 3}, Case{"middle", 1, 3}, Case{"newest", 2, 2}}) {
    // The optionals let a scope end out of order, which nested blocks cannot do.
    std::optional<ScopedClient<GreetingClient>> installs[3];
    installs[0].emplace(slot_, &one_);
    installs[1].emplace(slot_, &two_);
    installs[2].emplace(slot_, &three_);
    installs[c.endsFirst].reset();
    EXPECT_EQ(Asked(), c.answerAfter) << "the " << c.ends << " install ended first";
    // Resetting the optional that already ended does nothing, so the same three lines serve each
    // case.
    installs[2].reset();
    installs[1].reset();
    installs[0].reset();
    EXPECT_EQ(slot_.Installed(), nullptr) << "the " << c.ends << " install ended first";
  }
}

TEST_F(ScopedClientTest, InstallsHeldInDeclarationOrderEndInReverse) {
  // Members are built in declaration order and destroyed in reverse, so second, which holds two_,
  // ends before first.
  struct ProgramInstalls {
    ProgramInstalls(ClientSlot<GreetingClient>& slot, GreetingClient& a, GreetingClient& b)
        : first(slot, &a), second(slot, &b) {}
    ScopedClient<GreetingClient> first;
    ScopedClient<GreetingClient> second;
  };
  auto program = std::make_unique<ProgramInstalls>(slot_, one_, two_);
  EXPECT_EQ(Asked(), 2);
  program.reset();
  EXPECT_EQ(slot_.Installed(), nullptr);
}

}  // namespace

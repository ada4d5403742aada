/*
 * Runs page events through a FileStateManager and checks what it returns, what it throws and what
 * its listeners hear. The fixture's handlers log each check and effect, and their answers can be
 * set, so the log shows both the order of the steps and where an event stopped. ProcessEvent
 * answers 1 for success and 0 for failure, while a list member answers 0 to let the event go on.
 * The recorded effects leave the page's state alone, so one draft page can serve several events in
 * a row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteManager/states/page_conditions.h"
#include "SiteManager/states/state_machine_test_fixture.h"

namespace {

// An extension's effect or condition: logs its name and answers as told.
class NamedMember : public PageEventListener {
 public:
  // The log is held by reference, so members can share the handlers' log and their entries
  // interleave with the checks and effects in the order they ran.
  NamedMember(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  int ListenToMessage(FileStateManager*, FileStateManager::Event) override {
    log_.push_back(name_);
    return answer;
  }
  // Read at each call, so a test can change it while the member is registered; any value but 0
  // stops the list.
  int answer = 0;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST(PageStateTables, NamesAreLookedUpExactlyInTableOrder) {
  struct Case {
    const char16_t* name;
    int event;
    int expected;
  };
  const Case cases[] = {
      {u"create", kEventCreate, -1},
      {u"edit", kEventEdit, kStateDraft},
      {u"editWIP", kEventEditWIP, kStateDraft},
      {u"publish", kEventPublish, kStateUnmodified},
      {u"saveandpublish", kEventSaveAndPublish, kStateDraft},
      {u"send", kEventSend, kStateUnmodified},
      {u"revert", kEventRevert, kStateUnmodified},
      {u"close", kEventClose, kStateUnmodified},
      {u"delete", kEventDelete, kStateNotInSite},
      {u"Publish", -1, -1},
      {u"", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindEventByName(CString(c.name)), c.event) << pl::ToUtf8(c.name);
    EXPECT_EQ(GetExpectedState(c.event), c.expected) << pl::ToUtf8(c.name);
    // The rows with -1 are skipped because GetEventName returns null for them, and a string view
    // must not be built from null.
    if (c.event >= 0) {
      // Both sides become views so that the characters are compared and not the pointers.
      EXPECT_EQ(std::u16string_view(GetEventName(c.event)), std::u16string_view(c.name));
    }
  }
  EXPECT_EQ(GetEventName(9), nullptr);
  EXPECT_EQ(FindStateByName(CString(u"unmodifiedWIP")), kStateUnmodifiedWIP);
  EXPECT_EQ(FindStateByName(CString(u"unresolved")), kStateUnresolved);
  EXPECT_EQ(FindStateByName(CString(u"Draft")), -1);
  EXPECT_EQ(std::u16string_view(GetStateName(kStateNotInSite)), u"notInSite");
  EXPECT_EQ(GetStateName(6), nullptr);
}

using PageStateMachine = StateMachineTest;

TEST_F(PageStateMachine, AnEventOutOfRangeDoesNothing) {
  FileStateManager manager(Page("a.htm", kStateDraft));
  StateChangeLog states;
  // The last event is 8, so 9 is the first value past the end. Unlike a refused state, an unknown
  // event does not throw.
  for (int event : {9, 10, -1}) EXPECT_EQ(manager.ProcessEvent(event), 0);
  EXPECT_TRUE(states.messages.empty());
  EXPECT_TRUE(handlers_.log.empty());
  // The 99 is a marker: finding it unchanged afterwards shows that nothing was copied into the
  // caller's exception.
  FSMException failure(99, CString());
  EXPECT_EQ(manager.PrecheckConditions(9, &failure), 0);
  EXPECT_EQ(failure.code, 99);
}

TEST_F(PageStateMachine, EventsRunOnlyFromTheStatesTheyAllow) {
  struct Case {
    int state;
    int event;
    bool allowed;
  };
  const Case cases[] = {
      {kStateUnmodified, kEventEdit, true},
      {kStateUnmodifiedWIP, kEventEdit, false},
      {kStateDraft, kEventEdit, false},
      {kStateUnmodifiedWIP, kEventEditWIP, true},
      {kStateUnmodified, kEventEditWIP, true},
      {kStateDraft, kEventEditWIP, false},
      {kStateDraft, kEventPublish, true},
      {kStateNew, kEventPublish, true},
      {kStateUnmodifiedWIP, kEventPublish, true},
      {kStateUnmodified, kEventPublish, false},
      {kStateNew, kEventSend, true},
      {kStateUnmodifiedWIP, kEventSend, false},
      {kStateUnmodified, kEventSend, false},
      {kStateDraft, kEventRevert, true},
      {kStateNew, kEventDelete, true},
      {kStateUnmodified, kEventClose, false},
      {kStateDraft, kEventSaveAndPublish, true},
      {kStateUnmodified, kEventCreate, true},
      {kStateDraft, kEventCreate, true},
      {kStateNotInSite, kEventCreate, true},
      {kStateNotInSite, kEventEdit, false},
  };
  // Each case gets its own page name, so the draft, lock and note written for one case cannot
  // decide the state seen in the next.
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "p" + std::to_string(n++) + ".htm";
    // A page that is not in the site needs an address outside it, since Page() puts the file on
    // the site's server.
    const CString address =
        c.state == kStateNotInSite ? CString(u"http://elsewhere.test/" + pl::FromUtf8(name)) : Page(name, c.state);
    FileStateManager manager(address);
    const std::string what = name + " state " + std::to_string(c.state) + " event " + std::to_string(c.event);
    // Confirms the starting state first; otherwise a wrong set-up would look like a wrong rule.
    ASSERT_EQ(manager.GetState(true), c.state) << what;
    handlers_.log.clear();
    if (c.allowed) {
      EXPECT_EQ(manager.ProcessEvent(c.event), 1) << what;
      // Only the last entry is compared, because create, edit, publish and send log their check
      // before the effect.
      EXPECT_EQ(handlers_.log.back(), std::string("effect ") + pl::ToUtf8(GetEventName(c.event))) << what;
    } else {
      // Caught by hand, not with EXPECT_THROW, so that the exception's fields can be examined.
      try {
        manager.ProcessEvent(c.event);
        ADD_FAILURE() << what << " ran";
      } catch (const FSMException& refusal) {
        EXPECT_EQ(refusal.code, kFSMNotAllowed) << what;
        EXPECT_EQ(refusal.url, address) << what;
        EXPECT_TRUE(refusal.message.IsEmpty()) << what;
      }
      EXPECT_TRUE(handlers_.log.empty()) << what << ": the refusal comes before the check";
      FSMException handed(99, CString());
      // PrecheckConditions meets the same refusal but answers 0 instead of throwing, and copies
      // the failure out: the 99 is replaced by kFSMNotAllowed.
      EXPECT_EQ(manager.PrecheckConditions(c.event, &handed), 0) << what;
      EXPECT_EQ(handed.code, kFSMNotAllowed) << what;
    }
  }
}

TEST_F(PageStateMachine, TheBuiltInChecksAreThoseOfCreateEditPublishAndSend) {
  const CString draft = Page("d.htm", kStateDraft);
  const CString live = Page("u.htm", kStateUnmodified);
  struct Case {
    CString address;
    int event;
    bool checked;
  };
  // Each address is in a state its event allows; otherwise the state test would throw before
  // showing whether a check is called.
  const Case cases[] = {
      {live, kEventCreate, true},   {live, kEventEdit, true},     {draft, kEventPublish, true},
      {draft, kEventSend, true},    {live, kEventEditWIP, false}, {draft, kEventRevert, false},
      {draft, kEventDelete, false}, {draft, kEventClose, false},  {draft, kEventSaveAndPublish, false}};
  for (const Case& c : cases) {
    FileStateManager manager(c.address);
    handlers_.log.clear();
    // With every check failing, the events that have one answer 0 twice and log the check twice,
    // once for the pre-check and once for the event. The others never call it, so both calls
    // answer 1 and the log holds just the effect.
    handlers_.checkAnswer = 2;
    EXPECT_EQ(manager.PrecheckConditions(c.event, nullptr), c.checked ? 0 : 1) << c.event;
    EXPECT_EQ(manager.ProcessEvent(c.event), c.checked ? 0 : 1) << c.event;
    const std::string check = std::string("check ") + pl::ToUtf8(GetEventName(c.event));
    const std::vector<std::string> expected =
        c.checked ? std::vector<std::string>{check, check}
                  : std::vector<std::string>{std::string("effect ") + pl::ToUtf8(GetEventName(c.event))};
    EXPECT_EQ(handlers_.log, expected) << c.event;
  }
}

TEST_F(PageStateMachine, TellsStateListenersBeforeAndAfterASuccessfulEvent) {
  const CString address = Page("a.htm", kStateDraft);
  FileStateManager manager(address);
  StateChangeLog states;
  ASSERT_EQ(manager.ProcessEvent(kEventPublish), 1);
  ASSERT_EQ(states.messages.size(), 2u);
  const auto& first = states.messages[0];
  EXPECT_EQ(first.expectedState, kStateUnmodified);
  EXPECT_EQ(first.oldState, kStateDraft);
  EXPECT_EQ(first.event, kEventPublish);
  EXPECT_TRUE(first.starting);
  // The message carries an address only when one was set during the event, as the next test shows;
  // here both are empty.
  EXPECT_TRUE(first.url.IsEmpty());
  EXPECT_FALSE(states.messages[1].starting);
  EXPECT_TRUE(states.messages[1].url.IsEmpty());

  states.messages.clear();
  // A non-zero effect turns the event into a failure: ProcessEvent answers 0, the second message
  // is not sent, and the manager must still stop being busy.
  handlers_.effectAnswer = 2;
  EXPECT_EQ(manager.ProcessEvent(kEventPublish), 0);
  ASSERT_EQ(states.messages.size(), 1u) << "a failing effect sends only the starting message";
  EXPECT_TRUE(states.messages[0].starting);
  EXPECT_FALSE(manager.IsBusy());
}

TEST_F(PageStateMachine, AnAddressSetDuringAnEventWaitsForItsOutcome) {
  const CString page = Page("a.htm", kStateDraft);
  // Also a draft, because the later close events run from this address and need that state.
  const CString moved = Page("b.htm", kStateDraft);
  FileStateManager manager(page);
  StateChangeLog states;
  FileChangeLog files;
  states.onMessage = [&](FileStateManager& m, const FileStateManager::StateChangeMessage& message) {
    // Set only on the starting message, while the event is still under way, so the manager has to
    // hold the address until the effect has answered.
    if (message.starting) m.SetURL(moved);
  };
  ASSERT_EQ(manager.ProcessEvent(kEventClose), 1);
  ASSERT_EQ(states.messages.size(), 2u);
  EXPECT_EQ(states.messages[1].url, moved) << "the second message names the address to come";
  EXPECT_EQ(manager.GetURL(true, true), moved);
  const std::string movedText = pl::ToUtf8(moved);
  EXPECT_EQ(files.entries,
            (std::vector<std::string>{"0 before " + movedText, "3 after " + movedText, "0 after " + movedText}))
      << "the move starts a check of the new address";

  // The manager is now at the moved address. This time the listener asks to go back to the first
  // page, but the effect fails, so the address must not change.
  states.messages.clear();
  files.entries.clear();
  states.onMessage = [&](FileStateManager& m, const FileStateManager::StateChangeMessage& message) {
    if (message.starting) m.SetURL(page);
  };
  handlers_.effectAnswer = 2;
  EXPECT_EQ(manager.ProcessEvent(kEventClose), 0);
  EXPECT_EQ(manager.GetURL(true, true), moved) << "dropped after a failure";
  EXPECT_TRUE(files.entries.empty());
  handlers_.effectAnswer = 0;
  // The listener is removed so that the next event asks for no move itself. If the failed event's
  // address were still held, this success would apply it.
  states.onMessage = nullptr;
  ASSERT_EQ(manager.ProcessEvent(kEventClose), 1);
  EXPECT_EQ(manager.GetURL(true, true), moved) << "and not applied by a later event";
}

TEST_F(PageStateMachine, ExtensionMembersRunNewestFirstBeforeTheBuiltInOne) {
  const CString address = Page("a.htm", kStateDraft);
  FileStateManager manager(address);
  // The lists outlive the test, but these members are local and detach themselves when they are
  // destroyed.
  NamedMember a(handlers_.log, "A"), b(handlers_.log, "B"), veto(handlers_.log, "veto");
  RegisterEffect(&a, kEventPublish);
  RegisterEffect(&b, kEventPublish);
  // A repeated registration must not add a second entry: B appears once in the log below.
  RegisterEffect(&b, kEventPublish);
  // Event 9 has no list, so this call does nothing.
  RegisterEffect(&a, 9);
  EXPECT_EQ(manager.ProcessEvent(kEventPublish), 1);
  EXPECT_EQ(handlers_.log, (std::vector<std::string>{"check publish", "B", "A", "effect publish"}));

  handlers_.log.clear();
  // B runs before A and the built-in effect, so its answer of 2 keeps both from running. The check
  // is still logged because the pre-conditions come before the effects.
  b.answer = 2;
  EXPECT_EQ(manager.ProcessEvent(kEventPublish), 0);
  EXPECT_EQ(handlers_.log, (std::vector<std::string>{"check publish", "B"}));

  handlers_.log.clear();
  UnregisterListener(&b, kEventSend);  // from every list, whichever event is named
  RegisterCondition(&veto, true, kEventPublish);
  veto.answer = 1;
  EXPECT_EQ(manager.ProcessEvent(kEventPublish), 0);
  EXPECT_EQ(handlers_.log, (std::vector<std::string>{"veto"})) << "a veto comes before the built-in check";
  EXPECT_EQ(manager.PrecheckConditions(kEventPublish, nullptr), 0);

  handlers_.log.clear();
  UnregisterListener(&veto, kEventPublish);
  // Moves the veto to the post-conditions. The final log has no effect entry, neither A nor the
  // built-in one, so post-conditions are asked before the effects run.
  RegisterCondition(&veto, false, kEventPublish);
  EXPECT_EQ(manager.PrecheckConditions(kEventPublish, nullptr), 1) << "post-conditions are not pre-checked";
  EXPECT_EQ(manager.ProcessEvent(kEventPublish), 0);
  // The first check comes from PrecheckConditions, the second from ProcessEvent.
  EXPECT_EQ(handlers_.log, (std::vector<std::string>{"check publish", "check publish", "veto"}));
}

TEST_F(PageStateMachine, WithoutHandlersNoEffectSucceeds) {
  const CString address = Page("a.htm", kStateDraft);
  FileStateManager manager(address);
  // Null selects the idle handlers, whose check answers 0 and whose effect answers 2. That is why
  // the pre-check passes and the event still fails.
  PageStateHandlers* mine = SetPageStateHandlers(nullptr);
  EXPECT_EQ(manager.PrecheckConditions(kEventPublish, nullptr), 1);
  EXPECT_EQ(manager.ProcessEvent(kEventPublish), 0);
  SetPageStateHandlers(mine);
}

TEST_F(PageStateMachine, ConditionFailuresPassOrAreCaughtAsAsked) {
  const CString address = Page("a.htm", kStateDraft);
  FileStateManager manager(address);
  handlers_.checkAnswer = 0;
  class Throwing : public PageEventListener {
   public:
    int ListenToMessage(FileStateManager*, FileStateManager::Event) override {
      throw CZSiteManagerException(CString(u"down"), kSMOpQuery, kSMNoConnection, kLocationLive, CString(), CString(),
                                   0);
    }
  } throwing;
  RegisterCondition(&throwing, true, kEventSend);
  // The marker 42 must survive: PrecheckConditions swallows this kind of exception and answers 0,
  // but only an FSMException is copied out.
  FSMException untouched(42, CString());
  EXPECT_EQ(manager.PrecheckConditions(kEventSend, &untouched), 0);
  EXPECT_EQ(untouched.code, 42) << "a site-manager failure copies nothing";
  EXPECT_THROW(manager.CheckConditions(kEventSend, true, nullptr, true), CZSiteManagerException);
  // ProcessEvent lets the same exception through to its caller.
  EXPECT_THROW(manager.ProcessEvent(kEventSend), CZSiteManagerException);
  // The throwing member is newer than the built-in one, so the exception leaves the list before
  // the check is reached.
  EXPECT_TRUE(handlers_.log.empty());
}

}  // namespace

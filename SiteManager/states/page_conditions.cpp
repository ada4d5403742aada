/*
 * Keeps, for each of the nine page events, one list of pre-conditions, one of post-conditions and
 * one of effects, and fills each with its built-in member. A list is a broadcaster, so running it
 * ends up in a member's ListenToMessage. The built-in members test the page's state and then pass
 * the call on to whichever PageStateHandlers object is installed. The built-in members must be
 * registered before any extension's, because their place at the end of a list comes only from
 * being the oldest.
 */
#include "SiteManager/states/page_conditions.h"

#include <array>

#include "SiteManager/states/file_states.h"
#include "SiteManager/states/page_state_handlers.h"
#include "SiteManager/states/page_state_tables.h"

namespace {

struct EventLists {
  std::array<PageEventList, kPageEventCount> pre;
  std::array<PageEventList, kPageEventCount> post;
  std::array<PageEventList, kPageEventCount> effects;
};

EventLists& Lists() {
  static EventLists lists;
  return lists;
}

int NoCheck(FileStateManager&, int) { return 0; }
// The handlers are looked up on each call, not at registration, so handlers installed or swapped
// later take effect at once.
int BuiltInCheck(FileStateManager& manager, int event) { return GetPageStateHandlers().Check(manager, event); }
int BuiltInEffect(FileStateManager& manager, int event) { return GetPageStateHandlers().Effect(manager, event); }

struct BuiltIn {
  int requiredState;
  PageEventHandler check;
};

// By event value: the state the event needs and its check.
constexpr BuiltIn kBuiltIns[kPageEventCount] = {
    {-1, BuiltInCheck},                // create: no state test
    {kStateUnmodified, BuiltInCheck},  // edit
    {kStateUnmodifiedWIP, NoCheck},    // editWIP, also from unmodified
    {kStateDraft, BuiltInCheck},       // publish, also from new and unmodifiedWIP
    {kStateDraft, BuiltInCheck},       // send, also from new
    {kStateDraft, NoCheck},            // revert, also from new
    {kStateDraft, NoCheck},            // delete, also from new
    {kStateDraft, NoCheck},            // saveandpublish, also from new
    {kStateDraft, NoCheck},            // close, also from new
};

// Says whether an event whose table row needs `required` may run from `state`. An exact match
// passes; the other clauses are the extra states. For example, send needs draft: from new the last
// clause admits it, but from unmodifiedWIP it is refused, because the third clause admits that
// state for publish only.
bool StateAllows(int required, int state, int event) {
  return state == required ||
         (required == kStateUnmodifiedWIP && state == kStateUnmodified && event == kEventEditWIP) ||
         (required == kStateDraft && state == kStateUnmodifiedWIP && event == kEventPublish) ||
         (required == kStateDraft && state == kStateNew);
}

bool IsEvent(int event) { return event >= 0 && event < kPageEventCount; }

}  // namespace

int Prechecker::ListenToMessage(FileStateManager* manager, FileStateManager::Event event) {
  const int state = manager->GetState(true);
  // A state that is not allowed throws before the check is called, so a check can rely on the page
  // being in a permitted state.
  if (event != kEventCreate && !StateAllows(requiredState, state, event)) {
    throw FSMException(kFSMNotAllowed, manager->GetURL(false, true));
  }
  return check(*manager, event);
}

int Postchecker::ListenToMessage(FileStateManager* manager, FileStateManager::Event event) {
  return second(*manager, event);
}

int EffectsRunner::ListenToMessage(FileStateManager* manager, FileStateManager::Event event) {
  return effect(*manager, event);
}

ListenerCleanUp::~ListenerCleanUp() {
  for (PageEventListener* member : members) delete member;
}

void RegisterBuiltInConditionsAndEffects() {
  // The lists are made first so that they outlive the members, which
  // detach themselves from them when the clean-up deletes them at exit.
  EventLists& lists = Lists();
  static ListenerCleanUp cleanUpConditions;
  static ListenerCleanUp cleanUpEffects;
  // The event value is the index into kBuiltIns and into the three arrays, so the table rows must
  // stay in the order of the PageEvent values.
  for (int event = 0; event < kPageEventCount; ++event) {
    auto* pre = new Prechecker(kBuiltIns[event].requiredState, kBuiltIns[event].check);
    auto* post = new Postchecker(kBuiltIns[event].check, NoCheck);
    auto* effect = new EffectsRunner(BuiltInEffect);
    cleanUpConditions.members.push_back(pre);
    cleanUpConditions.members.push_back(post);
    cleanUpEffects.members.push_back(effect);
    pre->ListenTo(&lists.pre[event]);
    post->ListenTo(&lists.post[event]);
    effect->ListenTo(&lists.effects[event]);
  }
}

// An event outside the range makes at() throw std::out_of_range; a negative one becomes a huge
// index and throws too. The Register functions test IsEvent first and so ignore such an event
// quietly.
PageEventList& PreConditions(int event) { return Lists().pre.at(event); }

PageEventList& PostConditions(int event) { return Lists().post.at(event); }

PageEventList& Effects(int event) { return Lists().effects.at(event); }

void RegisterCondition(PageEventListener* listener, bool isPre, int event) {
  if (IsEvent(event)) listener->ListenTo(isPre ? &PreConditions(event) : &PostConditions(event));
}

void RegisterEffect(PageEventListener* listener, int event) {
  if (IsEvent(event)) listener->ListenTo(&Effects(event));
}

void UnregisterListener(PageEventListener* listener, int event) {
  if (IsEvent(event)) listener->StopListeningToAll();
}

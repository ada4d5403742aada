// The three lists that decide and carry out each page-state event: its
// pre-conditions, its post-conditions and its effects. Each list starts
// with one built-in member that encodes the states the event is allowed in
// and calls the event's check or effect; extensions add members that veto
// the event or do extra work. A list runs newest member first and stops at
// the first member that answers non-zero, which becomes its answer, so an
// added member runs before the built-in one.
#pragma once

#include <vector>

#include "SiteManager/states/file_state_manager.h"

using PageEventListener = Listener<FileStateManager*, FileStateManager::Event>;
using PageEventList = Broadcaster<FileStateManager*, FileStateManager::Event>;
using PageEventHandler = int (*)(FileStateManager& manager, int event);

// The built-in pre-condition: the state test (not for create), then check.
class Prechecker : public PageEventListener {
 public:
  Prechecker(int requiredState, PageEventHandler check) : requiredState(requiredState), check(check) {}
  int ListenToMessage(FileStateManager* manager, FileStateManager::Event event) override;

  int requiredState;
  PageEventHandler check;
};

// The built-in post-condition: it keeps the event's check but calls only
// its second function, which passes for every event.
class Postchecker : public PageEventListener {
 public:
  Postchecker(PageEventHandler check, PageEventHandler second) : check(check), second(second) {}
  int ListenToMessage(FileStateManager* manager, FileStateManager::Event event) override;

  PageEventHandler check;
  PageEventHandler second;
};

class EffectsRunner : public PageEventListener {
 public:
  explicit EffectsRunner(PageEventHandler effect) : effect(effect) {}
  int ListenToMessage(FileStateManager* manager, FileStateManager::Event event) override;

  PageEventHandler effect;
};

// Owns built-in members and deletes them, in order, at exit.
class ListenerCleanUp {
 public:
  ListenerCleanUp() = default;
  ListenerCleanUp(const ListenerCleanUp&) = delete;
  ListenerCleanUp& operator=(const ListenerCleanUp&) = delete;
  virtual ~ListenerCleanUp();
  std::vector<PageEventListener*> members;
};

// Once: the built-in member of each of the 27 lists.
void RegisterBuiltInConditionsAndEffects();
// The event's lists; event 0 to 8.
PageEventList& PreConditions(int event);
PageEventList& PostConditions(int event);
PageEventList& Effects(int event);

// Nothing happens for an event outside 0 to 8. A listener is on a list at
// most once.
void RegisterCondition(PageEventListener* listener, bool isPre, int event);
void RegisterEffect(PageEventListener* listener, int event);
// Detaches the listener from every list it is on; the caller deletes it.
void UnregisterListener(PageEventListener* listener, int event);

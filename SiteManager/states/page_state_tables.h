// The names of the page states and of the workflow events as scripts pass
// them, and the state each event is expected to leave a page in. Names are
// compared exactly: "Publish" is no event.
#pragma once

#include "platform/base/strings/cstring.h"

enum PageEvent : int {
  kEventCreate = 0,
  kEventEdit = 1,
  kEventEditWIP = 2,
  kEventPublish = 3,
  kEventSend = 4,
  kEventRevert = 5,
  kEventDelete = 6,
  kEventSaveAndPublish = 7,
  kEventClose = 8,
};
inline constexpr int kPageEventCount = 9;

// -1 for a name not in the table.
int FindStateByName(const CString& name);
int FindEventByName(const CString& name);
// Null for a value not in the table.
const char16_t* GetStateName(int state);
const char16_t* GetEventName(int event);
// -1 for create (and for no event).
int GetExpectedState(int event);

/*
 * Maps page states and workflow events between their numbers and their script names, and gives the
 * state expected after an event. Both tables are constant and are searched from the front by two
 * shared templates, one by name and one by value.
 */
#include "SiteManager/states/page_state_tables.h"

#include <string_view>

#include "SiteManager/states/file_states.h"

namespace {

struct NamedValue {
  int value;
  std::u16string_view name;
};

constexpr NamedValue kStates[] = {
    {kStateNotInSite, u"notInSite"},   {kStateUnresolved, u"unresolved"},       {kStateNew, u"new"},
    {kStateUnmodified, u"unmodified"}, {kStateUnmodifiedWIP, u"unmodifiedWIP"}, {kStateDraft, u"draft"}};

struct EventEntry {
  int value;
  std::u16string_view name;
  int expectedState;
};

// Lookups by name walk this order, which is not the order of the values.
constexpr EventEntry kEvents[] = {
    {kEventCreate, u"create", -1},
    {kEventEdit, u"edit", kStateDraft},
    {kEventEditWIP, u"editWIP", kStateDraft},
    {kEventPublish, u"publish", kStateUnmodified},
    {kEventSaveAndPublish, u"saveandpublish", kStateDraft},
    {kEventSend, u"send", kStateUnmodified},
    {kEventRevert, u"revert", kStateUnmodified},
    {kEventClose, u"close", kStateUnmodified},
    {kEventDelete, u"delete", kStateNotInSite},
};

template <typename Entry, size_t N>
int FindByName(const Entry (&table)[N], const CString& name) {
  for (const Entry& entry : table) {
    // Views are compared by length and content, so case counts and an empty name matches no row.
    if (entry.name == name.View()) return entry.value;
  }
  return -1;
}

template <typename Entry, size_t N>
const Entry* FindByValue(const Entry (&table)[N], int value) {
  for (const Entry& entry : table) {
    if (entry.value == value) return &entry;
  }
  return nullptr;
}

}  // namespace

int FindStateByName(const CString& name) { return FindByName(kStates, name); }

int FindEventByName(const CString& name) { return FindByName(kEvents, name); }

const char16_t* GetStateName(int state) {
  const NamedValue* entry = FindByValue(kStates, state);
  // data() is a terminated string only because each view covers a whole literal; a view of part of
  // a string would break callers.
  return entry ? entry->name.data() : nullptr;
}

const char16_t* GetEventName(int event) {
  const EventEntry* entry = FindByValue(kEvents, event);
  return entry ? entry->name.data() : nullptr;
}

int GetExpectedState(int event) {
  const EventEntry* entry = FindByValue(kEvents, event);
  return entry ? entry->expectedState : -1;
}

/*
 * Maps the workspace's states and events to their script names through two constant tables, both
 * searched row by row. A name no row holds yields the table's invalid value, a state number
 * without a row yields null.
 */
#include "workflow/workspace/workspace_names.h"

#include <span>

namespace {

struct Named {
  int value;
  const char16_t* name;
};

constexpr Named kStates[] = {{0, u"browse"}, {1, u"edit"}, {2, u"InBox"}, {kInvalidWorkspaceState, u"INVALIDSTATE"}};

constexpr Named kEvents[] = {
    {0, u"create"},      {1, u"edit"},           {2, u"publish"},
    {5, u"revert"},      {6, u"close"},          {7, u"delete"},
    {9, u"finishLater"}, {3, u"saveandpublish"}, {4, u"saveasandpublish"},
    {10, u"openDraft"},  {11, u"emailReview"},   {14, u"browserPreview"},
    {15, u"publishAs"},  {16, u"removePage"},    {17, u"send"},
    {18, u"editWIP"},    {19, u"publishWIP"},    {20, u"sendWIP"},
    {21, u"cancelWIP"},  {22, u"takebackWIP"},   {kInvalidWorkspaceEvent, u"INVALIDEVENT"},
};

// The first equal row wins, so row order is free. "INVALIDEVENT" has its own row and yields 23,
// just as an unknown name does; callers cannot tell the two apart.
int ValueOf(std::span<const Named> table, const CString& name, int none) {
  for (const Named& entry : table)
    if (name == entry.name) return entry.value;
  return none;
}

}  // namespace

int GetWorkspaceStateByName(const CString& name) { return ValueOf(kStates, name, kInvalidWorkspaceState); }

const char16_t* GetWorkspaceStateName(int state) {
  for (const Named& entry : kStates)
    if (entry.value == state) return entry.name;
  return nullptr;
}

int GetWorkspaceEventByName(const CString& name) { return ValueOf(kEvents, name, kInvalidWorkspaceEvent); }

/*
 * Reaches the current role's settings through a reader installed from outside, and keeps the
 * text-only flag for the whole program.
 */
#include "script/api/roles/role_settings.h"
#include "foundation/neighbours/empty_slot.h"

namespace {

bool g_textOnlyOverride = false;

}  // namespace

RoleSettingsNeighbours& GetRoleSettingsNeighbours() {
  static RoleSettingsNeighbours neighbours;
  return neighbours;
}

RoleSettings* CurrentRoleSettings() {
  const auto read = GetRoleSettingsNeighbours().currentGroupSettings;
  // Without roles nobody is held to a role's settings.
  if (!read) NoteEmptySlot("RoleSettingsNeighbours.currentGroupSettings");
  return read ? read() : nullptr;
}

bool GetUseCSSForCurrentRole() {
  const RoleSettings* settings = CurrentRoleSettings();
  return !settings || settings->fontUseCss;
}

// The answer is the new value, not the one before, so a caller that wants to put the flag back
// must read TextOnlyOverride first.
bool SetTextOnlyOverride(bool on) {
  g_textOnlyOverride = on;
  return on;
}

bool TextOnlyOverride() { return g_textOnlyOverride; }

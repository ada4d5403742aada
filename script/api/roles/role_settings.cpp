#include "script/api/roles/role_settings.h"

namespace {

bool g_textOnlyOverride = false;

}  // namespace

RoleSettingsNeighbours& GetRoleSettingsNeighbours() {
  static RoleSettingsNeighbours neighbours;
  return neighbours;
}

RoleSettings* CurrentRoleSettings() {
  const auto read = GetRoleSettingsNeighbours().currentGroupSettings;
  return read ? read() : nullptr;
}

bool GetUseCSSForCurrentRole() {
  const RoleSettings* settings = CurrentRoleSettings();
  return !settings || settings->fontUseCss;
}

bool SetTextOnlyOverride(bool on) {
  g_textOnlyOverride = on;
  return on;
}

bool TextOnlyOverride() { return g_textOnlyOverride; }

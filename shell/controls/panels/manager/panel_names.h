// Panel ids and the names scripts call panels by. Extension-defined panels
// get ids from 153 on, in the order their names were first seen; the order
// is kept in the profile so an extension panel keeps its id between runs.
#pragma once

#include "platform/base/strings/cstring.h"

// The first id of an extension-defined panel.
constexpr int kFirstExtensionPanelId = 153;

int GetPanelIdFromName(const CString& name);
// "" for an id that has no name, "unknown" for -1 or an unnamed extension id.
CString GetPanelName(int panelId);

// The part of the name before the first "." is looked up, case-insensitively,
// and added at the end when missing.
int ExtensionPanelIdOfName(const CString& name);
CString ExtensionPanelNameOfId(int panelId);
// Marks an extension panel's entry removed: it is saved empty.
void RemoveExtensionPanel(int panelId);
int ExtensionPanelCount();
void LoadExtensionPanelRegistry();
void SaveExtensionPanelRegistry();

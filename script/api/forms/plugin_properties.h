// The properties of a live plug-in as scripts read and write them through
// its Plugin object: when the page shows its elements as live controls and
// its first view holds a live plug-in item for the element, names go to the
// plug-in instance before the element's attributes. The view layer
// installs the slots; without them every name is an attribute.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

enum class PluginAnswer { kNone, kFailed, kValue };

struct PluginPropertyNeighbours {
  // kNone: no live plug-in item, or the instance does not know the name
  // (the attribute answers); kFailed: it answered an empty or unreadable
  // value; kValue: the value.
  PluginAnswer (*read)(CorvelDoc* page, Run* run, const CString& name, CString& value) = nullptr;
  // Whether the instance took the value (false: the attribute takes it).
  bool (*write)(CorvelDoc* page, Run* run, const CString& name, const CString& value) = nullptr;
};
PluginPropertyNeighbours& GetPluginPropertyNeighbours();

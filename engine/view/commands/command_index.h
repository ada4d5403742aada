// The index of the editor's command ids whose handlers exist: which table
// handles each (the editing view's, the document frame's or the
// application's) and which common rule its state follows. Ids of command
// groups not built yet have no entry: nothing handles them, so the framework
// greys them.
#pragma once

#include <span>

#include "engine/view/commands/command_rules.h"
#include "platform/base/system/windef.h"

enum class CommandTarget { View, Frame, Application };

struct CommandIndexEntry {
  UINT first;
  UINT last;
  CommandTarget target;
  StateRule state;
  bool hasCommand;  // false: a state handler only
};

std::span<const CommandIndexEntry> EditorCommandIndex();
// The entry of an id, or null.
const CommandIndexEntry* FindCommandIndexEntry(UINT id);

// The editing view's own commands: each group (clipboard and history, text
// formatting, tables, layers, spelling) lists its ids with a handler and a
// state handler. The view offers every command to these lists after its class's
// own message map (so a derived view's handler wins) and before its
// document. A command without a state handler is left to the framework,
// which enables it because it has a handler.
#pragma once

#include <span>

#include "platform/afx/cmd_target.h"

class CorvelView;

struct ViewCommand {
  UINT first;
  UINT last;
  void (*run)(CorvelView& view, UINT id);        // null: state only
  void (*update)(CorvelView& view, CCmdUI* ui);  // null: the framework decides
};

std::span<const ViewCommand> ClipboardViewCommands();
std::span<const ViewCommand> FormatViewCommands();
std::span<const ViewCommand> StylePanelViewCommands();
std::span<const ViewCommand> TableViewCommands();
std::span<const ViewCommand> LayerViewCommands();
std::span<const ViewCommand> LayerConversionViewCommands();
std::span<const ViewCommand> ObjectViewCommands();
std::span<const ViewCommand> TemplateViewCommands();
std::span<const ViewCommand> TracingViewCommands();
std::span<const ViewCommand> DocumentViewCommands();
std::span<const ViewCommand> SpellingViewCommands();

// The entry of an id among the groups, or null.
const ViewCommand* FindViewCommand(UINT id);
// Runs or updates the command when a group has it; FALSE otherwise, or when
// its state handler leaves the decision to the route.
BOOL DispatchViewCommand(CorvelView& view, UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);

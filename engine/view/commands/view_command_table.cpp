/*
 * Finds the command for an id among the groups and runs it, answers a handler query, or updates
 * its menu state. The thunk looks the id up again, since a query hands back only a target and a
 * function.
 */
#include "engine/view/commands/view_command_table.h"

#include "engine/view/view/corvel_view.h"

namespace {

// What a handler query (DoUpdate's "is there a handler") hands back.
BOOL RunViewCommandThunk(CCmdTarget* target, AfxMsgCall& call) {
  auto* view = CorvelView::CastToCorvelView(target);
  const ViewCommand* command = FindViewCommand(call.id);
  if (!view || !command || !command->run) return FALSE;
  command->run(*view, call.id);
  return TRUE;
}

}  // namespace

const ViewCommand* FindViewCommand(UINT id) {
  for (auto group : {ClipboardViewCommands, FormatViewCommands, StylePanelViewCommands, TableViewCommands,
                     LayerViewCommands, LayerConversionViewCommands, ObjectViewCommands, TemplateViewCommands,
                     TracingViewCommands, DocumentViewCommands, SpellingViewCommands}) {
    // The first match wins, so of two entries covering one id the earlier group's is used.
    for (const ViewCommand& command : group()) {
      if (id >= command.first && id <= command.last) return &command;
    }
  }
  return nullptr;
}

BOOL DispatchViewCommand(CorvelView& view, UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  const ViewCommand* command = FindViewCommand(id);
  if (!command) return FALSE;
  if (code == CN_COMMAND) {
    if (!command->run) return FALSE;
    // A query only reports the handler; nothing runs yet.
    if (info) {
      info->pTarget = &view;
      info->thunk = &RunViewCommandThunk;
      return TRUE;
    }
    command->run(view, id);
    return TRUE;
  }
  if (code != CN_UPDATE_COMMAND_UI || !command->update) return FALSE;
  auto* ui = static_cast<CCmdUI*>(extra);
  // Cleared first, so that only a state handler calling ContinueRouting yields FALSE.
  ui->m_bContinueRouting = FALSE;
  command->update(view, ui);
  return !ui->m_bContinueRouting;
}

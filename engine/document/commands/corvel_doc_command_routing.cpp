/*
 * Answers the framework's command routing for a document: update requests go to
 * UpdateDocumentCommand, executions to RunDocumentCommand, and whatever these leave unanswered
 * goes on to CDocument.
 */
#include "engine/document/commands/doc_commands.h"
#include "engine/document/core/corvel_doc.h"
#include "platform/afx/cmd_target.h"

BOOL CorvelDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == CN_UPDATE_COMMAND_UI) {
    DocCommandUpdate update;
    if (UpdateDocumentCommand(*this, nID, update)) {
      auto* ui = static_cast<CCmdUI*>(pExtra);
      if (!update.continueRouting) {
        if (update.hasText) ui->SetText(update.text);
        ui->Enable(update.enabled ? TRUE : FALSE);
        return TRUE;
      }
    }
  } else if (nCode == CN_COMMAND && IsDocumentCommand(nID)) {
    // With pHandlerInfo set, the caller only learns which object is the target; the command is not
    // run.
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      pHandlerInfo->thunk = nullptr;
      return TRUE;
    }
    return RunDocumentCommand(*this, nID) ? TRUE : FALSE;
  }
  return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

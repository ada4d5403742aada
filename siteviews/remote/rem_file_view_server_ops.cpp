#include "siteviews/remote/rem_file_view.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "shell/controls/trees/tree_wait_cursor.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/site_window_link.h"

void CRemFileView::EndRenameEdit() {
  if (renaming_) return;
  renaming_ = true;
  // An edit in this tree needs one of its rows, which it never holds.
  CEditInlineTree* editor = Editor();
  if (!editor || editor->isComposing) {
    renaming_ = false;
    return;
  }
  renaming_ = false;
}

void CRemFileView::OnEditPaste() {
  TreeWaitCursor wait;
  SiteWindowLink* window = CurrentSiteWindowLink();
  if (!window || !window->SetOperationInProgress(true)) return;
  // The target is the server row selected here; with none nothing is
  // copied and both trees keep their copied paths.
  window->SetOperationInProgress(false);
}

void CRemFileView::OnEditDelete() { DeleteSelectedItems(nullptr); }

void CRemFileView::DeleteSelectedItems(CSiteInfo* site) {
  TreeWaitCursor wait;
  if (!site) site = CSites::Get().GetCurrentSite();
  // The rows to delete are a site's server rows: without a site, none.
  if (!site) return;
}

void CRemFileView::OnUpdateItemCommands(CCmdUI* command) {
  std::vector<int> selected;
  GetSelectedItems(selected);
  if (selected.size() == 1 && selected.front() == 0) {
    command->Enable(FALSE);
    return;
  }
  command->Enable(!selected.empty());
}

void CRemFileView::OnUpdatePaste(CCmdUI* command) {
  if (!clipboardKeys.empty()) {
    command->Enable(TRUE);
    return;
  }
  if (const CSiteFileView* local = Partner(); local && !local->clipboardKeys.empty()) {
    bool server = false;
    for (const CString& key : local->clipboardKeys) server = server || key.Find(kServerMarker) >= 0;
    command->Enable(!server);
    return;
  }
  command->Enable(Editor() != nullptr);
}

bool CRemFileView::ServerPathExists(const CString& serverPath) const {
  CSiteInfo* site = CSites::Get().GetCurrentSite();
  CTransferAgent* agent = GetTransferAgentForSite(site);
  int error = 0;
  return agent && agent->ItemExistsEx(serverPath, error, site);
}

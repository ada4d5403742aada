/*
 * Builds the page shown in place of a file the browse pane cannot display. The content folder is
 * prepared first because the template is read from it, then a bare file name is worked out and
 * filled in as both title and text.
 */
#include "workflow/workspace/pages/placeholder_page.h"

#include "foundation/files/folder_trees.h"
#include "platform/fs/file_url.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/template_items.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_manager.h"

CString PlaceholderPageItems(const CString& pageName) {
  TemplateItemsWriter items;
  const CString name = EscapeMarkup(pageName);
  items.Item(u"doctitle", u"<title>" + name + u"</title>");
  items.Item(u"filename", name);
  return items.Finish();
}

void WorkspaceManager::PreparePlaceholderPage(const CString& address) {
  const CString userFolder = GetPlaceholderContentFolder(false);
  PrepareContentFolder(GetPlaceholderContentFolder(true), userFolder, false);
  PrepareWelcomeContentOnce();
  // A draft in review is named by its own file, not by the address it
  // will be published at.
  DraftMessageFacts draft;
  const auto find = GetWorkspaceEventNeighbours().findDraftMessage;
  // The draft's facts are read only after the lookup exists and has succeeded. An empty file name
  // falls back to the address, and either one is then cut to what follows its last slash.
  CString name = find && find(address, draft) && !draft.draftFileName.IsEmpty() ? draft.draftFileName : address;
  name = name.Mid(name.ReverseFind(u'/') + 1);
  const CString page(pl::FileURLToPath(GetPlaceholderPageURL().View()));
  GeneratePageFromTemplate(userFolder + u"nonViewablePage.tlt", page, PlaceholderPageItems(name));
}

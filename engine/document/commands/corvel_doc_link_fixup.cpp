// Relative links of a page saved into another folder.
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"

namespace {

constexpr int kFixLinksOpcode = 41;

}  // namespace

int CorvelDoc::FixLinksForSave(const CString& newPath) {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  const bool wanted = linksFollowSave_ || (services.isAltKeyDown && services.isAltKeyDown()) ||
                      (services.fixLinksOnEverySave && services.fixLinksOnEverySave());
  // A save asked to take its links along does so inside a script's edit
  // too: the menu's Save as Template runs in one.
  const bool noEditOpen = editDepth_ == 0 || innerOpcode_ == kFixLinksOpcode || linksFollowSave_;
  if (!frameset_ && !(noEditOpen && (baseURL_.IsEmpty() || wanted))) return 1;

  // The save dialog may hand over the name in the desktop's own form; the
  // new folder is compared in the form the page's own path has.
  const CString& oldPath = GetPathName();
  const bool desktopFormPage = !oldPath.IsEmpty() && oldPath[0] == u'/';
  CString newFolderURL;
  PathToFileURL(desktopFormPage ? newPath : WindowsFormOfPath(newPath), newFolderURL);
  newFolderURL = newFolderURL.Left(newFolderURL.ReverseFind(u'/') + 1);
  CString newSiteRootURL;
  const CString siteRoot = NeighbourFindSiteRootForURL(newFolderURL);
  if (!siteRoot.IsEmpty()) PathToFileURL(siteRoot, newSiteRootURL);

  const CString oldBase = baseURL_;
  if (!(oldBase.IsEmpty() || frameset_ || (wanted && newFolderURL.CompareNoCase(oldBase) != 0))) return 1;

  OnNewLocation(1);
  baseURL_ = newFolderURL;
  HoldHistory();
  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kFixLinksOpcode));
  LinkRewriteContext context;
  context.newDocument = newFolderURL;
  context.oldDocument = oldBase;
  context.oldSiteRoot = siteRootURL_;
  context.newSiteRoot = newSiteRootURL;
  LinkFinder::FixAllLinks(this, context);
  EndEdit();
  ReleaseHistory();
  baseURL_ = oldBase;
  if (rolledBack_ && services.showLinksNotUpdated) services.showLinksNotUpdated(this);
  return 1;
}

// A site definition is never edited in place: the definition dialog, its
// wizard and the server settings each work on a full copy of one site-list
// entry, together with the few values only the editing needs, so that a
// cancelled edit leaves the list as it was. The copy goes back into the
// list only when the user accepts it.
#pragma once

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/cstring.h"

class CWnd;

// The texts the wizard composes its summary and local-folder prompt from.
struct SiteDefinitionPrompts {
  CString localTitle1;
  CString localTitle2;
  CString remoteTitle1;
  CString remoteTitle2;
  CString remoteTitle3;
  CString appTitle1;
  CString appTitle2;
  CString serverAccess;
  CString networkAccess;
  CString remoteTitle4;
  CString localFolderPrompt;
  CString networkFolderPrompt;
  CString serverFolderPrompt;
};

class SiteDefinition {
 public:
  // The entry at siteIndex must exist; isNewSite: the caller added it for
  // this edit.
  SiteDefinition(int siteIndex, bool isNewSite);
  SiteDefinition(const SiteDefinition&) = delete;
  SiteDefinition& operator=(const SiteDefinition&) = delete;

  // Every edit that reaches site marks the copy.
  void MarkChanged() { changed = true; }
  // The accepted copy into the entry it came from, and the list saved, so
  // that views refreshed from the list afterwards show the edit.
  void Commit();
  // A cancelled edit of a site added for it takes the site out again.
  void Abandon();

  CSiteInfo site;
  int siteIndex;
  bool isNewSite;
  bool changed = false;
  // The file-view columns page saved a change.
  bool columnsChanged = false;
  // The page about to open a folder picker; the picker's owner.
  CWnd* pickerOwner = nullptr;
  SiteDefinitionPrompts prompts;
};

// The tutorial site: a local-folder site over the user's copy of the
// program's tutorial pages, made the first time the user opens it.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

struct TutorialFolders {
  // The user's copy, the site's folder; ends with a backslash.
  CString user;
  // The program's copy; the same folder when the user has no data folder.
  CString master;
};

CString GetTutorialRootURL(const TutorialFolders& folders);
// The root address with "index.htm".
CString GetTutorialStartURL(const TutorialFolders& folders);
// The site serving the start page; null while there is none.
CSiteInfo* FindTutorialSite(const TutorialFolders& folders);
// Makes the site, with a fresh copy of the pages, unless one serves the
// tutorial already; the site serving it afterwards.
CSiteInfo* OpenTutorialSite(const TutorialFolders& folders);

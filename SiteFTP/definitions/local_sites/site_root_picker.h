// Asks the user which folder is the root of a local page's site; the
// program's dialog installs itself. Without one the question counts as
// cancelled.
#pragma once

#include "platform/base/strings/cstring.h"

class LocalSiteRootPicker {
 public:
  virtual ~LocalSiteRootPicker() = default;
  // fullPath: the page's folder, shown as a tree; proposedRoot: the folder
  // first selected. True with chosenRoot (ending with "\") on OK.
  virtual bool PickRoot(const CString& fullPath, const CString& proposedRoot, CString& chosenRoot) = 0;
};

LocalSiteRootPicker* GetLocalSiteRootPicker();
void SetLocalSiteRootPicker(LocalSiteRootPicker* picker);

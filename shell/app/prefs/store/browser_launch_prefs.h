// The outside browsers pages are previewed in, as the preferences keep
// them: the application's browser list with its primary and secondary
// browser and the temporary-copy choice, and the folder last browsed for a
// browser.
#pragma once

#include "media/preview/browser_list.h"
#include "platform/base/strings/cstring.h"

class BrowserLaunchPrefs {
 public:
  // The program's list unless another is given.
  void SetList(BrowserList* list) { list_ = list; }
  BrowserList& List() const { return list_ ? *list_ : GetBrowserList(); }

  void Load();
  // Writes when forced or changed; false when a write failed.
  bool Save(bool force);

  uint32_t changed = 1;
  CString browseDirectory;

 private:
  BrowserList* list_ = nullptr;
};

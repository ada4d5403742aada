// The outside browsers pages are previewed in, as the preferences keep
// them: the application's browser list with its primary and secondary
// browser and the temporary-copy choice, and the folder last browsed for a
// browser.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The application's list of preview browsers. The preview subsystem owns
// the running program's list; until it exists this one holds the entries.
class PreviewBrowserList {
 public:
  struct Entry {
    CString name;
    CString path;
    int kind = 0;  // 1 primary, 2 secondary
  };

  virtual ~PreviewBrowserList() = default;
  virtual void Clear() { entries_.clear(); }
  // Appends an entry; false when its program cannot be started.
  virtual bool Add(const CString& path, const CString& name);
  virtual int Count() const { return static_cast<int>(entries_.size()); }
  virtual const Entry& At(int index) const { return entries_[static_cast<size_t>(index)]; }
  virtual void SetKind(int index, int kind);
  // The entry of the kind, -1 when none.
  int IndexOfKind(int kind) const;

  bool useTemporaryFile = false;
  bool changed = false;

 private:
  std::vector<Entry> entries_;
};

// The program's one list.
PreviewBrowserList& GetPreviewBrowserList();

class BrowserLaunchPrefs {
 public:
  // The program's list unless another is given.
  void SetList(PreviewBrowserList* list) { list_ = list; }
  PreviewBrowserList& List() const { return list_ ? *list_ : GetPreviewBrowserList(); }

  void Load();
  // Writes when forced or changed; false when a write failed.
  bool Save(bool force);

  uint32_t changed = 1;
  CString browseDirectory;

 private:
  PreviewBrowserList* list_ = nullptr;
};

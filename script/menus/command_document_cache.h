// The command documents that menu and toolbar items open, one per command
// file, kept until the menus are freed.
#pragma once

#include <map>

#include "platform/base/strings/cstring.h"

class CorvelDoc;

class CommandDocumentCache {
 public:
  CommandDocumentCache() = default;
  CommandDocumentCache(const CommandDocumentCache&) = delete;
  CommandDocumentCache& operator=(const CommandDocumentCache&) = delete;
  ~CommandDocumentCache() { CloseAll(); }

  CorvelDoc* Find(const CString& key) const;
  void Store(const CString& key, CorvelDoc* document);
  int Count() const { return static_cast<int>(documents_.size()); }
  void CloseAll();

 private:
  std::map<std::u16string, CorvelDoc*> documents_;
};

// The cache of the menus (and the toolbars built beside them).
CommandDocumentCache& UICommandDocuments();

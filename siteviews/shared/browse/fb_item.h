// One row of the remote file browser: an entry of a server folder's listing,
// or the root of a usable site (or of one of its role's editable folders).
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/net/verir/net_channel.h"

// The folder picture of the resource library, shown for folders and roots.
inline constexpr short kFBFolderIcon = 1078;

struct FBItem {
  // An entry of a listing; its name is the entry's without a trailing "/".
  FBItem(const QVVerIR::NetDirEntry& listed, bool isLocked);
  // A site root: name is the root's full address.
  FBItem(const CString& rootAddress, int site, const CString& root);

  // A folder, or a link to one; a site root is not.
  bool IsFolder() const;

  QVVerIR::NetDirEntry entry;
  bool locked = false;
  bool isEntry = false;
  CString name;
  short icon = -1;
  int siteIndex = -1;
  CString rootPath;

  // The browser's rows in tree order; owns them.
  class List {
   public:
    virtual ~List() { Clear(); }
    void Clear() { items_.clear(); }
    void Add(std::unique_ptr<FBItem> item) { items_.push_back(std::move(item)); }
    int GetCount() const { return static_cast<int>(items_.size()); }
    // Null outside the list.
    FBItem* GetAt(int index) const {
      return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)].get() : nullptr;
    }
    std::vector<std::unique_ptr<FBItem>>& Items() { return items_; }

   private:
    std::vector<std::unique_ptr<FBItem>> items_;
  };
};

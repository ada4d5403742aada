// Every file below a local folder, one path per call: depth first, a
// folder's files before its subfolders, each sorted without regard to
// case. Empty folders are never entered. Paths are Windows form. With
// cloaking on, what the site's cloaking rules hide is left out, except the
// design-note and template folders and templates and library items; a
// folder that is itself cloaked is walked whole.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class CSiteInfo;

class FileIterator {
 public:
  struct FolderContents {
    CString folder;  // ends with a backslash
    std::vector<CString> files;
    std::vector<CString> subfolders;
    bool inFiles = true;
    size_t index = 0;
  };

  // Clears the iterator and lists the folder.
  void Start(const CString& folder);
  // The full path of the next file; false when the walk is over.
  bool Next(CString& path);
  // An empty path is ignored; a folder with nothing in it is not kept.
  void AddFolder(const CString& folder);
  void Clear() { folders_.clear(); }
  // site null: the current site's rules.
  void SetCloaking(int on, CSiteInfo* site = nullptr) {
    cloaking_ = on;
    site_ = site;
  }

 private:
  std::vector<std::unique_ptr<FolderContents>> folders_;
  int cloaking_ = 0;
  CSiteInfo* site_ = nullptr;
};

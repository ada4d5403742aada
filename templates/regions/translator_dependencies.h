// TranslatorDependencies: the files a page's translator locks say their
// output was made from, by translator class, each with the time it was last
// written when the lock was read, so that a translator can be run again once
// one of them changes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

class TranslatorDependencies {
 public:
  void Add(const CString& translatorClass, const std::vector<CString>& paths);
  // Whether a file of the class was written, removed or made since.
  bool HaveChanged(const CString& translatorClass) const;
  bool IsEmpty() const { return files_.empty(); }
  std::vector<CString> FilesOf(const CString& translatorClass) const;

 private:
  struct DependentFile {
    CString translatorClass;
    CString path;
    int64_t written;  // -1 when the file did not exist
  };

  std::vector<DependentFile> files_;
};

// The local files a lock's "DEPFILES" value names: its ";"-separated
// "file:///" addresses (any case), others passed over.
std::vector<CString> DependentFilePaths(const CString& depFiles);

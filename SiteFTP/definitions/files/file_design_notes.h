// The design notes of one file as the site's file-view columns read them:
// loaded through the notes cache on first use, then answered from memory.
#pragma once

#include <map>
#include <string>

#include "platform/base/strings/cstring.h"

class FileDesignNotes {
 public:
  // The file's local path (Windows form).
  explicit FileDesignNotes(const CString& localPath) : path_(localPath) {}

  // Reads every note of the file once; a file without notes has none.
  void Load();
  // 1 when the "showOnOpen" note says "true" (any case), else 0.
  int IsShowOnOpen();
  // The note under the key (exact); empty when the notes hold none.
  CString GetValue(const CString& key);

 private:
  CString path_;
  bool loaded_ = false;
  int showOnOpen_ = 0;
  std::map<std::u16string, std::u16string> notes_;
};

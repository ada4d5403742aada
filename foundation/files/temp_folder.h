// A private scratch folder for one job (a copy between the locations of a
// site, a new page on its way to a server): a new folder made by mkdtemp
// (unpredictable name, mode 0700) in the private "Temp" folder of the
// user's data folder, deleted with everything in it when the object goes.
// Empty paths when it cannot be made.
#pragma once

#include "platform/base/strings/cstring.h"

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Without a trailing backslash, and with one.
  const CString& Path() const { return path_; }
  const CString& PathWithSeparator() const { return pathWithSeparator_; }

 private:
  CString path_;
  CString pathWithSeparator_;
};

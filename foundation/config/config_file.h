// A text file of the configuration folder opened through the per-user
// overlay: reads take the user's copy, else all users' copy, else the shared
// file; writes go to the user's copy, made (with its folders) on first write.
#pragma once

#include "foundation/files/tl_file.h"

class ConfigFile : public TLFile {
  DECLARE_DYNAMIC(ConfigFile)

 public:
  // UTF-8 unless the content says otherwise.
  ConfigFile();
  // Opens at once; throws CFileException when it cannot.
  ConfigFile(LPCTSTR path, UINT openFlags);

  // A deleted path fails as not found unless modeCreate brings it back. A
  // write open that does not truncate starts the user's copy from the copy
  // that was read until then, so that nothing written on top of it is lost.
  BOOL Open(LPCTSTR path, UINT openFlags, CFileException* error = nullptr) override;
  // Remembers the detected code page per file and modification time (the
  // "Encoding" entries of the file cache), except under the configuration
  // folder's "SiteCache".
  int DetectCodePage(BOOL uiFallback) override;
  // The copy actually opened; empty after a failed open.
  virtual CString GetOpenedPath() const { return openedPath_; }

 private:
  BOOL OpenCopy(const CString& path, UINT openFlags, CFileException* error);

  CString requestedPath_;
  CString openedPath_;
};

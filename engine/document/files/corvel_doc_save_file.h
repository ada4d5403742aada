// CorvelMirrorFile: the file a page is saved through. Opened to create a
// file, it writes a mirror file beside the target; closing flushes the
// mirror to the disk and renames it over the target in one step, so a save
// that fails or is cut short leaves the old file whole. Abort (and the
// destructor of a file never closed) removes the mirror.
#pragma once

#include <string>

#include "platform/fs/file.h"

class CorvelMirrorFile : public CFile {
  DECLARE_DYNAMIC(CorvelMirrorFile)

 public:
  CorvelMirrorFile() = default;
  ~CorvelMirrorFile() override;

  // With modeCreate (and without modeNoTruncate) the bytes go to the mirror;
  // other modes open the target itself. A target that is read-only or a
  // folder is refused as CFile refuses it.
  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // Throws CFileException when the mirror cannot be flushed, closed or
  // renamed; the target is then untouched and Abort removes the mirror.
  void Close() override;
  void Abort() override;

  // Empty unless a mirror is being written.
  const CString& GetMirrorName() const { return mirrorName_; }

 private:
  void RemoveMirror();

  CString mirrorName_;
  std::string mirrorNative_;
  std::string targetNative_;
};

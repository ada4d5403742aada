// Unpacking archives of insert-bar objects, and the keys the editing view
// hands on instead of typing them.
#pragma once

#include <functional>

#include "foundation/files/zip_archive.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Reads every entry of an archive in order; false when it cannot be read.
using ZipEntryReader = bool (*)(const CString& archive, const std::function<void(const ZipEntry&)>& visit);

class ZipExtractor {
 public:
  explicit ZipExtractor(ZipEntryReader reader = ReadZipArchive) : reader_(reader) {}

  // Writes every file entry of the archive flat into the folder, made when
  // missing, under its own last name; a later entry of the same name
  // overwrites an earlier one. Links, names without a file name and
  // existing links in the folder are never written through. False when
  // the archive or the folder cannot be had or any entry failed; the
  // process's current folder is never changed.
  bool ExtractZipArchive(const CString& archive, const CString& folder);

 private:
  ZipEntryReader reader_;
  CString archivePath_;
  CString targetFolder_;
};

// Escape and F6: the keys the editing view passes on rather than types.
bool IsEscapeOrF6(UINT key);

#include "foundation/config/config_text_readers.h"

#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/files/tl_file_wrapper.h"

namespace {

constexpr int kUTF8 = 65001;

// The copy to read for the line readers: the user's or all users' copy when
// one exists, else the path itself (even when it is deleted).
CString CopyToRead(const CString& path) {
  CString copy;
  return GetUserConfigurationPath(path, copy, true) ? copy : path;
}

// Opens the copy to read with its line code page fixed; false when it cannot
// be opened.
bool OpenForLines(const CString& path, TLFile& file) {
  if (!file.Open(CopyToRead(path), CFile::modeRead | CFile::shareDenyWrite)) return false;
  int codePage = -1;
  file.SetCodePage(DetectFileCodePage(&file, codePage) && IsUTF8CodePage(codePage) ? kUTF8 : GetUICodePage());
  file.SeekToBegin();
  file.SkipBOM();
  return true;
}

}  // namespace

bool ReadConfigurationFileText(const CString& path, CString& text) {
  try {
    ConfigFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    file.ReadText(text, GetConfigurationFileCodePage(file.GetOpenedPath()));
    return true;
  } catch (CFileException* e) {
    e->Delete();
    text.Empty();
    return false;
  }
}

bool ReadConfigurationTextLines(const CString& path, CStringList& lines) {
  TLFile file(kUTF8);
  try {
    if (!OpenForLines(path, file)) return false;
    for (CString line; file.ReadString(line);) lines.AddTail(line.Trim());
  } catch (CFileException* e) {
    e->Delete();
  }
  return true;
}

bool ReadConfigurationFirstLine(const CString& path, CString& line) {
  TLFile file(kUTF8);
  try {
    if (!OpenForLines(path, file)) return false;
    CString first;
    if (file.ReadString(first)) line = first.Trim();
  } catch (CFileException* e) {
    e->Delete();
  }
  return true;
}

bool WriteConfigurationTextLines(const CString& path, const CStringList& lines, bool append) {
  CString target;
  if (!GetUserConfigurationPath(path, target, false)) target = path;
  TLFile file(kUTF8);
  const UINT flags = CFile::modeCreate | CFile::modeWrite | (append ? static_cast<UINT>(CFile::modeNoTruncate) : 0u);
  if (!file.Open(target, flags)) return false;
  try {
    if (append) file.SeekToEnd();
    for (POSITION at = lines.GetHeadPosition(); at;) file.WriteString(lines.GetNext(at));
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
  }
  return true;
}

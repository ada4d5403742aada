// Reading a page file into text, and the file stamp that tells of changes
// made outside the program.
#include <string_view>

#include "engine/document/corvel_doc.h"
#include "foundation/files/tl_file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_status.h"

bool CorvelDoc::ReadPageFile(const CString& path, CString& text, int& codePage, bool& hasBOM) {
  CFileStatus status;
  if (!CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) {
    loadError_ = u"the file cannot be read";
    return false;
  }
  int count = 0;
  try {
    TLFile file(path, CFile::modeRead, 65001);
    // A code page asked for reads the file as it says; otherwise the file's
    // byte-order mark, declarations and content tell.
    if (codePage > 0) file.SetCodePage(codePage);
    count = file.ReadText(text, FALSE);
    codePage = file.GetCodePage();
    hasBOM = file.HasBOM() != FALSE;
  } catch (CFileException* e) {
    e->Delete();
    text.Empty();
  }
  if (count == 0 && status.m_size > 0) {
    loadError_ = u"the file cannot be read";
    return false;
  }
  // Decoded text never holds NUL; a file that does is binary.
  if (text.View().find(u'\0') != std::u16string_view::npos) {
    loadError_ = u"the file is not a text file";
    return false;
  }
  return true;
}

namespace {

PageFileStamp StampOf(const CString& path) {
  PageFileStamp stamp;
  CFileStatus status;
  if (path.IsEmpty() || !CFile::GetStatus(path, status)) return stamp;
  stamp.modified = status.m_mtime;
  stamp.size = status.m_size;
  stamp.exists = true;
  return stamp;
}

}  // namespace

void CorvelDoc::RefreshFileStamp() { fileStamp_ = StampOf(GetPathName()); }

bool CorvelDoc::HasFileChangedOnDisk() const {
  const PageFileStamp now = StampOf(GetPathName());
  return now.exists != fileStamp_.exists || now.modified != fileStamp_.modified || now.size != fileStamp_.size;
}

// Reading a page file into text and writing the tree back as the file's bytes.
#include <string>

#include "engine/document/corvel_doc.h"
#include "engine/markup/html_output.h"
#include "engine/markup/source_format_profile.h"
#include "foundation/code_pages.h"
#include "foundation/corvel_stream.h"
#include "foundation/tl_file.h"
#include "platform/base/afxexcept.h"
#include "platform/base/archive.h"
#include "platform/base/utf.h"
#include "platform/fs/file_status.h"
#include "platform/reg/profile.h"
#include "platform/text/multibyte.h"

namespace {

std::string EncodeText(const CString& text, int codePage) {
  if (codePage == 65001) return pl::ToUtf8(text.View());
  if (codePage == 1200 || codePage == 1201) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.GetLength()) * 2);
    for (const char16_t ch : text.View()) {
      const char low = static_cast<char>(ch & 0xFF), high = static_cast<char>(ch >> 8);
      bytes += codePage == 1200 ? low : high;
      bytes += codePage == 1200 ? high : low;
    }
    return bytes;
  }
  std::string bytes(static_cast<size_t>(text.GetLength()) * 4, '\0');
  const int n = WideCharToMultiByte(codePage, 0, text.GetString(), text.GetLength(), bytes.data(),
                                    static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

}  // namespace

bool CorvelDoc::ReadPageFile(const CString& path, CString& text, int& codePage, bool& hasBOM) {
  CFileStatus status;
  if (!CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) {
    loadError_ = u"the file cannot be read";
    return false;
  }
  const int count = ReadTextFileEx(path, text, codePage, hasBOM);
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

bool CorvelDoc::WriteSource(CString& out) {
  out.Empty();
  CorvelStreamCString stream(codePage_, 4096);
  stream.Attach(&out);
  RunRange all;
  all.Set(root_, kOffsetInsideStart, root_, kOffsetInsideEnd, 2);
  // The page keeps the line ends it was written with.
  const pl::Profile noPreferences;
  SourceFormatProfile profile(noPreferences);
  profile.SetLineBreakOverride(lineBreakMode_ ? lineBreakMode_ : 10);
  writingEncoder_.SetCodePage(codePage_);
  HTMLOutput writer(&profile, nullptr, &writingEncoder_, nullptr, kWriteModeSource, false, 0);
  const bool written = writer.Write(all, &stream, 0);
  stream.Detach();
  return written;
}

void CorvelDoc::StorePage(CArchive& ar) {
  CString source;
  if (!WriteSource(source)) AfxThrowArchiveException(CArchiveException::genericException);
  if (hasBOM_) {
    BYTE mark[8];
    const int length = MakeBOMBytes(mark, sizeof mark, codePage_);
    if (length > 0) ar.Write(mark, static_cast<UINT>(length));
  }
  const std::string bytes = EncodeText(source, codePage_);
  ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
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

BOOL CorvelDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  if (!CDocument::OnSaveDocument(lpszPathName)) return FALSE;
  if (GetPathName() == lpszPathName) RefreshFileStamp();
  return TRUE;
}

// Reading a page file into text, and the file stamp that tells of changes
// made outside the program.
#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/page_file_text.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/text_utils.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_status.h"

bool CorvelDoc::ReadPageFile(const CString& path, PageFileText& page, int& codePage, bool& hasBOM, bool whole) {
  CFileStatus status;
  if (!CFile::GetStatus(path, status) || (status.m_attribute & CFile::directory)) {
    loadError_ = u"the file cannot be read";
    return false;
  }
  char* bytes = nullptr;
  size_t read = 0;
  size_t mark = 0;
  int decoding = 0;
  try {
    auto file = std::make_unique<TLFile>(path, CFile::modeRead, 65001);
    const ULONGLONG length = file->GetLength();
    // One text holds at most INT_MAX - 1 characters.
    if (length >= static_cast<ULONGLONG>(INT_MAX)) {
      loadError_ = u"the file is too large";
      return false;
    }
    // A code page asked for reads the file as it says; otherwise the file's
    // byte-order mark, declarations and content tell.
    if (codePage > 0) file->SetCodePage(codePage);
    PageFileScan scan;
    if (!whole) scan = ScanPageFile(*file);
    if (scan.streams) {
      std::u16string prolog = PageTextStream::DecodeProlog(scan.head);
      if (ParsesFromProlog(prolog, scan.headIsWhole)) {
        codePage = file->GetCodePage();
        hasBOM = scan.markLength > 0;
        page.stream = std::make_unique<PageTextStream>(std::move(file), scan.markLength, std::move(prolog));
        return true;
      }
    }
    bytes = PageBytesBuffer(page, static_cast<size_t>(length));
    read = file->PeekStart(bytes, static_cast<UINT>(length));
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes);
    decoding = file->DetermineCodePage(data, static_cast<int>(read), FALSE);
    codePage = file->GetCodePage();
    // The mark measured on the bytes, not the file's HasBOM test, which
    // wants ten bytes: a short page keeps its mark too.
    mark = static_cast<size_t>(ByteOrderMarkLength(data, static_cast<int>(read)));
    hasBOM = mark > 0;
  } catch (CFileException* e) {
    e->Delete();
    loadError_ = u"the file cannot be read";
    return false;
  } catch (const std::bad_alloc&) {
    loadError_ = u"there is not enough memory to read the file";
    return false;
  }
  mark = std::min(mark, read);
  DecodePageBytes(decoding, std::string_view(bytes + mark, read - mark), page);
  if (page.text.IsEmpty() && read > mark + page.trailingBytes.size()) {
    loadError_ = u"the file cannot be read";
    return false;
  }
  // Decoded text never holds NUL; a file that does is binary.
  if (ContainsUnit(page.text.View(), u'\0')) {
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

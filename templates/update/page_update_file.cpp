/*
 * Reads a page file whole and writes it back, turning file exceptions into update result codes.
 * The code page and byte-order mark flag reported by the read are what the write needs to keep the
 * file's stored form. Writing goes through a mirror file, so the page is not replaced while text
 * is still being written.
 */
#include "templates/update/page_update_file.h"

#include "engine/document/files/corvel_doc_save_file.h"
#include "foundation/files/tl_file.h"
#include "platform/fs/file_exception.h"
#include "templates/apply/apply_template.h"

namespace {

// A missing file and a bad path share one code; other causes become the general file error.
int UpdateCodeOfFileError(const CFileException& error) {
  return error.m_cause == CFileException::fileNotFound || error.m_cause == CFileException::badPath ? kApplyFileNotFound
                                                                                                   : kApplyFileError;
}

}  // namespace

// The whole text of a page with the encoding and mark it was written in.
int ReadPageForUpdate(const CString& path, CString& text, int& codePage, bool& hasBOM) {
  try {
    TLFile file(path.GetString(), CFile::modeRead | CFile::shareDenyNone, 65001);
    file.ReadText(text, FALSE);
    codePage = file.DetectCodePage(FALSE);
    hasBOM = file.HasBOM() != FALSE;
    return kApplyNothing;
  } catch (CFileException* e) {
    const int code = UpdateCodeOfFileError(*e);
    // MFC throws file exceptions by pointer, so the handler must delete them, after the cause has
    // been read.
    e->Delete();
    return code;
  }
}

// Written beside the page and renamed over it, so a failure leaves the page
// as it was.
int WriteUpdatedPage(const CString& path, const CString& text, int codePage, bool hasBOM) {
  CorvelMirrorFile file;
  CFileException error;
  if (!file.Open(path.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error))
    return error.m_cause == CFileException::accessDenied ? kApplyAccessDeniedSaving : UpdateCodeOfFileError(error);
  try {
    TLFile writer(file, codePage);
    // The mark has to be written before the text, since it belongs at the very start of the file.
    if (hasBOM) writer.WriteBOM();
    writer.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    // Close stands inside the try, so a file exception while finishing is reported as well, and
    // success is returned only after it.
    file.Close();
    return kApplyChanged;
  } catch (CFileException* e) {
    const int code = e->m_cause == CFileException::accessDenied ? kApplyAccessDeniedSaving : kApplyFileError;
    e->Delete();
    file.Abort();
    return code;
  }
}

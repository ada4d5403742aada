/*
 * Loads and saves a document while recording failures as a code instead of leaving them to the
 * caller to interpret. Each open or save clears the code, runs the framework's handler, and reads
 * back what ReportSaveLoadException stored during that call.
 */
#include "engine/document/temp_corvel_doc.h"

#include "foundation/files/file_names.h"
#include "platform/fs/file_exception.h"

IMPLEMENT_DYNCREATE(TempCorvelDoc, CZCorvelDoc)

namespace {

// The message the framework would have shown for a failed load or save.
constexpr UINT kLoadSaveMessageId = 0;

}  // namespace

TempCorvelDoc::TempCorvelDoc(TempDocumentObserver* observer, DWORD parseFlags)
    : observer_(observer), parseFlags_(parseFlags) {
  // Keeps the framework from deleting the document when its last view closes; whoever created it
  // must delete it.
  m_bAutoDelete = FALSE;
}

TempCorvelDoc::~TempCorvelDoc() { DeleteContents(); }

void TempCorvelDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving) {
  CorvelDoc::ReportSaveLoadException(lpszPathName, e, bSaving);
  // The general failure is set first and narrowed only for file exceptions with a known cause, so
  // a null or other exception still leaves a nonzero code.
  errorCode_ = kTempDocFailed;
  if (e && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
    const int cause = static_cast<CFileException*>(e)->m_cause;
    if (cause == CFileException::fileNotFound || cause == CFileException::badPath) {
      errorCode_ = kTempDocNotFound;
    } else if (cause == CFileException::accessDenied) {
      errorCode_ = bSaving ? kTempDocAccessDeniedSaving : kTempDocAccessDeniedLoading;
    }
  }
  // Told last, so the observer can already read the final code through GetErrorCode.
  if (observer_) observer_->OnLoadSaveError(lpszPathName, e, bSaving, kLoadSaveMessageId, this);
}

BOOL TempCorvelDoc::OpenWithErrorCode(LPCTSTR path, int* error) {
  errorCode_ = kTempDocNoError;
  // The open refuses a missing file before the framework could report it.
  if (!path || !FileExists(path)) errorCode_ = kTempDocNotFound;
  // The short circuit skips OnOpenDocument for a null or missing path, leaving the not-found code
  // in place.
  const BOOL opened = errorCode_ == kTempDocNoError && OnOpenDocument(path);
  if (error) *error = errorCode_;
  return opened;
}

BOOL TempCorvelDoc::SaveWithErrorCode(LPCTSTR path, int* error) {
  errorCode_ = kTempDocNoError;
  const BOOL saved = OnSaveDocument(path);
  if (error) *error = errorCode_;
  return saved;
}

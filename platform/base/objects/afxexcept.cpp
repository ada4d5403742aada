/*
 * Supplies the exceptions' message texts and the functions that throw them. Three of those
 * functions throw the address of a static object built with m_bAutoDelete off, and the archive one
 * throws a new heap object. Delete reads that flag, so a catcher handles both kinds alike. The
 * GetErrorMessage overrides choose a text and leave the buffer limits to CopyErrorMessage.
 */
#include "platform/base/objects/afxexcept.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void CException::Delete() {
  // A heap-made exception is gone after this, so the catcher must not use the pointer again.
  if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError != 0) *lpszError = u'\0';
  return FALSE;
}

BOOL CException::CopyErrorMessage(const CString& text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // One unit is kept for the terminator: with nMaxError 5, "Out of memory." is cut to "Out " and a
  // NUL. Zero has returned above, so the subtraction cannot wrap.
  const size_t count = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
  std::copy_n(text.GetString(), count, lpszError);
  lpszError[count] = u'\0';
  return TRUE;
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyErrorMessage(u"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyErrorMessage(u"The operation is not supported.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyErrorMessage(u"An invalid argument was encountered.", lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : u"") {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // Indexed by the cause, so the order must match the enum in CArchiveException: endOfFile is 3
  // and selects the text about reading past the end.
  static constexpr const char16_t* kTexts[] = {
      u"No error occurred while reading or writing %1.",
      u"An unexpected error occurred while reading or writing %1.",
      u"An attempt was made to write to %1, which is open for reading.",
      u"An attempt was made to read past the end of %1.",
      u"An attempt was made to read from %1, which is open for writing.",
      u"%1 has a bad format.",
      u"%1 contains an unexpected object.",
      u"%1 contains an unsupported version of an object.",
  };
  // A cause outside the enum, such as 42, gets the generic text instead of indexing beyond the
  // table.
  const int cause = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
  CString text(kTexts[cause]);
  if (m_strFileName.IsEmpty()) {
    // The capital is for texts that begin with the name, such as the one for badIndex.
    text.Replace(u"%1", text[0] == u'%' ? u"An unnamed archive" : u"an unnamed archive");
  } else {
    text.Replace(u"%1", m_strFileName);
  }
  return CopyErrorMessage(text, lpszError, nMaxError, pnHelpContext);
}

namespace {
CMemoryException simpleMemoryException(FALSE);
CNotSupportedException simpleNotSupportedException(FALSE);
CInvalidArgException simpleInvalidArgException(FALSE);
}  // namespace

void AfxThrowMemoryException() { throw &simpleMemoryException; }
void AfxThrowNotSupportedException() { throw &simpleNotSupportedException; }
void AfxThrowInvalidArgException() { throw &simpleInvalidArgException; }

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  // Cause and file name differ between failures, so each throw makes its own object, which the
  // catcher frees through Delete.
  throw new CArchiveException(cause, lpszArchiveName);
}

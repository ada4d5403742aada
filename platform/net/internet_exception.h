// The exception the internet classes throw when a request fails: the error
// number of the failure (an ERROR_INTERNET_* or ERROR_HTTP_* value) and the
// context of the object that failed. Thrown as a pointer; the catcher calls
// Delete().
#pragma once

#include "platform/base/objects/afxexcept.h"

class CInternetException : public CException {
  DECLARE_DYNAMIC(CInternetException)

 public:
  explicit CInternetException(DWORD dwError) : m_dwError(dwError) {}

  DWORD_PTR m_dwContext = 0;
  DWORD m_dwError;
};

[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError);

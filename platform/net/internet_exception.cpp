/*
 * Heap-allocates the exception and stores the failing object's context in it before throwing the
 * pointer.
 */
#include "platform/net/internet_exception.h"

IMPLEMENT_DYNAMIC(CInternetException, CException)

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
  auto* exception = new CInternetException(dwError);
  exception->m_dwContext = dwContext;
  throw exception;
}

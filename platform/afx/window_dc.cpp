/*
 * Holds a window's DC for the length of a scope; the destructors detach the handle before giving
 * it back, so the CDC base no longer holds it when its own destructor runs.
 */
#include "platform/afx/window_dc.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (HDC hdc = ::BeginPaint(m_hWnd, &m_ps)) Attach(hdc);
}

CPaintDC::~CPaintDC() {
  if (m_hDC) {
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (HDC hdc = ::GetDC(m_hWnd)) Attach(hdc);
}

CClientDC::~CClientDC() {
  if (HDC hdc = Detach()) ::ReleaseDC(m_hWnd, hdc);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (HDC hdc = ::GetWindowDC(m_hWnd)) Attach(hdc);
}

CWindowDC::~CWindowDC() {
  if (HDC hdc = Detach()) ::ReleaseDC(m_hWnd, hdc);
}

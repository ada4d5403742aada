// DCs on windows for the length of a scope: CPaintDC between BeginPaint and
// EndPaint (for WM_PAINT), CClientDC on the client area and CWindowDC on the
// whole window, both released at the end.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps = {};

 private:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 private:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 private:
  HWND m_hWnd;
};

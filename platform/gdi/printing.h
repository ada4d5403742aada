// What printing adds to the drawing calls: the capabilities a printer's page
// answers, documents and pages, escapes to the driver, pen joins for wide
// lines, and Bézier curves. A printer DC is made by CreateDCW with the
// printer's name (display_dc.h); print/winspool.h has the printer table.
#pragma once

#include "platform/gdi/wingdi.h"

#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000

// Device capabilities of a page (GetDeviceCaps).
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASPRINTER 2

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
#define SP_ERROR (-1)
#define PASSTHROUGH 19

// Answers the job's number, SP_ERROR on failure (also for a DC that is not
// a printer's).
int StartDocW(HDC hdc, const DOCINFOW* lpdi);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// A printer DC hands the escape to its driver and answers the driver's
// answer; other DCs answer 0 (not done).
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
// Cubic curves: a start point and three points per curve.
BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);

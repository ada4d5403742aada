// The page the print job tests and benchmarks draw through the printer DC:
// lines, a rectangle, an outlined ellipse, a line of text and a picture.
#pragma once

#include <string_view>

#include "platform/gdi/display_dc.h"
#include "platform/gdi/printing.h"

namespace print_job_test {

// A face the project's font setup pins to one installed font, so that the
// page and the driver's font file read the same outlines everywhere.
inline HFONT PrintJobFont(LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = -height;
  const std::u16string_view face = u"Arial";
  face.copy(lf.lfFaceName, face.size());
  return CreateFontIndirectW(&lf);
}

// A 40x20 picture of four opaque coloured quarters, in a memory DC.
inline HBITMAP JobPicture(HDC& dc) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      pixels[y * 40 + x] = x < 20 ? (y < 10 ? 0xFFC02020 : 0xFF20C020) : (y < 10 ? 0xFF2020C0 : 0xFFE0E020);
  dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  return bitmap;
}

inline void DrawPage(HDC dc) {
  HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
  HGDIOBJ oldPen = SelectObject(dc, thin);
  MoveToEx(dc, 100, 100, nullptr);
  LineTo(dc, 600, 100);
  LineTo(dc, 600, 300);
  SelectObject(dc, oldPen);
  DeleteObject(thin);

  HBRUSH green = CreateSolidBrush(RGB(0, 160, 64));
  RECT box{100, 400, 500, 600};
  FillRect(dc, &box, green);
  HGDIOBJ oldBrush = SelectObject(dc, green);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, 700, 400, 900, 600);
  SelectObject(dc, oldBrush);
  DeleteObject(green);

  HFONT font = PrintJobFont(48);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(160, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, 100, 800, 0, nullptr, u"Printed page", 12, nullptr);
  SelectObject(dc, oldFont);
  DeleteObject(font);

  HDC picture = nullptr;
  HBITMAP bits = JobPicture(picture);
  StretchBlt(dc, 100, 1000, 400, 200, picture, 0, 0, 40, 20, SRCCOPY);
  DeleteDC(picture);
  DeleteObject(bits);
}

}  // namespace print_job_test

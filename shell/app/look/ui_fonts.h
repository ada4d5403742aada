// The seven interface fonts of the program's own windows (made once a run
// from the system's small-caption font) and the short texts drawn and
// measured in them: bold captions, tab labels, fitted static controls.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/gdi/afxgdi.h"

class CWnd;

// What the fonts are made from; Current() reads this process's system.
struct InterfaceFontSources {
  LOGFONTW smallCaption{};
  LOGFONTW caption{};
  LOGFONTW menu{};
  BYTE systemCharSet = ANSI_CHARSET;  // the system font's character set
  int dotsPerInchY = 96;
  static InterfaceFontSources Current();
};

// Kinds 1 to 7: 1 regular, 2 underlined, 3 bold underlined, 4 bold,
// 5 regular, 6 underlined, 7 regular.
inline constexpr int kInterfaceFontCount = 7;

// Makes the fonts from the sources, replacing any made before (the program
// makes them on the first request from Current()).
void MakeInterfaceFonts(const InterfaceFontSources& sources);
// The font of a kind, made on the first request; null outside 1-7.
CFont* GetInterfaceFont(int kind);

// Selects an interface font for its lifetime and puts the previous one
// back. A null device context or a kind outside 1-7 throws the integer 1.
class UIFontSelection {
 public:
  UIFontSelection(HDC dc, int kind);
  ~UIFontSelection();
  UIFontSelection(const UIFontSelection&) = delete;
  UIFontSelection& operator=(const UIFontSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// One line in bold, vertically centred and left-aligned in the rectangle
// (its right edge one pixel in); nothing for a null text.
void DrawBoldCaption(HDC dc, LPCTSTR text, const RECT& rect);
// The size in the bold font (on a memory context when dc is null); an empty
// text is 0 wide and as high as a sample text.
SIZE MeasureBoldText(HDC dc, LPCTSTR text);
// A tab label's width: the text in kind 7 (selected) or 5, plus 17 or 14,
// plus 2 with extra.
int MeasureTabText(HDC dc, LPCTSTR text, bool selected, bool extra);
// Makes a static control only as high as its word-wrapped text needs,
// centred vertically in its old place; a taller text leaves it alone.
void FitControlToText(CWnd* parent, CWnd* control);

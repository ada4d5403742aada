/*
 * Makes a fixed array of fonts that differ only in weight and underline from one base description,
 * and draws and measures short texts with them. GetInterfaceFont makes them all on the first
 * request, and UIFontSelection holds one in a device context for a scope. FitControlToText stands
 * apart and takes its font from UIFontTable. Calling MakeInterfaceFonts again destroys the earlier
 * CFont objects, so pointers obtained before must not be used after it.
 */
#include "shell/app/look/ui_fonts.h"

#include <array>
#include <memory>

#include "foundation/drawing/ui_font_table.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/system/system_info.h"

namespace {

constexpr char16_t kSmallFonts[] = u"Small Fonts";

struct FontKind {
  bool bold;
  bool underline;
};
// Indexed by kind minus one: the fourth entry, bold without underline, is kind 4.
constexpr std::array<FontKind, kInterfaceFontCount> kKinds{
    {{false, false}, {false, true}, {true, true}, {true, false}, {false, false}, {false, true}, {false, false}}};

std::array<std::unique_ptr<CFont>, kInterfaceFontCount>& Fonts() {
  static std::array<std::unique_ptr<CFont>, kInterfaceFontCount> fonts;
  return fonts;
}

bool IsSmallFonts(const LOGFONTW& lf) { return std::u16string_view(lf.lfFaceName) == kSmallFonts; }

void CopyFace(LOGFONTW& to, const LOGFONTW& from) {
  std::copy(std::begin(from.lfFaceName), std::end(from.lfFaceName), std::begin(to.lfFaceName));
}

LOGFONTW StockLogFont(int index) {
  LOGFONTW lf{};
  GetObjectW(GetStockObject(index), sizeof lf, &lf);
  return lf;
}

}  // namespace

InterfaceFontSources InterfaceFontSources::Current() {
  InterfaceFontSources s;
  // The toolkit's interface font stands for all three non-client fonts.
  s.smallCaption = s.caption = s.menu = StockLogFont(DEFAULT_GUI_FONT);
  s.systemCharSet = StockLogFont(SYSTEM_FONT).lfCharSet;
  const HDC screen = GetScreenDC();
  s.dotsPerInchY = GetDeviceCaps(screen, LOGPIXELSY);
  return s;
}

void MakeInterfaceFonts(const InterfaceFontSources& sources) {
  LOGFONTW base = sources.smallCaption;
  const bool latin = sources.systemCharSet == ANSI_CHARSET || sources.systemCharSet == SYMBOL_CHARSET;
  bool allSmallFonts = false;
  // Only the face name is borrowed, first from the caption font and then from the menu font; the
  // other fields stay those of the small caption. If all three are "Small Fonts", that face stays
  // and the height below is left alone.
  if (IsSmallFonts(base)) {
    CopyFace(base, sources.caption);
    if (IsSmallFonts(base)) CopyFace(base, sources.menu);
    allSmallFonts = IsSmallFonts(base);
  }
  // A negative height asks for character height without internal leading. Eight points at 96 dots
  // per inch is 8 * 96 / 72, rounded to 11, so the height becomes -11.
  if (!allSmallFonts && latin) base.lfHeight = -MulDiv(8, sources.dotsPerInchY, 72);
  for (int i = 0; i < kInterfaceFontCount; ++i) {
    LOGFONTW lf = base;
    // With a system character set other than ANSI or symbol, the bold kinds come out in normal
    // weight.
    lf.lfWeight = kKinds[i].bold && latin ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = kKinds[i].underline ? 1 : 0;
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    Fonts()[i] = std::move(font);
  }
}

CFont* GetInterfaceFont(int kind) {
  if (kind < 1 || kind > kInterfaceFontCount) return nullptr;
  // The first slot stands for the whole array, because MakeInterfaceFonts fills the slots in one
  // pass from the first.
  if (!Fonts()[0]) MakeInterfaceFonts(InterfaceFontSources::Current());
  return Fonts()[kind - 1].get();
}

UIFontSelection::UIFontSelection(HDC dc, int kind) : dc_(dc), previous_(nullptr) {
  CFont* font = GetInterfaceFont(kind);
  // Thrown before anything is selected: the destructor does not run for a half-built object, so
  // there must be nothing to put back.
  if (!dc || !font) throw 1;
  previous_ = SelectObject(dc, font->GetSafeHandle());
}

// Selections on one device context must end in reverse order, and before the context is deleted,
// for the right font to come back.
UIFontSelection::~UIFontSelection() { SelectObject(dc_, previous_); }

void DrawBoldCaption(HDC dc, LPCTSTR text, const RECT& rect) {
  // Tested before the selection, so a null text returns quietly even with a null device context,
  // which would otherwise throw.
  if (!text) return;
  UIFontSelection bold(dc, 4);
  const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // A text wider than the rectangle is clipped at its right edge, not
  // narrowed further from the left.
  RECT r{rect.left, rect.top, rect.right - 1, rect.bottom};
  DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
}

SIZE MeasureBoldText(HDC dc, LPCTSTR text) {
  const HDC memory = dc ? nullptr : CreateCompatibleDC(nullptr);
  const HDC target = dc ? dc : memory;
  SIZE size{0, 0};
  {
    // The inner block ends this selection while the memory context still exists; DeleteDC comes
    // after it.
    UIFontSelection bold(target, 4);
    const bool empty = !text || !*text;
    // An empty string has no useful extent, so a sample supplies the line height and its width is
    // then dropped.
    const std::u16string_view measured = empty ? std::u16string_view(u"DummyStr") : std::u16string_view(text);
    GetTextExtentPoint32W(target, measured.data(), static_cast<int>(measured.size()), &size);
    if (empty) size.cx = 0;
  }
  if (memory) DeleteDC(memory);
  return size;
}

int MeasureTabText(HDC dc, LPCTSTR text, bool selected, bool extra) {
  UIFontSelection font(dc, selected ? 7 : 5);
  SIZE size{0, 0};
  const std::u16string_view t = text ? std::u16string_view(text) : std::u16string_view();
  GetTextExtentPoint32W(dc, t.data(), static_cast<int>(t.size()), &size);
  // A 40 pixel text gives 59 when selected with extra (40 + 17 + 2), and 54 when neither applies.
  return size.cx + (selected ? 17 : 14) + (extra ? 2 : 0);
}

void FitControlToText(CWnd* parent, CWnd* control) {
  if (!parent || !control) return;
  CString text;
  control->GetWindowText(text);
  RECT place;
  control->GetWindowRect(&place);
  POINT topLeft{place.left, place.top};
  POINT bottomRight{place.right, place.bottom};
  // GetWindowRect gives screen coordinates, while MoveWindow expects a child's place in its
  // parent's client area.
  parent->ScreenToClient(&topLeft);
  parent->ScreenToClient(&bottomRight);
  const int width = bottomRight.x - topLeft.x;
  const int height = bottomRight.y - topLeft.y;
  const HDC memory = CreateCompatibleDC(nullptr);
  CFont* font = UIFontTable::Instance().GetFont(10, 0);
  const HGDIOBJ old = font ? SelectObject(memory, font->GetSafeHandle()) : nullptr;
  // The current width fixes where lines wrap; DT_CALCRECT draws nothing and moves the bottom edge
  // to the height needed.
  RECT measured{0, 0, width, 0};
  DrawTextW(memory, text.GetString(), text.GetLength(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (font) SelectObject(memory, old);
  DeleteDC(memory);
  const int needed = measured.bottom - measured.top;
  if (needed >= height) return;
  // Half the spare height goes above: 41 high with 26 needed moves the control down 7 and leaves 8
  // below.
  control->MoveWindow(topLeft.x, topLeft.y + (height - needed) / 2, width, needed);
}

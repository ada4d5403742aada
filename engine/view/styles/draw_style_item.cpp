/*
 * Draws or measures a style entry by looking up the page's rule for its text and turning that rule
 * into font, colours and alignment in the device context. Measuring and drawing share the same
 * path up to the last step, so the size reported belongs to the font later drawn with. The context
 * is saved on entry and restored at the end, which lets the steps between change it freely. A
 * heading level drawn after a different one also makes the combo box be asked for its measure
 * again.
 */
#include "engine/view/styles/draw_style_item.h"

#include <algorithm>
#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/styles/css_text_bridge.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/view/commands/format_commands.h"
#include "engine/view/services/view_services.h"
#include "engine/view/styles/style_entries.h"
#include "engine/view/styles/style_preview_colors.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/drawing/view_text_style.h"
#include "platform/afx/view.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"

namespace {

constexpr int kStyleListFontIndex = 2;
constexpr int kTextAlignProperty = 68;
constexpr int kBackgroundColorProperty = 3;
constexpr double kStylePreviewPixelsPerInch = 96;
// The font list's entry for the page's default face.
constexpr UINT kDefaultFaceEntryText = 4036;
// The level of the heading entry drawn last, program-wide: a change asks for
// the selection field to be measured again.
int g_lastHeadingLevel = 0;

// An opaque text output of no characters paints the rectangle in the background colour without a
// brush. The former background colour is put back, as callers go on using it for the text.
void FillStyleRect(HDC dc, const RECT& rect, COLORREF color) {
  const COLORREF old = ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, u"", 0, nullptr);
  ::SetBkColor(dc, old);
}

// Case and surrounding blanks are ignored; a missing declaration or another value, such as
// "justify", gives left.
UINT AlignmentOf(const StyleSet& set) {
  Declaration* align = set.FindDeclaration(kTextAlignProperty);
  if (align == nullptr) return DT_LEFT;
  CString value;
  align->GetValueText(value);
  value.Trim();
  if (value.CompareNoCase(u"center") == 0) return DT_CENTER;
  if (value.CompareNoCase(u"right") == 0) return DT_RIGHT;
  return DT_LEFT;
}

// The page's rule for the entry's text, with the sheet it sits in; null
// without one or when it declares nothing.
const Rule* PreviewRule(CorvelDoc& page, const CString& text, std::shared_ptr<StyleSheet>& sheet) {
  std::shared_ptr<StyleFolder> root;
  try {
    // An exception from the folder lookup counts as having no rule, so the entry is still drawn,
    // as plain text.
    root = page.GetStyleLookupTable().GetStyleFolder(false);
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
  if (!root) return nullptr;
  StyleFolder* found = nullptr;
  int index = -1;
  Rule* rule = nullptr;
  if (!root->FindRuleForSelector(PreviewSelector(text), &found, &index, &rule) || rule == nullptr || found == nullptr)
    return nullptr;
  DeclarationList* declarations = rule->GetDeclarations();
  if (declarations == nullptr || declarations->GetCount() == 0) return nullptr;
  // The rule is returned as a bare pointer, so the caller receives shared ownership of its sheet
  // and must hold it for as long as it uses the rule.
  sheet = found->GetSharedSheet();
  return sheet ? rule : nullptr;
}

// Puts the preview's style into the context as laid-out text is drawn,
// keeping the context's colours and text alignment.
void SelectPreviewStyle(HDC dc, const ViewTextStyle& base, const CssTextFields& fields, double points) {
  ViewTextStyle style = base;
  // Points into the string held by fields, which therefore has to live until the style is
  // selected.
  style.faceName = fields.face.c_str();
  style.charset = fields.charset;
  style.pointSize = points;
  style.bold = fields.bold;
  style.italic = fields.italic;
  style.underline = fields.underline;
  style.strikeOut = fields.strike;
  style.textColor = ::GetTextColor(dc);
  style.backColor = ::GetBkColor(dc);
  const UINT alignment = ::GetTextAlign(dc);
  const int backMode = ::GetBkMode(dc);
  // The wrapper only borrows the caller's handle; it is detached before the wrapper is destroyed,
  // so the handle stays with the caller.
  CDC32 context;
  context.Attach(dc);
  style.SelectIntoDC(context, 0);
  context.Detach();
  ::SetTextAlign(dc, alignment);
  ::SetBkMode(dc, backMode);
}

}  // namespace

CString PreviewSelectionFace(CorvelDoc& page) {
  CorvelView* view = nullptr;
  for (CView* each : page.GetViews())
    if ((view = CorvelView::CastToCorvelView(each)) != nullptr) break;
  CString face;
  if (view == nullptr || !GetFontMarkup(*view, u"face", face) || face.IsEmpty()) return CString();
  CString defaultEntry;
  defaultEntry.LoadString(kDefaultFaceEntryText);
  // The default entry is compared with the whole value, before the list is cut: "Arial, Helvetica"
  // then gives "Arial".
  if (face == defaultEntry) return CString();
  const int comma = face.Find(u',');
  if (comma >= 0) face = face.Left(comma);
  face.Trim();
  return face;
}

// The text comes from the list or the current selection, the rule sets up the context, and then
// rect is either filled in with the size or drawn into. Text, page and rule may each be missing;
// the entry then keeps the list font.
void DrawStyleItem(CComboBox& combo, int itemId, ULONG_PTR itemData, UINT /*itemAction*/, UINT itemState, HDC dc,
                   RECT& rect, bool measure) {
  const bool listEntry = (itemState & ODS_COMBOBOXEDIT) == 0 && itemId != -1 && itemData != static_cast<ULONG_PTR>(-1);
  const int saved = ::SaveDC(dc);
  if (!listEntry && ::IsWindow(combo.m_hWnd)) {
    // The selection field ignores the rectangle passed in and takes the client area less the drop
    // button and the edges. With a client area of 200 by 24, a scroll bar width of 17 and edges of
    // 2, it becomes (2, 2, 181, 22).
    combo.GetClientRect(&rect);
    rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    rect.left += ::GetSystemMetrics(SM_CXEDGE);
    rect.right -= ::GetSystemMetrics(SM_CXEDGE);
    rect.top += ::GetSystemMetrics(SM_CYEDGE);
    rect.bottom -= ::GetSystemMetrics(SM_CYEDGE);
    ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
  CString text;
  if (listEntry) {
    combo.GetLBText(itemId, text);
  } else if (!measure && ::IsWindow(combo.m_hWnd)) {
    // With nothing selected the field shows the first entry. When the field is measured the text
    // stays empty, so no rule is looked up and the list font alone decides the height.
    const int selected = combo.GetCurSel();
    if (selected >= 0) {
      combo.GetLBText(selected, text);
    } else if (combo.GetCount() > 0) {
      combo.GetLBText(0, text);
    }
  }
  RECT textRect = rect;
  if (listEntry) {
    textRect.left += 4;
    textRect.right -= 4;
    textRect.top += 2;
    textRect.bottom -= 2;
  } else {
    textRect.left += 3;
  }
  // Read before the highlight colour is set, since an unselected entry is filled with the
  // context's own background.
  const COLORREF savedBack = ::GetBkColor(dc);
  if (CFont* font = UIFontTable::Instance().GetFont(kStyleListFontIndex, 0)) ::SelectObject(dc, font->GetSafeHandle());
  const bool selected = (itemState & ODS_SELECTED) != 0;
  if (selected) ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
  if (!measure) FillStyleRect(dc, rect, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : savedBack);

  UINT alignment = DT_LEFT;
  CorvelDoc* page = text.IsEmpty() ? nullptr : ViewScriptDocument();
  if (page != nullptr) {
    if (const int level = HeadingLevelOf(text); level != 0 && level != g_lastHeadingLevel) {
      // Stored before the message is sent, so a redraw of the same level during the call doesn't
      // send it again. Plain entries leave the level alone: h2, a class, then h2 asks once, while
      // h2, h3, h2 asks three times.
      g_lastHeadingLevel = level;
      MEASUREITEMSTRUCT again{};
      again.CtlType = ODT_COMBOBOX;
      again.CtlID = static_cast<UINT>(combo.GetDlgCtrlID());
      again.itemID = static_cast<UINT>(-1);
      if (::IsWindow(combo.m_hWnd)) combo.SendMessage(WM_MEASUREITEM, again.CtlID, reinterpret_cast<LPARAM>(&again));
    }
    // Declared out here so that the sheet outlives each use of the rule below.
    std::shared_ptr<StyleSheet> sheet;
    const Rule* rule = PreviewRule(*page, text, sheet);
    if (rule == nullptr) {
      if (selected) ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      const StyleSet set(sheet, *rule);
      EncodingFonts fonts;
      ViewEncodingFonts(page->GetEncoding(), &fonts);
      const ViewTextStyle base = MakeBaseTextStyle(fonts, ::GetTextColor(dc), ::GetBkColor(dc));
      CssTextFields fields;
      // The fields start from the page's base style, with the selection's face over it, so
      // whatever the rule leaves undeclared keeps these values. The rule has to be applied after
      // them to take precedence.
      fields.size = base.pointSize;
      fields.face = base.faceName ? base.faceName : u"";
      if (const CString face = PreviewSelectionFace(*page); !face.IsEmpty()) fields.face = face.GetString();
      fields.charset = base.charset;
      fields.color = base.textColor;
      fields.background = base.backColor;
      const CssTextSettings settings{kStylePreviewPixelsPerInch, fonts.proportionalSize};
      double points = base.pointSize;
      CssFontSizeOf(set, base.pointSize, settings, &points);
      ApplyCssText(set, false, settings, fields);
      // The limits count in pixels, as the sizes of the rules mostly do.
      const double pixels = points * kStylePreviewPixelsPerInch / 72.0;
      // A rule of 30 points is 40 pixels: the selection field limits it to 18 pixels, or 13.5
      // points, while a list entry keeps all 40. Taking the smaller of the exact and the limited
      // size stops rounding from enlarging the font, as 16.6 pixels would otherwise become 17.
      const double limited = LimitPreviewFontSize(static_cast<int>(pixels + 0.5), !listEntry);
      SelectPreviewStyle(dc, base, fields, std::min(pixels, limited) * 72.0 / kStylePreviewPixelsPerInch);
      alignment = AlignmentOf(set);
      const bool declaredBackground = set.FindDeclaration(kBackgroundColorProperty) != nullptr;
      // A selected entry keeps the highlight as its background, even when the rule declares one.
      if (declaredBackground && !selected) ::SetBkColor(dc, fields.background);
      COLORREF color = fields.color;
      // Needs the final background colour, so it comes after the choice above. A selected entry
      // without a declared background takes the system's highlight text colour instead of this
      // result.
      if (!measure) color = ContrastingTextColor(color, ::GetBkColor(dc));
      ::SetTextColor(dc, selected && !declaredBackground ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : color);
      if (!measure && (selected || declaredBackground)) {
        RECT back = rect;
        // In the list the rule's background is inset by 2 pixels, leaving a frame of the first
        // fill visible around it.
        if (listEntry) ::InflateRect(&back, -2, -2);
        FillStyleRect(dc, back, ::GetBkColor(dc));
      }
    }
  } else if (selected) {
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
  }

  if (measure) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    // The added digit gives empty text a width and height to measure, and leaves a little room
    // after other text.
    const CString probe = text + u"0";
    RECT probeRect{0, 0, 0, 0};
    ::DrawTextW(dc, probe.GetString(), probe.GetLength(), &probeRect, DT_CALCRECT | DT_SINGLELINE | DT_EXTERNALLEADING);
    const int height =
        std::max(static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading), static_cast<int>(probeRect.bottom));
    rect = RECT{0, 0, probeRect.right, height};
    // Makes up for the insets of the text rectangle, 4 pixels at each side and 2 above and below:
    // text of 50 by 16 asks for 58 by 20.
    if (listEntry) {
      rect.right += 8;
      rect.bottom += 4;
    }
  } else if (!text.IsEmpty()) {
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text.GetString(), text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | alignment);
  }
  ::RestoreDC(dc, saved);
}

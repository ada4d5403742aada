/*
 * Gives a form element in the page a real child window and a place in the line. Layout classifies
 * the run, creates the control offscreen and measures it; Draw later moves the window to where the
 * item ended up. FillOptions and FillTree load list content both at creation and when the document
 * changes, and widestOption carries the text width from filling to measuring. Colours travel as
 * window properties, set by ApplyColors and read by OnFormItemCtlColor. The control can be
 * missing, so the methods test for it before touching a window.
 */
#include "engine/layout/view_item_form.h"

#include <algorithm>
#include <climits>

#include "engine/document/corvel_doc.h"
#include "engine/layout/child_window_item_map.h"
#include "engine/layout/form_tree_nodes.h"
#include "engine/layout/layout_view_host.h"
#include "engine/layout/view_block_list.h"
#include "engine/layout/view_item_registry.h"
#include "engine/layout/view_style_resolver.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/desktop/html_color.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/encodings/code_pages.h"
#include "platform/win/cursor.h"

namespace {

// New controls start at this coordinate, out of sight, because their real position is known only
// when PlaceControl runs.
constexpr int kOffscreen = -2000;
constexpr DWORD kExTransparent = 0x20;

// A missing attribute and an empty one both come back as an empty string; code that must tell them
// apart asks the run directly.
CString Attr(Run* run, int attrId) {
  const char16_t* value = run->GetAttribute(attrId, nullptr, false);
  return value ? CString(value) : CString();
}

void RemoveLineBreaks(CString& text) {
  text.Remove(u'\r');
  text.Remove(u'\n');
}

// Runs of blanks become one space, leading blanks go.
CString CollapseWhiteSpace(const CString& text) {
  CString out;
  // Starting as if a blank had just been seen is what drops leading blanks. Trailing blanks still
  // leave one space, so "  a \n b " becomes "a b ".
  bool blank = true;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    const bool isBlank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    if (isBlank) {
      if (!blank) out += u' ';
      blank = true;
    } else {
      out += c;
      blank = false;
    }
  }
  return out;
}

// Gives null while the font table is not initialized. The font belongs to the table, so callers
// must not delete it.
HFONT UIFont(int index) {
  CFont* font = UIFontTable::Instance().IsInitialized() ? UIFontTable::Instance().GetFont(index, 0) : nullptr;
  return font ? static_cast<HFONT>(font->m_hObject) : nullptr;
}

// One program-wide brush for coloured controls, made again only for a new
// colour.
HBRUSH SharedBrush(COLORREF colour) {
  static HBRUSH brush = nullptr;
  static COLORREF made = 0;
  // The previous brush is deleted when the colour changes, so a caller must neither delete the
  // returned handle nor keep it past a call with another colour.
  if (!brush || made != colour) {
    if (brush) ::DeleteObject(brush);
    brush = ::CreateSolidBrush(colour);
    made = colour;
  }
  return brush;
}

// A property that was never set reads as 0, which OnFormItemCtlColor treats as "no colour of its
// own".
ULONG_PTR PropOf(HWND window, const char16_t* name) {
  return reinterpret_cast<ULONG_PTR>(::GetPropW(window, name));
}

}  // namespace

void RegisterFormItemClass() { ViewItemRegistry::Instance().Register(kItemForm, &ViewItemForm::Make); }

ViewItemForm::~ViewItemForm() {
  // The properties are taken off while the windows still exist. The edit and button of a file
  // control are windows of their own and got their own set in ApplyColors.
  if (control && control->m_hWnd) {
    control->RemoveColorProperties();
    if (auto* file = dynamic_cast<FormItemFile*>(control.get())) {
      if (file->edit) file->edit->RemoveColorProperties();
      if (file->button) file->button->RemoveColorProperties();
    }
  }
  if (control && IsInScriptForm()) {
    // The control may be in one of its own handlers (a script event that
    // changed the document): it is hidden and forgotten now, and goes away
    // once the handler has returned.
    control->ShowWindow(SW_HIDE);
    // The map entry has to go now, since the window outlives this item and must no longer lead
    // back to it.
    ChildWindowItemMap::Instance().Remove(control->m_hWnd);
    ::SetPropW(control->m_hWnd, kCreatorRunProperty, nullptr);
    // Ownership passes to the posted message. Its handler receives a CWnd pointer, hence the cast
    // before the conversion to LPARAM. Posting to a null window puts the message in this thread's
    // queue, so it waits until the running handler is back in the message loop.
    FormControl* deferred = control.release();
    ::PostMessageW(nullptr, kDeferredControlDestroy, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(deferred)));
  } else if (control) {
    if (control->m_hWnd && !control->DestroyWindow()) (void)control.release();
    control.reset();
  }
  accessKeyLabel.reset();
  if (ownFont) ::DeleteObject(ownFont);
}

CorvelDoc* ViewItemForm::GetHostDocument() {
  // The control's parent window decides once the control exists.
  FormHostView* host = host_;
  if (control && control->m_hWnd)
    host = dynamic_cast<FormHostView*>(CWnd::FromHandlePermanent(::GetParent(control->m_hWnd)));
  // There is no fallback to host_ once a control exists: if its parent window is not a
  // FormHostView, the result is null and callers take their path without a document.
  return host ? host->GetFormDocument() : nullptr;
}

bool ViewItemForm::IsInScriptForm() { return GetHostDocument() && host_ && host_->IsScriptForm(); }

int ViewItemForm::GetFormMetricsKind() {
  CorvelDoc* doc = GetHostDocument();
  // Without a document the item still needs a metrics table, and kind 1 is used. Measuring and
  // font choice branch on this number.
  if (!doc) return 1;
  const DocTypeInfo& info = doc->GetDocTypeInfo();
  return FormMetricsKindFor(true, info.kind, info.doctypeRun != nullptr, info.majorVersion);
}

bool ViewItemForm::IsLayoutEngineDoc() {
  CorvelDoc* doc = GetHostDocument();
  return doc && doc->GetDocTypeInfo().kind == DOCTYPE_LAYOUT_ENGINE;
}

bool ViewItemForm::IsPropertyInspector() {
  CorvelDoc* doc = GetHostDocument();
  return doc && doc->GetDocTypeInfo().kind == DOCTYPE_LAYOUT_ENGINE &&
         doc->GetDocTypeInfo().flavour == DOCTYPE_FLAVOUR_PI;
}

// The order matters: CreateControl does nothing for an unclassified item and reads the resolver
// stored here, and MeasureControl needs the finished control with its font.
void ViewItemForm::Layout(BlockLayoutContext* ctx) {
  end.Set(run, kOffsetAfter);
  resolver = ctx->resolver;
  baseline = 0;
  if (!host_ && ctx->list) host_ = dynamic_cast<FormHostView*>(ctx->list->view);
  // Classification happens once. Later layouts keep the kind, so the kind and the existing window
  // cannot drift apart.
  if (kind == kFormUnclassified) {
    FormClassification c = ClassifyFormElement(run);
    kind = c.kind;
    label = c.label;
  }
  // On entry the rectangle's width is the room on offer. MeasureControl overwrites it, so it is
  // saved first: with 120 offered, a result of 150 reports kLayoutNoFit, while exactly 120 still
  // fits.
  const int roomOnEntry = rect.right - rect.left;
  CreateControl(ctx);
  MeasureControl(ctx);
  ctx->status = rect.right - rect.left > roomOnEntry ? kLayoutNoFit : kLayoutFits;
  if (const char16_t* disabled = run->GetAttribute(ATTR_DISABLED, nullptr, false)) {
    const BOOL enable = !(FormTextIs(disabled, u"true") || FormTextIs(disabled, u"disabled"));
    if (control && control->m_hWnd) control->EnableWindow(enable);
    // The edit and button inside a file control are switched one by one along with their
    // container.
    if (auto* file = dynamic_cast<FormItemFile*>(control.get())) {
      if (file->edit) file->edit->EnableWindow(enable);
      if (file->button) file->button->EnableWindow(enable);
    }
  }
}

// Joins the text of direct children only; text inside nested tags is not included.
CString ViewItemForm::ElementText() {
  CString text;
  for (Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (!child->IsText()) continue;
    CString part;
    child->GetText(part);
    text += part;
  }
  // A Windows multi-line edit control breaks lines at CR LF, so a lone LF gets a CR in front while
  // an existing pair is not doubled: "a\nb\r\nc" becomes "a\r\nb\r\nc".
  CString crlf;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) crlf += u'\r';
    crlf += text[i];
  }
  return crlf;
}

void ViewItemForm::CreateControl(BlockLayoutContext* ctx) {
  // An existing control is kept across layouts, and with it whatever the user has typed or chosen.
  // A database tree has no window at all; MeasureControl only reserves room for it.
  if (control || kind == kFormDatabaseTree || kind == kFormUnclassified) return;
  HWND parent = host_ ? host_->GetFormParentWindow() : nullptr;
  // With no window to live in, the item stays without a control, and the next layout tries again.
  if (!parent) return;
  const bool scriptForm = IsInScriptForm();
  RECT r{kOffscreen, kOffscreen, kOffscreen, kOffscreen};
  // These kinds start 100 pixels wide (-2000 to -1900), the parameter list 100 pixels high; the
  // others start with no size until they are placed.
  if (kind == kFormDropDown || kind == kFormEditableDropDown) r.right = -1900;
  if (kind == kFormParameterList) r.bottom = -1900;
  const CString accessKey = Attr(run, ATTR_ACCESSKEY);
  // A push button shows the access key in its own caption. For the kinds handled here a separate
  // child of zero size, created without WS_VISIBLE, holds "&" and the key. If that window cannot
  // be made, the control itself is still created.
  if (!accessKey.IsEmpty() && kind != kFormButton && kind != kFormRadio && kind != kFormCheckBox &&
      kind != kFormImage) {
    accessKeyLabel = std::make_unique<CWnd>();
    if (!accessKeyLabel->CreateEx(0, nullptr, u"&" + accessKey, WS_CHILD, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFormIdAccessKey))))
      accessKeyLabel.reset();
  }
  const int id = FormControlId(kind);
  // Each case reports success here instead of returning, so that failures share one cleanup after
  // the switch.
  bool made = false;
  switch (kind) {
    case kFormButton:
      control = std::make_unique<FormItemButton>(run, kind);
      made = control->CreateControl(0, kFormStylePushButton, FormButtonCaption(label, accessKey, IsEastAsianUI()), r,
                                    parent, id);
      break;
    case kFormRadio:
    case kFormCheckBox:
      control = std::make_unique<FormItemButton>(run, kind);
      made = control->CreateControl(kind == kFormRadio ? kExTransparent : 0,
                                    kind == kFormRadio ? kFormStyleRadio : kFormStyleAutoCheckBox, label, r, parent,
                                    id);
      // The presence of the attribute is what counts, whatever its value.
      if (made && run->GetAttribute(ATTR_CHECKED, nullptr, false)) control->SetCheck(1);
      break;
    case kFormText:
    case kFormPassword:
    case kFormTextArea: {
      // In the property inspector the field is a different class and loses both its border and the
      // sunken client edge.
      const bool inspector = IsPropertyInspector();
      if (inspector)
        control = std::make_unique<FormItemFloaterEdit>(run, kind);
      else
        control = std::make_unique<FormItemEdit>(run, kind);
      DWORD style = kFormStyleEdit;
      if (inspector) style &= ~static_cast<DWORD>(WS_BORDER);
      if (kind == kFormPassword) style |= kFormStylePassword;
      if (kind == kFormTextArea) style |= kFormStyleMultiLine;
      // Without the horizontal scroll styles a multi-line edit control wraps text at its width.
      if (FormTextIs(run->GetAttribute(ATTR_WRAP, nullptr, false), u"virtual"))
        style &= ~(kFormStyleHScroll | kFormStyleAutoHScroll);
      // A text area takes its text from the element's content, where line breaks matter. The
      // single-line kinds use the label from classification and must not contain breaks.
      if (kind == kFormTextArea)
        label = ElementText();
      else
        RemoveLineBreaks(label);
      made = control->CreateControl(inspector ? 0 : WS_EX_CLIENTEDGE, style, label, r, parent, id);
      if (made && kind == kFormTextArea) control->EnableWindow(TRUE);
      break;
    }
    case kFormDropDown:
    case kFormEditableDropDown:
      control = std::make_unique<FormItemComboBox>(run, kind);
      made = control->CreateControl(0, kind == kFormDropDown ? kFormStyleDropDownList : kFormStyleDropDown, CString(),
                                    r, parent, id);
      if (made) {
        // The font is set before filling because FillOptions measures each option with the
        // control's current font.
        control->SetFont(UIFont(0));
        FillOptions(true);
        if (kind == kFormEditableDropDown)
          if (const char16_t* text = run->GetAttributeByName(u"editText", nullptr)) control->SetWindowText(text);
      }
      break;
    case kFormListBox:
    case kFormMultiListBox:
      control = std::make_unique<FormItemListBox>(run, kind);
      made = control->CreateControl(WS_EX_CLIENTEDGE,
                                    kind == kFormListBox ? kFormStyleListBox : kFormStyleMultiListBox, CString(), r,
                                    parent, id);
      if (made) {
        control->SetFont(UIFont(0));
        FillOptions(false);
        // Selecting an option while filling can scroll the list, so it is put back to its first
        // row.
        control->SetTopIndex(0);
      }
      break;
    case kFormParameterList:
    case kFormTree:
      control = std::make_unique<FormItemListBox>(run, kind);
      made = control->CreateControl(WS_EX_CLIENTEDGE,
                                    kind == kFormTree ? static_cast<DWORD>(WS_TABSTOP) : kFormStyleParameterList,
                                    CString(), r, parent, id);
      if (made && kind == kFormParameterList) FillOptions(true);
      if (made && kind == kFormTree) FillTree();
      break;
    case kFormFile: {
      auto file = std::make_unique<FormItemFile>(run, kind);
      // The container and its two parts must all succeed; the parts are touched only after that.
      made = file->CreateControl(0, kFormStyleFileContainer, CString(), r, parent, id) &&
             file->CreateParts(u"Browse...");
      if (made) {
        file->edit->SetWindowText(label);
        file->edit->SetFont(UIFont(0));
        file->button->SetFont(UIFont(IsLayoutEngineDoc() ? 0 : 3));
      }
      // The object is handed over even after a failure, so the reset below the switch drops a
      // half-made file control like any other.
      control = std::move(file);
      break;
    }
    case kFormImage:
      control = std::make_unique<FormItemImage>(run, kind);
      made = control->CreateControl(kExTransparent, kFormStyleOwnerDraw, label, r, parent, id);
      break;
    case kFormColorButton: {
      auto button = std::make_unique<FormItemColorButton>(run, kind);
      made = button->CreateControl(kExTransparent, kFormStyleOwnerDraw, label, r, parent, id);
      CString value = Attr(run, ATTR_VALUE);
      HTMLColor color{};
      // The colour is taken only from a value that parses. Otherwise the button keeps its initial
      // colour, and in a script form the attribute is also rewritten as empty; a page's document
      // is left unchanged.
      if (run->GetAttribute(ATTR_VALUE, nullptr, false) && ParseHTMLColor(value, color) && !color.unset)
        button->color = RGB(color.red, color.green, color.blue);
      else if (scriptForm && run->GetAttribute(ATTR_VALUE, nullptr, false))
        run->SetAttribute(ATTR_VALUE, u"", nullptr);
      control = std::move(button);
      break;
    }
    default:
      break;
  }
  if (!made) {
    control.reset();
    return;
  }
  // Font and colours are applied to an existing window, so they come after the failure check. The
  // item enters the map last, and a control that could not be made never gets an entry.
  ApplyFont(ctx);
  ApplyColors();
  ChildWindowItemMap::Instance().Enter(control->m_hWnd, this);
}

// Prefers the text style at the start of the element and builds a font from it; without a usable
// face name and size it falls back to a shared interface font.
void ViewItemForm::ApplyFont(BlockLayoutContext* ctx) {
  LOGFONTW lf{};
  lf.lfWeight = 400;
  lf.lfCharSet = static_cast<BYTE>(GetUICharSet());
  lf.lfPitchAndFamily = 0x22;
  bool found = false;
  ViewTextStyle style;
  RunPos at;
  at.Set(run, 0);
  if (resolver && resolver->GetTextStyleAt(at, &style) && style.faceName && style.pointSize > 0) {
    const int dpi = ctx->dc ? ::GetDeviceCaps(ctx->dc->m_hAttribDC, LOGPIXELSY) : 96;
    // A negative height asks Windows for the character height without internal leading. At 96 dpi,
    // 12 points give -16.
    lf.lfHeight = -static_cast<LONG>(dpi * style.pointSize / 72);
    // The face name field holds 32 characters. At most 31 are copied, and the zeroed structure
    // supplies the terminator.
    std::char_traits<char16_t>::copy(reinterpret_cast<char16_t*>(lf.lfFaceName), style.faceName,
                                     std::min<size_t>(31, std::char_traits<char16_t>::length(style.faceName)));
    if (style.bold > 0) lf.lfWeight = 700;
    if (style.italic > 0) lf.lfItalic = 1;
    found = true;
  }
  HFONT font = nullptr;
  // A font created here belongs to the item and is deleted in its destructor. One from UIFont
  // belongs to the shared table and must not be stored in ownFont.
  if (found) {
    if (ownFont) ::DeleteObject(ownFont);
    ownFont = ::CreateFontIndirectW(&lf);
    font = ownFont;
  } else {
    // A button, for example, gets font 1 in the inspector, font 3 elsewhere under metrics kind 1,
    // and font 0 otherwise. The range test relies on the order of the kind values from kFormText
    // to kFormEditableDropDown.
    const bool inspector = IsPropertyInspector();
    int index = 0;
    if (inspector && (kind == kFormButton || (kind >= kFormText && kind <= kFormEditableDropDown) ||
                      kind == kFormTree || kind == kFormFile))
      index = 1;
    else if (GetFormMetricsKind() == 1 && (kind == kFormButton || kind == kFormFile))
      index = 3;
    font = UIFont(index);
  }
  if (!font) return;
  control->SetFont(font);
  if (auto* file = dynamic_cast<FormItemFile*>(control.get())) {
    file->edit->SetFont(font);
    file->button->SetFont(font);
  }
}

// Stores the choice on the window itself, because the colour callback is given only a window
// handle. The mode is 0 for no colour, 1 for a solid background and 2 for transparent.
void ViewItemForm::ApplyColors() {
  int useBack = 0;
  COLORREF back = 0;
  COLORREF plain = 0;
  if (resolver && resolver->GetBackgroundColor(run, &plain)) {
    useBack = 1;
    back = 0x02000000 | (plain & 0xFFFFFF);
  }
  // Comes after the background lookup on purpose: an image stays transparent even when the element
  // has a background colour.
  if (kind == kFormImage) useBack = 2;
  auto apply = [&](FormControl* c) {
    if (c) c->SetColorProperties(useBack, back, 0, 0);
  };
  apply(control.get());
  if (auto* file = dynamic_cast<FormItemFile*>(control.get())) {
    apply(file->edit);
    apply(file->button);
  }
}

TEXTMETRICW ViewItemForm::ControlMetrics(HFONT font) {
  TEXTMETRICW tm{};
  HDC dc = ::CreateCompatibleDC(nullptr);
  // A null font leaves the DC's default font selected, and the metrics are then those of that
  // font. The earlier font is selected back before the DC is deleted.
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::GetTextMetricsW(dc, &tm);
  if (old) ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return tm;
}

SIZE ViewItemForm::ControlExtent(HFONT font, const CString& text) {
  SIZE s{0, 0};
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::GetTextExtentPoint32W(dc, text, text.GetLength(), &s);
  if (old) ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return s;
}

// Works out a content size and margins for the kind, lets CSS lengths replace the size, and then
// sets the item's rectangle to content plus margins. The results are kept in members for
// PlaceControl. The entries of m come from the metrics table of the document's kind.
void ViewItemForm::MeasureControl(BlockLayoutContext* ctx) {
  const int* m = GetFormMetrics();
  if (!control || !control->m_hWnd) {
    // Without a control the item keeps a place of its own size: the room a
    // database tree would take, or nothing (no view to host a control).
    if (kind == kFormDatabaseTree && ctx->dc) {
      TEXTMETRICW dtm{};
      ::GetTextMetricsW(ctx->dc->m_hAttribDC, &dtm);
      const int n = FormAttrInt(run, ATTR_SIZE, 0);
      // A missing, zero or negative size takes the table's row count, and anything above 500 is
      // cut to 500.
      const int rows = n > 500 ? 500 : (n < 1 ? m[37] : n);
      contentWidth = 100;
      contentHeight = rows * (dtm.tmHeight + 3) + 2 * m[28] + (GetFormMetricsKind() == 0 ? 2 : 0);
      baselineOffset = m[35];
    } else {
      contentWidth = contentHeight = 0;
      baselineOffset = kNoBaseline;
    }
    marginX = marginY = 0;
    windowHeight = contentHeight;
    SetRect({rect.left, rect.top, rect.left + contentWidth, rect.top + contentHeight});
    return;
  }
  const int metricsKind = GetFormMetricsKind();
  const bool inspector = IsPropertyInspector();
  HFONT font = control->GetFont();
  const TEXTMETRICW tm = ControlMetrics(font);
  int w = 0;
  int h = 0;
  int mx = 0;
  int my = 0;
  // Below zero means "same as the content height", filled in near the end. Drop-downs set their
  // own value, because their window also includes the list.
  windowHeight = -1;
  baselineOffset = FormBaselineMetric(kind, m, IsLayoutEngineDoc(), tm.tmDescent, inspector);
  // Applies the same limits wherever a size attribute is read: 800 gives 500, 12 stays 12, and 0
  // or a missing attribute gives the fallback.
  auto sizeAttr = [this](int fallback) {
    const int n = FormAttrInt(run, ATTR_SIZE, 0);
    return n > 500 ? 500 : (n < 1 ? fallback : n);
  };
  switch (kind) {
    case kFormButton: {
      mx = m[2];
      my = m[3];
      CString caption;
      // The caption is read back from the window, so text put there later by ApplyLabel counts at
      // the next layout.
      control->GetWindowText(caption);
      const SIZE extent = ControlExtent(font, caption);
      w = extent.cx + 2 * m[0];
      h = extent.cy + 2 * m[1];
      break;
    }
    case kFormRadio:
    case kFormCheckBox: {
      // The size is scaled from the system font, not the control's font, in quarters of the
      // average character width and eighths of the height. With an average width of 8, a table
      // entry of 10 gives 20 pixels.
      const TEXTMETRICW base = ControlMetrics(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)));
      w = m[5] * base.tmAveCharWidth / 4;
      h = m[6] * base.tmHeight / 8;
      mx = m[9];
      my = m[10];
      break;
    }
    case kFormText:
    case kFormPassword: {
      mx = m[22];
      my = m[23];
      w = tm.tmAveCharWidth * sizeAttr(m[26]);
      h = tm.tmHeight + tm.tmInternalLeading;
      // An explicit width or height replaces the text-based size before the padding is added, so a
      // width of 100 with a padding entry of 3 gives 106.
      if (FormAttrInt(run, ATTR_WIDTH, 0) > 0) w = FormAttrInt(run, ATTR_WIDTH, 0);
      if (FormAttrInt(run, ATTR_HEIGHT, 0) >= 1) h = FormAttrInt(run, ATTR_HEIGHT, 0);
      w += 2 * m[20];
      h += m[21];
      if (inspector) h -= metricsKind == 0 ? 2 * m[23] : 4;
      if (FormAttrInt(run, ATTR_MAXLENGTH, 0) > 0) control->LimitText(FormAttrInt(run, ATTR_MAXLENGTH, 0));
      break;
    }
    case kFormTextArea: {
      mx = m[22];
      my = m[23];
      const int rowsAttr = FormAttrInt(run, ATTR_ROWS, 0);
      // For metrics kind 0 an explicit row count grows by one, and the height below adds another:
      // rows="4" makes room for 6 lines there and 5 in the other kinds.
      const int rows = rowsAttr > 0 ? rowsAttr + (metricsKind == 0 ? 1 : 0) : m[25];
      const int colsAttr = FormAttrInt(run, ATTR_COLS, 0);
      const int cols = colsAttr > 0 ? colsAttr : m[26];
      w = tm.tmMaxCharWidth + tm.tmAveCharWidth * cols + 2 * m[20];
      h = tm.tmInternalLeading + tm.tmHeight * (rows + 1) + m[21];
      break;
    }
    case kFormDropDown:
    case kFormEditableDropDown: {
      mx = m[29];
      my = m[30];
      RECT wr;
      control->GetWindowRect(&wr);
      const int current = wr.bottom - wr.top;
      // An empty list still gets a width of one text height, plus room for the scroll bar.
      w = std::max<int>(widestOption, tm.tmHeight) + GetSystemMetrics(SM_CXVSCROLL) + 2 * m[27] + 2;
      h = metricsKind == 0 ? tm.tmHeight : (current > 0 ? current : tm.tmHeight + 8);
      // Windows takes the height given to a combo box as including its dropped list, so ten text
      // lines are added. With a text height of 16 and a closed height of 24 the window height is
      // 184.
      windowHeight = 10 * tm.tmHeight + h;
      break;
    }
    case kFormListBox:
    case kFormMultiListBox: {
      mx = m[29];
      my = m[30];
      w = std::max<int>(widestOption, tm.tmHeight) + GetSystemMetrics(SM_CXVSCROLL) + 2 * m[27];
      const int rows = sizeAttr(m[32]);
      h = rows * tm.tmHeight + 2 * m[28] + (metricsKind == 0 ? 2 : 0);
      break;
    }
    case kFormFile: {
      auto* file = static_cast<FormItemFile*>(control.get());
      const TEXTMETRICW etm = ControlMetrics(file->edit->GetFont());
      // The edit and button are measured separately, each with its own font. The container is then
      // as wide as both with their margins and a gap of 4, and as high as the taller one.
      file->editSize = {sizeAttr(m[26]) * etm.tmAveCharWidth + 2 * m[20], etm.tmHeight + etm.tmInternalLeading + m[21]};
      CString caption;
      file->button->GetWindowText(caption);
      const SIZE extent = ControlExtent(file->button->GetFont(), caption);
      file->buttonSize = {extent.cx + 2 * m[0], extent.cy + 2 * m[1]};
      file->editMargins = {m[22], m[23], m[22], m[23]};
      file->buttonMargins = {m[2], m[3], m[2], m[3]};
      file->editBaseline = FormBaselineMetric(kFormText, m, IsLayoutEngineDoc(), etm.tmDescent, inspector);
      file->buttonBaseline = FormBaselineMetric(kFormButton, m, IsLayoutEngineDoc(), 0, inspector);
      // Both baselines are raised by their own vertical margin before comparing, and the smaller
      // one serves the whole control.
      baselineOffset = std::min(file->editBaseline + m[23], file->buttonBaseline + m[3]);
      w = file->editSize.cx + 2 * m[22] + file->buttonSize.cx + 2 * m[2] + 4;
      h = std::max(file->editSize.cy + 2 * m[23], file->buttonSize.cy + 2 * m[3]);
      break;
    }
    case kFormImage:
      mx = m[12];
      my = m[13];
      // Without these attributes the size is 0 unless CSS supplies it below.
      w = FormAttrInt(run, ATTR_WIDTH, 0);
      h = FormAttrInt(run, ATTR_HEIGHT, 0);
      break;
    case kFormParameterList: {
      mx = m[29];
      my = m[30];
      w = 100;
      h = (tm.tmHeight + 1) * (sizeAttr(m[37]) + 1) + 2 * m[28] + (metricsKind == 0 ? 2 : 0);
      break;
    }
    case kFormTree:
      mx = m[29];
      my = m[30];
      w = 100;
      h = sizeAttr(m[37]) * (tm.tmHeight + 2);
      break;
    case kFormColorButton:
      w = m[15];
      h = m[16];
      mx = m[17];
      my = m[18];
      break;
    default:
      break;
  }
  const CssSize cssW = ctx->resolver ? ctx->resolver->GetCssSize(run, false) : CssSize{};
  const CssSize cssH = ctx->resolver ? ctx->resolver->GetCssSize(run, true) : CssSize{};
  // A CSS length wins over both attributes and text measurement, while percentages are ignored
  // here.
  if (cssW.given && !cssW.percent) w = static_cast<int>(cssW.value);
  if (cssH.given && !cssH.percent) {
    const int css = static_cast<int>(cssH.value);
    // Moves the baseline by half of the height change, and so must run before h is replaced. A
    // button of 24 forced to 20 gets (24 - 20 + 1) / 2 = 2 added.
    if (kind == kFormButton && baselineOffset != kNoBaseline && h != css) baselineOffset += (h - css + 1) / 2;
    h = css;
  }
  marginX = mx;
  marginY = my;
  contentWidth = w;
  contentHeight = h;
  if (windowHeight < 0) windowHeight = h;
  // Margins count on both sides: a content width of 100 with a margin of 2 makes the item 104
  // wide.
  SetRect({rect.left, rect.top, rect.left + w + 2 * mx, rect.top + h + 2 * my});
  if (kind == kFormFile) {
    // The container gets its new size before Arrange is called for its parts; PlaceControl keeps
    // the same order.
    control->MoveWindow(kOffscreen, kOffscreen, w, windowHeight, FALSE);
    static_cast<FormItemFile*>(control.get())->Arrange();
  }
  RECT extra{0, 0, 0, 0};
  // These margins enlarge only the item's rectangle. contentWidth and contentHeight, which size
  // the window, stay as measured.
  GetMargins(&extra);
  if (inspector && GetFormMetricsKind() == 2 && kind >= kFormText && kind <= kFormTextArea) {
    extra.left += 3;
    extra.top += 3;
    extra.bottom += 2;
  }
  rect.right += extra.left + extra.right;
  rect.bottom += extra.top + extra.bottom;
  if (baselineOffset != kNoBaseline) baselineOffset -= extra.bottom;
}

// Empties the control and loads it again from the option elements, recording the widest text on
// the way. In a page, a drop-down receives only its selected options, while script forms and list
// boxes receive them all.
void ViewItemForm::FillOptions(bool redraw) {
  if (!control || !control->m_hWnd) return;
  if (redraw) control->SetRedraw(false);
  const bool scriptForm = IsInScriptForm();
  // With an initialWidth attribute the recorded width is left alone, so reloading the options does
  // not resize the control.
  const bool keepWidth = run->GetAttributeByName(u"initialWidth", nullptr) != nullptr;
  control->ResetContent();
  optionCount = 0;
  CString widestText;
  int widest = 0;
  bool inOption = false;
  CString option;
  auto leave = [&](Run* element) {
    const CString text = CollapseWhiteSpace(option);
    const bool selected = element->GetAttribute(ATTR_SELECTED, nullptr, false) != nullptr;
    const int width = ControlExtent(control->GetFont(), text).cx;
    // Options that are not added below are measured as well, since the page's drop-down must still
    // be wide enough for them.
    if (width > widest) {
      widest = width;
      widestText = text;
    }
    const bool dropDown = kind == kFormDropDown || kind == kFormEditableDropDown;
    if (scriptForm || !dropDown || selected) {
      // The index comes from the control, because skipped options make it differ from the option's
      // position in the document.
      const int index = control->AddString(text);
      if (kind == kFormParameterList) control->SetItemData(index, FormAttrInt(element, ATTR_SELECTED, 0));
      if (selected) {
        // A multiple-selection list marks each row on its own. In the other kinds each call
        // replaces the last, so the last selected option wins.
        if (kind == kFormMultiListBox)
          control->SetSel(index, true);
        else
          control->SetCurSel(index);
      }
    }
    // The width only grows: refilling with shorter options keeps the earlier value.
    if (!keepWidth) widestOption = std::max(widestOption, width);
    ++optionCount;
  };
  // Depth-first walk with enter and leave, skipping the content of custom
  // tags that do not show it.
  Run* at = run->GetFirstChild();
  while (at) {
    bool descend = false;
    if (at->IsTagged()) {
      const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(at->tag);
      // A tag without an entry in the table is entered like an ordinary one.
      descend = !(spec && !SpecPassesThrough(*spec));
      if (at->tag == TAG_OPTION) {
        inOption = true;
        option.Empty();
      }
    } else if (inOption && at->IsText()) {
      // The entity is added as a plain space, so CollapseWhiteSpace merges it with the blanks
      // around it.
      if (at->IsEntity(u"&nbsp;")) {
        option += u' ';
      } else {
        CString part;
        at->GetText(part);
        option += part;
      }
    }
    if (descend && at->GetFirstChild()) {
      at = at->GetFirstChild();
      continue;
    }
    // Leave this run and every ancestor that ends with it.
    for (;;) {
      // An option without content also arrives here and is added as an empty text. When options
      // are nested, closing the inner one clears inOption, so the outer one is not added.
      if (at->IsTagged() && at->tag == TAG_OPTION && inOption) {
        leave(at);
        inOption = false;
      }
      if (Run* next = at->GetNextSibling()) {
        at = next;
        break;
      }
      at = at->GetParent();
      // Stopping at the form element itself keeps the walk from running on into its siblings.
      if (!at || at == run) {
        at = nullptr;
        break;
      }
    }
  }
  if (!scriptForm && (kind == kFormDropDown || kind == kFormEditableDropDown) && !widestText.IsEmpty()) {
    // The list of a page's drop-down is as wide as its widest option.
    const int current = control->GetCurSel();
    // The selection is saved and set again so the extra entry does not change it. With options "A"
    // (selected) and "Longest", the control holds both and still shows "A".
    control->AddString(widestText);
    control->SetCurSel(current);
  }
  // A caller that passes false handles redrawing itself; RefreshFromDocument does so to restore
  // the scroll position before anything is painted.
  if (redraw) control->SetRedraw(true);
}

void ViewItemForm::FillTree() {
  if (!control || !control->m_hWnd) return;
  control->SetRedraw(false);
  control->ResetContent();
  const bool multiple = run->GetAttribute(ATTR_MULTIPLE, nullptr, false) != nullptr;
  const std::vector<FormTreeRow> rows = CollectTreeRows(run);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const FormTreeRow& row = rows[static_cast<size_t>(i)];
    // Rows hidden by the tree's state are left out, so list indexes do not match row indexes and
    // the one returned by AddString must be used.
    if (row.cells.empty() || !TreeRowShows(rows, i)) continue;
    // Depth shows as two spaces per level, so a row at depth 3 starts with six.
    CString text(u' ', 2 * row.depth);
    for (size_t c = 0; c < row.cells.size(); ++c) {
      if (c > 0) text += u"  ";
      text += row.cells[c];
    }
    const int index = control->AddString(text);
    if (!row.selected) continue;
    if (multiple)
      control->SetSel(index, true);
    else
      control->SetCurSel(index);
  }
  control->SetRedraw(true);
}

// Turns the item's place in the document into a window position and shows the control. It relies
// on the margins, sizes and baseline left by MeasureControl.
void ViewItemForm::PlaceControl(CDC32* dc) {
  if (!control || !control->m_hWnd) return;
  RECT r;
  GetAbsoluteRect(&r);
  const POINT origin = dc ? dc->GetOrigin() : POINT{0, 0};
  // Subtracting the drawing origin gives window coordinates: a top of 500 with an origin of 420
  // lands at 80.
  r = RectOffset(r, -origin.x, -origin.y);
  const int* m = GetFormMetrics();
  int left = r.left + marginX;
  int h = contentHeight;
  if ((kind == kFormDropDown || kind == kFormEditableDropDown) && GetFormMetricsKind() == 0) {
    // For these kinds the measured content height is just the text height, so the real closed
    // height is read from the window.
    RECT wr;
    control->GetWindowRect(&wr);
    h = wr.bottom - wr.top;
  }
  int top = r.bottom - marginY - h;
  if (baselineOffset != kNoBaseline) top = top - baselineOffset - baseline;
  label.Empty();
  int w = contentWidth;
  if (kind == kFormRadio || kind == kFormCheckBox) {
    // The left edge moves in and the width shrinks by the same amount, which keeps the right edge
    // in place.
    left += m[7];
    w -= m[7];
    top += m[8];
  }
  // Uses windowHeight, not the content height, so that a drop-down has room for its list.
  control->SetWindowPos(nullptr, left, top, w, windowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (kind == kFormFile) static_cast<FormItemFile*>(control.get())->Arrange();
  if (IsInScriptForm()) {
    if (kind == kFormDropDown) control->Invalidate();
    // Brings a selection beyond the visible rows to the top: with size 4, index 6 becomes the
    // first row and index 2 changes nothing. Without a size attribute, any selection goes to the
    // top.
    if ((kind == kFormListBox || kind == kFormMultiListBox) && control->GetCurSel() >= 0 &&
        control->GetCurSel() >= FormAttrInt(run, ATTR_SIZE, 0))
      control->SetTopIndex(control->GetCurSel());
  }
  // Shown without being activated, so drawing the page does not take the focus. A thumbnail view
  // does not show the control.
  if (!(host_ && host_->IsThumbnailView())) control->ShowWindow(SW_SHOWNA);
}

void ViewItemForm::Draw(CDC32* dc, ViewBlockList*, ViewStyleResolver*) {
  // Placing is done only while this flag is clear, so an item that moves needs it cleared before
  // the next Draw, or its window stays behind.
  if (!placed) {
    PlaceControl(dc);
    placed = 1;
  }
  if (!control || !control->m_hWnd) return;
  // The control paints itself, and Draw merely asks for it. In a script form that request is made
  // for radio buttons and images only.
  if (IsInScriptForm() && kind != kFormRadio && kind != kFormImage) return;
  control->Invalidate();
}

void ViewItemForm::HighlightAll(CDC32* dc) {
  if (!placed || !control || !control->m_hWnd) return;
  RECT r;
  // The frame follows the real window, because margins and baseline make its place differ from the
  // item's rectangle.
  control->GetWindowRect(&r);
  POINT corner{r.left, r.top};
  ::ScreenToClient(::GetParent(control->m_hWnd), &corner);
  // One pixel larger on each side, so the frame lies around the control and not under it.
  RECT frame{corner.x - 1, corner.y - 1, corner.x + (r.right - r.left) + 1, corner.y + (r.bottom - r.top) + 1};
  CPen pen;
  pen.CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  DrawXorFrame(dc, &frame, &pen);
}

FormItemHit ViewItemForm::HitTest(POINT p) {
  FormItemHit hit;
  RECT r;
  GetAbsoluteRect(&r);
  hit.rect = r;
  // Near the left edge the result is a caret before the element, near the right edge one after it,
  // both with start equal to end. Between them the whole element is selected as an object.
  const FormCaretZones zones = FormCaretZonesOf(r.left, r.right, GetFormMetrics()[34]);
  if (p.x < zones.leftEnd) {
    hit.start.Set(run, 0);
    hit.end = hit.start;
  } else if (p.x > zones.rightStart) {
    hit.start.Set(run, kOffsetAfter);
    hit.end = hit.start;
  } else {
    hit.start.Set(run, 0);
    hit.end.Set(run, kOffsetAfter);
    hit.object = 1;
  }
  return hit;
}

LPCWSTR ViewItemForm::GetCursor(POINT p) {
  if (!control || !control->m_hWnd) return IDC_ARROW;
  RECT r;
  GetAbsoluteRect(&r);
  // Uses the same zones as HitTest, so the text cursor appears exactly where a click would set a
  // caret.
  const FormCaretZones zones = FormCaretZonesOf(r.left, r.right, GetFormMetrics()[34]);
  return p.x < zones.leftEnd || p.x > zones.rightStart ? IDC_IBEAM : IDC_ARROW;
}

void ViewItemForm::GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) {
  FormAscentDescent(GetFormMetricsKind(), rect.bottom - rect.top, baselineOffset, lineAbove, lineBelow, above, below);
}

void ViewItemForm::ShowControl(int show) {
  if (control && control->m_hWnd) control->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

// Brings an existing control up to date with its run without measuring it; a changed width takes
// effect at the next layout.
void ViewItemForm::RefreshFromDocument() {
  if (!control || !control->m_hWnd) return;
  switch (kind) {
    case kFormRadio:
    case kFormCheckBox:
      control->SetCheck(run->GetAttribute(ATTR_CHECKED, nullptr, false) ? 1 : 0);
      break;
    case kFormText:
    case kFormPassword: {
      CString value = Attr(run, ATTR_VALUE);
      RemoveLineBreaks(value);
      control->SetWindowText(value);
      break;
    }
    case kFormTextArea:
      // Read from the element's content again, since a text area has no value attribute to consult
      // here.
      label = ElementText();
      control->SetWindowText(label);
      break;
    case kFormDropDown:
      FillOptions(true);
      break;
    case kFormEditableDropDown: {
      CString kept;
      // Filling empties the control, so the typed text is saved first and put back. It is also
      // written to editText, from which CreateControl restores it if the control is ever made
      // anew.
      control->GetWindowText(kept);
      FillOptions(true);
      if (!kept.IsEmpty()) {
        control->SetWindowText(kept);
        run->SetAttribute(AttrNameToIdAdding(u"editText", false), kept, nullptr);
      }
      break;
    }
    case kFormListBox:
    case kFormMultiListBox: {
      // Redrawing stays off until the old scroll position is back, so the list does not visibly
      // jump.
      control->SetRedraw(false);
      const int top = control->GetTopIndex();
      FillOptions(false);
      control->SetTopIndex(top);
      control->SetRedraw(true);
      break;
    }
    case kFormFile: {
      auto* file = static_cast<FormItemFile*>(control.get());
      const CString value = Attr(run, ATTR_VALUE);
      file->edit->SetWindowText(value);
      file->SetWindowText(value);
      break;
    }
    case kFormParameterList:
      FillOptions(true);
      break;
    case kFormTree:
      FillTree();
      break;
    case kFormColorButton: {
      auto* button = static_cast<FormItemColorButton*>(control.get());
      CString value = Attr(run, ATTR_VALUE);
      HTMLColor color{};
      // Reset first, so a missing or unreadable value does not leave the previous colour showing.
      button->color = static_cast<COLORREF>(-1);
      if (!value.IsEmpty() && ParseHTMLColor(value, color) && !color.unset)
        button->color = RGB(color.red, color.green, color.blue);
      else if (!value.IsEmpty() && IsInScriptForm())
        run->SetAttribute(ATTR_VALUE, u"", nullptr);
      button->Invalidate();
      break;
    }
    default:
      break;
  }
}

void ViewItemForm::ApplyLabel(ViewItem* textItem) {
  if (!control || !control->m_hWnd || !textItem || !textItem->run) return;
  // The first text item offered is remembered, even when the control already has a caption.
  if (!labelItem_) labelItem_ = textItem;
  CString caption;
  control->GetWindowText(caption);
  // An existing caption wins, so a later text item cannot replace it.
  if (!caption.IsEmpty()) return;
  CString text;
  textItem->run->GetText(text);
  control->SetWindowText(FormLabelCaption(text, Attr(run, ATTR_ACCESSKEY), IsEastAsianUI()));
}

// Answers a control's colour request from the properties on its window alone. True means the brush
// was set; false leaves the background to the caller.
bool ViewItemForm::OnFormItemCtlColor(CDC* dc, HWND controlWindow, HBRUSH* brush) {
  if (!dc || !controlWindow) return false;
  // The text colour is applied first and independently, so it takes effect even when the function
  // returns false.
  if (PropOf(controlWindow, kUseTextColorProperty))
    ::SetTextColor(dc->m_hDC, static_cast<COLORREF>(PropOf(controlWindow, kTextColorProperty)));
  switch (PropOf(controlWindow, kUseBackColorProperty)) {
    case 2:
      ::SetBkMode(dc->m_hDC, TRANSPARENT);
      *brush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
      return true;
    case 1: {
      const COLORREF back = static_cast<COLORREF>(PropOf(controlWindow, kBackColorProperty));
      ::SetBkColor(dc->m_hDC, back);
      *brush = SharedBrush(back);
      // Both brushes are shared, a stock one above and the program-wide one here, so the caller
      // must not delete either.
      return true;
    }
    default:
      return false;
  }
}

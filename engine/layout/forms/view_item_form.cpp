/*
 * Shows an HTML form element as a real child window inside the laid-out page. Layout classifies
 * the element once, creates the matching control if there is none yet, measures it and reports
 * whether it fits. CreateControl also gives the new window its font and colours and enters it in
 * ChildWindowItemMap, which ties the window handle to this item. Colours are kept as properties on
 * the window itself, and OnFormItemCtlColor reads them back when a control is about to paint. The
 * item owns its control until the destructor destroys it or, in a script form, hands it over for
 * later destruction.
 */
#include "engine/layout/forms/view_item_form.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/forms/child_window_item_map.h"
#include "engine/layout/forms/form_item_tree.h"
#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/desktop/html_color.h"
#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/neighbours/app_neighbours.h"

namespace {

constexpr DWORD kExTransparent = 0x20;

// Gives null while the font table is not initialised or has no such font. The handle belongs to
// the table, so callers must not delete it.
HFONT UIFont(int index) {
  CFont* font = UIFontTable::Instance().IsInitialized() ? UIFontTable::Instance().GetFont(index, 0) : nullptr;
  return font ? static_cast<HFONT>(font->m_hObject) : nullptr;
}

// One program-wide brush for coloured controls, made again only for a new
// colour.
HBRUSH SharedBrush(COLORREF colour) {
  static HBRUSH brush = nullptr;
  static COLORREF made = 0;
  // The null check matters for black: made starts at 0, so comparing colours alone would return no
  // brush for a first request of colour 0. A new colour deletes the previous brush, so callers
  // must neither delete the result nor keep it beyond the next call.
  if (!brush || made != colour) {
    if (brush) ::DeleteObject(brush);
    brush = ::CreateSolidBrush(colour);
    made = colour;
  }
  return brush;
}

// A window without the property gives 0, so a flag that was never set reads the same as one
// switched off.
ULONG_PTR PropOf(HWND window, const char16_t* name) { return reinterpret_cast<ULONG_PTR>(::GetPropW(window, name)); }

}  // namespace

void RegisterFormItemClass() { ViewItemRegistry::Instance().Register(kItemForm, &ViewItemForm::Make); }

ViewItemForm::~ViewItemForm() {
  // Window properties have to be taken off while the window still exists. A file control has two
  // further windows, its edit field and its button, and either may be null if creating the parts
  // failed.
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
    // The window outlives this item here, so its map entry and its creator run property are
    // cleared at once. Otherwise a late message could lead back to an item that is gone.
    ChildWindowItemMap::Instance().Remove(control->m_hWnd);
    ::SetPropW(control->m_hWnd, kCreatorRunProperty, nullptr);
    // Releasing the pointer keeps the control object from being deleted along with this item. From
    // here on the deferred destruction is responsible for it.
    FormControl* deferred = control.release();
    NeighbourDestroyWindowLater(deferred);
  } else if (control) {
    // If the window cannot be destroyed, its object is let go without being deleted, because a
    // living window still refers to it.
    if (control->m_hWnd && !control->DestroyWindow()) (void)control.release();
    control.reset();
  }
  accessKeyLabel.reset();
  // Only a font made by ApplyFont is kept in ownFont. Fonts from the shared table are never stored
  // there.
  if (ownFont) ::DeleteObject(ownFont);
}

CorvelDoc* ViewItemForm::GetHostDocument() {
  // The control's parent window decides once the control exists.
  FormHostView* host = host_;
  // FromHandlePermanent returns null for a window that has no lasting CWnd object, and the cast
  // then gives null too. A control whose parent is not a form host therefore has no document, even
  // if host_ is set.
  if (control && control->m_hWnd)
    host = dynamic_cast<FormHostView*>(CWnd::FromHandlePermanent(::GetParent(control->m_hWnd)));
  return host ? host->GetFormDocument() : nullptr;
}

bool ViewItemForm::IsInScriptForm() { return GetHostDocument() && host_ && host_->IsScriptForm(); }

int ViewItemForm::GetFormMetricsKind() {
  CorvelDoc* doc = GetHostDocument();
  // Without a document the kind is 1, which makes ApplyFont choose table font 3 for buttons and
  // file controls.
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

void ViewItemForm::Layout(BlockLayoutContext* ctx) {
  end.Set(run, kOffsetAfter);
  resolver = ctx->resolver;
  baseline = 0;
  // The host is looked up only until one is found. A view that is not a form host leaves it null,
  // and then CreateControl makes no window.
  if (!host_ && ctx->list) host_ = dynamic_cast<FormHostView*>(ctx->list->view);
  if (kind == kFormUnclassified) {
    FormClassification c = ClassifyFormElement(run);
    kind = c.kind;
    label = c.label;
  }
  // The width on entry is the room the item may use, so it must be read before the control is
  // measured. If 100 pixels were offered and the rectangle ends up 120 wide, the status is
  // kLayoutNoFit; exactly 100 still fits.
  const int roomOnEntry = rect.right - rect.left;
  CreateControl(ctx);
  MeasureControl(ctx);
  ctx->status = rect.right - rect.left > roomOnEntry ? kLayoutNoFit : kLayoutFits;
  // Only the values "true" and "disabled" switch the control off; other values, such as "false",
  // switch it on. Without the attribute the window's state is left alone. The parts of a file
  // control are separate windows and are switched along with their container.
  if (const char16_t* disabled = run->GetAttribute(ATTR_DISABLED, nullptr, false)) {
    const BOOL enable = !(FormTextIs(disabled, u"true") || FormTextIs(disabled, u"disabled"));
    if (control && control->m_hWnd) control->EnableWindow(enable);
    if (auto* file = dynamic_cast<FormItemFile*>(control.get())) {
      if (file->edit) file->edit->EnableWindow(enable);
      if (file->button) file->button->EnableWindow(enable);
    }
  }
}

CString ViewItemForm::ElementText() {
  CString text;
  for (Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    // Only text directly below the element is gathered; text inside nested elements is left out.
    if (!child->IsText()) continue;
    CString part;
    child->GetText(part);
    text += part;
  }
  CString crlf;
  for (int i = 0; i < text.GetLength(); ++i) {
    // Windows edit controls break lines at a carriage return and line feed pair, so a lone line
    // feed gets a carriage return before it: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it
    // is. This runs on the joined text so that a pair split across two text runs is not given a
    // second carriage return.
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) crlf += u'\r';
    crlf += text[i];
  }
  return crlf;
}

void ViewItemForm::CreateControl(BlockLayoutContext* ctx) {
  // An existing control is kept, so repeated layouts do not create more windows. If there was no
  // parent window or creation failed, control is still null and the next layout tries again.
  if (control || kind == kFormDatabaseTree || kind == kFormUnclassified) return;
  HWND parent = host_ ? host_->GetFormParentWindow() : nullptr;
  if (!parent) return;
  const bool scriptForm = IsInScriptForm();
  // The control is created away from the visible area. The rectangle has no size at first;
  // drop-downs are then given a width and parameter lists a height.
  RECT r{kOffscreen, kOffscreen, kOffscreen, kOffscreen};
  if (kind == kFormDropDown || kind == kFormEditableDropDown) r.right = -1900;
  if (kind == kFormParameterList) r.bottom = -1900;
  const CString accessKey = FormAttrText(run, ATTR_ACCESSKEY);
  if (!accessKey.IsEmpty() && kind != kFormButton && kind != kFormRadio && kind != kFormCheckBox &&
      kind != kFormImage) {
    // The key gets a small child window of its own, without size and not visible, whose text is
    // the key after an ampersand, such as "&K". If it cannot be made, the control is still created
    // without it.
    accessKeyLabel = std::make_unique<CWnd>();
    if (!accessKeyLabel->CreateEx(0, nullptr, u"&" + accessKey, WS_CHILD, 0, 0, 0, 0, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFormIdAccessKey))))
      accessKeyLabel.reset();
  }
  const int id = FormControlId(kind);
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
      made =
          control->CreateControl(kind == kFormRadio ? kExTransparent : 0,
                                 kind == kFormRadio ? kFormStyleRadio : kFormStyleAutoCheckBox, label, r, parent, id);
      // The presence of the attribute is what counts, whatever its value.
      if (made && run->GetAttribute(ATTR_CHECKED, nullptr, false)) control->SetCheck(1);
      break;
    case kFormText:
    case kFormPassword:
    case kFormTextArea: {
      const bool inspector = IsPropertyInspector();
      if (inspector)
        control = std::make_unique<FormItemFloaterEdit>(run, kind);
      else
        control = std::make_unique<FormItemEdit>(run, kind);
      DWORD style = kFormStyleEdit;
      if (inspector) style &= ~static_cast<DWORD>(WS_BORDER);
      if (kind == kFormPassword) style |= kFormStylePassword;
      if (kind == kFormTextArea) style |= kFormStyleMultiLine;
      // Without horizontal scrolling a multi-line edit control wraps its text at its own width,
      // which is what this wrap value asks for.
      if (FormTextIs(run->GetAttribute(ATTR_WRAP, nullptr, false), u"virtual"))
        style &= ~(kFormStyleHScroll | kFormStyleAutoHScroll);
      // A text area shows the element's content and keeps its lines. The single-line kinds show
      // the label from classification, with line breaks removed.
      if (kind == kFormTextArea)
        label = ElementText();
      else
        FormRemoveLineBreaks(label);
      made = control->CreateControl(inspector ? 0 : WS_EX_CLIENTEDGE, style, label, r, parent, id);
      if (made && kind == kFormTextArea) control->EnableWindow(TRUE);
      break;
    }
    case kFormDropDown:
    case kFormEditableDropDown:
      control = std::make_unique<FormItemComboBox>(run, kind);
      // The scroll bar of the style is its dropped list's; the view shows the
      // closed field only.
      made = control->CreateControl(
          0, (kind == kFormDropDown ? kFormStyleDropDownList : kFormStyleDropDown) & ~static_cast<DWORD>(WS_VSCROLL),
          CString(), r, parent, id);
      if (made) {
        control->SetFont(UIFont(0));
        FillOptions(true);
        if (kind == kFormEditableDropDown)
          if (const char16_t* text = run->GetAttributeByName(u"editText", nullptr)) control->SetWindowText(text);
      }
      break;
    case kFormListBox:
    case kFormMultiListBox:
      control = std::make_unique<FormItemListBox>(run, kind);
      made = control->CreateControl(WS_EX_CLIENTEDGE, kind == kFormListBox ? kFormStyleListBox : kFormStyleMultiListBox,
                                    CString(), r, parent, id);
      if (made) {
        control->SetFont(UIFont(0));
        FillOptions(false);
        control->SetTopIndex(0);
      }
      break;
    case kFormParameterList:
      control = std::make_unique<FormItemListBox>(run, kind);
      made = control->CreateControl(WS_EX_CLIENTEDGE, kFormStyleParameterList, CString(), r, parent, id);
      if (made) FillOptions(true);
      break;
    case kFormTree: {
      auto tree = std::make_unique<FormItemTree>(run, kind);
      made = tree->CreateControl(WS_EX_CLIENTEDGE, WS_TABSTOP, CString(), r, parent, id);
      // A page shows the tree as an inert picture of its rows; a script form
      // gets the live tree.
      if (made && scriptForm) tree->CreateTreeView(run->GetAttribute(ATTR_MULTIPLE, nullptr, false) != nullptr);
      // The object moves into control even when creation failed, and the common check after the
      // switch then discards it. The move comes before FillTree, which is given no pointer to the
      // tree.
      control = std::move(tree);
      if (made) {
        control->SetFont(UIFont(0));
        FillTree();
      }
      break;
    }
    case kFormFile: {
      auto file = std::make_unique<FormItemFile>(run, kind);
      // The parts are created only once their container window exists. If either step fails, the
      // whole control counts as not made.
      made =
          file->CreateControl(0, kFormStyleFileContainer, CString(), r, parent, id) && file->CreateParts(u"Browse...");
      if (made) {
        file->edit->SetWindowText(label);
        // These are starting fonts. ApplyFont replaces them on the container, the edit field and
        // the button whenever it has a font to give.
        file->edit->SetFont(UIFont(0));
        file->button->SetFont(UIFont(IsLayoutEngineDoc() ? 0 : 3));
      }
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
      CString value = FormAttrText(run, ATTR_VALUE);
      HTMLColor color{};
      // A value that parses becomes a COLORREF with red in the lowest byte, so red 255, green 128,
      // blue 0 is stored as 0x000080FF. In a script form a value that does not parse is replaced
      // in the document by an empty one; elsewhere the document is left untouched.
      if (run->GetAttribute(ATTR_VALUE, nullptr, false) && ParseHTMLColor(value, color) && !color.unset)
        button->color = RGB(color.red, color.green, color.blue);
      else if (scriptForm && run->GetAttribute(ATTR_VALUE, nullptr, false))
        run->SetAttribute(ATTR_VALUE, u"", nullptr);
      control = std::move(button);
      break;
    }
    default: break;
  }
  // Also reached for kinds the switch does not handle, since made is then still false. Everything
  // after this point may rely on an existing window.
  if (!made) {
    control.reset();
    return;
  }
  ApplyFont(ctx);
  ApplyColors();
  ChildWindowItemMap::Instance().Enter(control->m_hWnd, this);
}

void ViewItemForm::ApplyFont(BlockLayoutContext* ctx) {
  LOGFONTW lf{};
  lf.lfWeight = 400;
  lf.lfCharSet = static_cast<BYTE>(GetUICharSet());
  lf.lfPitchAndFamily = 0x22;
  bool found = false;
  ViewTextStyle style;
  RunPos at;
  at.Set(run, 0);
  // The page's own text style is used only if it names a face and has a positive size. Otherwise
  // the control falls back to a font from the shared table.
  if (resolver && resolver->GetTextStyleAt(at, &style) && style.faceName && style.pointSize > 0) {
    const int dpi = ctx->dc ? ::GetDeviceCaps(ctx->dc->m_hAttribDC, LOGPIXELSY) : 96;
    // A negative height asks Windows for a character height rather than a line cell height.
    // Multiplying before dividing keeps the precision: 12 points at 96 dpi give -16, and 10 points
    // give 13.33, cut to -13.
    lf.lfHeight = -static_cast<LONG>(dpi * style.pointSize / 72);
    // At most 31 characters are copied, so the last of the 32 places in lfFaceName keeps the zero
    // it was initialised with and ends the string.
    std::char_traits<char16_t>::copy(reinterpret_cast<char16_t*>(lf.lfFaceName), style.faceName,
                                     std::min<size_t>(31, std::char_traits<char16_t>::length(style.faceName)));
    if (style.bold > 0) lf.lfWeight = 700;
    if (style.italic > 0) lf.lfItalic = 1;
    found = true;
  }
  HFONT font = nullptr;
  if (found) {
    if (ownFont) ::DeleteObject(ownFont);
    ownFont = ::CreateFontIndirectW(&lf);
    font = ownFont;
  } else {
    const bool inspector = IsPropertyInspector();
    int index = 0;
    // The range test depends on the order of the kind constants: a kind inserted between kFormText
    // and kFormEditableDropDown would get font 1 in the inspector too.
    if (inspector && (kind == kFormButton || (kind >= kFormText && kind <= kFormEditableDropDown) ||
                      kind == kFormTree || kind == kFormFile))
      index = 1;
    else if (GetFormMetricsKind() == 1 && (kind == kFormButton || kind == kFormFile))
      index = 3;
    font = UIFont(index);
  }
  // With neither a font of its own nor one from the table, the control keeps the font it already
  // has.
  if (!font) return;
  control->SetFont(font);
  if (auto* file = dynamic_cast<FormItemFile*>(control.get())) {
    file->edit->SetFont(font);
    file->button->SetFont(font);
  }
}

void ViewItemForm::ApplyColors() {
  int useBack = 0;
  COLORREF back = 0;
  COLORREF plain = 0;
  if (resolver && resolver->GetBackgroundColor(run, &plain)) {
    useBack = 1;
    // The mask clears the high byte before 0x02 is put there, the form PALETTERGB produces:
    // 0x000080FF becomes 0x020080FF.
    back = 0x02000000 | (plain & 0xFFFFFF);
  }
  // Comes after the background test on purpose, so that an image is drawn transparent even when
  // the element has a background colour.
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

// True means that brush is set and should be used for the control's background. False leaves brush
// untouched, though the text colour may already have been set in the device context.
bool ViewItemForm::OnFormItemCtlColor(CDC* dc, HWND controlWindow, HBRUSH* brush) {
  if (!dc || !controlWindow) return false;
  if (PropOf(controlWindow, kUseTextColorProperty))
    ::SetTextColor(dc->m_hDC, static_cast<COLORREF>(PropOf(controlWindow, kTextColorProperty)));
  switch (PropOf(controlWindow, kUseBackColorProperty)) {
    case 2:
      ::SetBkMode(dc->m_hDC, TRANSPARENT);
      *brush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
      // NULL_BRUSH paints nothing, so what lies behind the control stays visible. As a stock
      // object it needs no deleting.
      return true;
    case 1: {
      // The same colour goes to the text background and to the brush; otherwise the boxes behind
      // the letters would stand out from the rest of the control.
      const COLORREF back = static_cast<COLORREF>(PropOf(controlWindow, kBackColorProperty));
      ::SetBkColor(dc->m_hDC, back);
      *brush = SharedBrush(back);
      return true;
    }
    default: return false;
  }
}

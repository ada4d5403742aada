// Measuring a form control: its content size, margins and baseline by kind
// and metrics table, then the CSS size and the item's margins.
#include <algorithm>

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_tree.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/dc32.h"

// Measures in a temporary memory DC, so no window DC is needed; a null font means the DC's default
// font. The old font is selected back before the DC is deleted, so the control's font is not left
// selected in it.
TEXTMETRICW ViewItemForm::ControlMetrics(HFONT font) {
  TEXTMETRICW tm{};
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::GetTextMetricsW(dc, &tm);
  if (old) ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return tm;
}

// Takes the text as a single line, since GetTextExtentPoint32W does not act on line breaks. Used
// for option widths and button captions.
SIZE ViewItemForm::ControlExtent(HFONT font, const CString& text) {
  SIZE s{0, 0};
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::GetTextExtentPoint32W(dc, text, text.GetLength(), &s);
  if (old) ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return s;
}

// Each kind first yields a content size and control margins from its metrics table. Absolute CSS
// sizes then replace the content size, the rectangle is built from content plus control margins,
// and the item's own margins are added last. That order matters: the button baseline is corrected
// against the height before CSS, and the final baseline shift needs the item's bottom margin.
void ViewItemForm::MeasureControl(BlockLayoutContext* ctx) {
  const int* m = GetFormMetrics();
  if (!control || !control->m_hWnd) {
    // Without a control the item keeps a place of its own size: the room a
    // database tree would take, or nothing (no view to host a control).
    if (kind == kFormDatabaseTree && ctx->dc) {
      TEXTMETRICW dtm{};
      ::GetTextMetricsW(ctx->dc->m_hAttribDC, &dtm);
      const int n = FormAttrInt(run, ATTR_SIZE, 0);
      // The row count follows the same rule as sizeAttr below: capped at 500, with the table
      // default for values below 1.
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
  // -1 means "same as the content height" and is resolved after the switch. Drop-downs set their
  // own value, because their window must also hold the open list.
  windowHeight = -1;
  baselineOffset = FormBaselineMetric(kind, m, IsLayoutEngineDoc(), tm.tmDescent, inspector);
  // Keeps a size attribute between 1 and 500: "1000" gives 500, "10" gives 10, and "0" gives the
  // fallback.
  auto sizeAttr = [this](int fallback) {
    const int n = FormAttrInt(run, ATTR_SIZE, 0);
    return n > 500 ? 500 : (n < 1 ? fallback : n);
  };
  switch (kind) {
    case kFormButton: {
      mx = m[2];
      my = m[3];
      CString caption;
      control->GetWindowText(caption);
      const SIZE extent = ControlExtent(font, caption);
      w = extent.cx + 2 * m[0];
      h = extent.cy + 2 * m[1];
      break;
    }
    case kFormRadio:
    case kFormCheckBox: {
      // The box is sized from the system font, not the control's font, in quarters of the average
      // character width and eighths of the character height, as dialog units are.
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
      // Pixel attributes replace the size computed from the font before the edges are added, so
      // width="100" gives 100 + 2 * m[20].
      if (FormAttrInt(run, ATTR_WIDTH, 0) > 0) w = FormAttrInt(run, ATTR_WIDTH, 0);
      if (FormAttrInt(run, ATTR_HEIGHT, 0) >= 1) h = FormAttrInt(run, ATTR_HEIGHT, 0);
      w += 2 * m[20];
      h += m[21];
      if (inspector) h -= metricsKind == 0 ? 2 * m[23] : 4;
      // The length limit is set on the control here, as a side effect of measuring; zero or a
      // missing maxlength leaves the control's limit untouched.
      if (FormAttrInt(run, ATTR_MAXLENGTH, 0) > 0) control->LimitText(FormAttrInt(run, ATTR_MAXLENGTH, 0));
      break;
    }
    case kFormTextArea: {
      mx = m[22];
      my = m[23];
      const int rowsAttr = FormAttrInt(run, ATTR_ROWS, 0);
      // Metrics kind 0 counts one row more. With rows="4" it makes 5 here, and the height below
      // then covers 6 text lines; other kinds cover 5.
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
      w = std::max<int>(widestOption, tm.tmHeight) + GetSystemMetrics(SM_CXVSCROLL) + 2 * m[27] + 2;
      h = metricsKind == 0 ? tm.tmHeight : (current > 0 ? current : tm.tmHeight + 8);
      // The window reaches ten text lines below the closed field to give the list room to open.
      // With 16 pixel text and metrics kind 0, h is 16 and the window height is 176.
      windowHeight = 10 * tm.tmHeight + h;
      break;
    }
    case kFormListBox:
    case kFormMultiListBox: {
      mx = m[29];
      my = m[30];
      // One text height is the least width for the options, so an empty list still gets a visible
      // body beside its scroll bar.
      w = std::max<int>(widestOption, tm.tmHeight) + GetSystemMetrics(SM_CXVSCROLL) + 2 * m[27];
      const int rows = sizeAttr(m[32]);
      h = rows * tm.tmHeight + 2 * m[28] + (metricsKind == 0 ? 2 : 0);
      break;
    }
    case kFormFile: {
      // The edit field and the button are measured in their own fonts and carry their own margins,
      // which are already counted in w and h. That is why mx and my stay zero here. The baseline
      // is the smaller of the two parts' offsets, each with its margin added, and 4 pixels
      // separate the parts.
      auto* file = static_cast<FormItemFile*>(control.get());
      const TEXTMETRICW etm = ControlMetrics(file->edit->GetFont());
      file->editSize = {sizeAttr(m[26]) * etm.tmAveCharWidth + 2 * m[20], etm.tmHeight + etm.tmInternalLeading + m[21]};
      CString caption;
      file->button->GetWindowText(caption);
      const SIZE extent = ControlExtent(file->button->GetFont(), caption);
      file->buttonSize = {extent.cx + 2 * m[0], extent.cy + 2 * m[1]};
      file->editMargins = {m[22], m[23], m[22], m[23]};
      file->buttonMargins = {m[2], m[3], m[2], m[3]};
      file->editBaseline = FormBaselineMetric(kFormText, m, IsLayoutEngineDoc(), etm.tmDescent, inspector);
      file->buttonBaseline = FormBaselineMetric(kFormButton, m, IsLayoutEngineDoc(), 0, inspector);
      baselineOffset = std::min(file->editBaseline + m[23], file->buttonBaseline + m[3]);
      w = file->editSize.cx + 2 * m[22] + file->buttonSize.cx + 2 * m[2] + 4;
      h = std::max(file->editSize.cy + 2 * m[23], file->buttonSize.cy + 2 * m[3]);
      break;
    }
    case kFormImage:
      mx = m[12];
      my = m[13];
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
    case kFormTree: {
      mx = m[29];
      my = m[30];
      w = 100;
      const auto* tree = dynamic_cast<FormItemTree*>(control.get());
      const FormTreeView* view = tree ? tree->TreeView() : nullptr;
      h = view ? sizeAttr(m[37]) * view->ItemHeight() + view->HeaderHeight() : sizeAttr(m[37]) * (tm.tmHeight + 2);
      break;
    }
    case kFormColorButton:
      w = m[15];
      h = m[16];
      mx = m[17];
      my = m[18];
      break;
    default: break;
  }
  const CssSize cssW = ctx->resolver ? ctx->resolver->GetCssSize(run, false) : CssSize{};
  const CssSize cssH = ctx->resolver ? ctx->resolver->GetCssSize(run, true) : CssSize{};
  // Percentages are ignored here; an absolute CSS width replaces everything computed above, edges
  // included.
  if (cssW.given && !cssW.percent) w = static_cast<int>(cssW.value);
  if (cssH.given && !cssH.percent) {
    const int css = static_cast<int>(cssH.value);
    // Half the height change goes into the baseline, so the caption stays level with the line's
    // text when it is centred in a taller button. From a height of 20 to a CSS height of 31 the
    // step is (20 - 31 + 1) / 2 = -5, turning an offset of -4 into -9.
    if (kind == kFormButton && baselineOffset != kNoBaseline && h != css) baselineOffset += (h - css + 1) / 2;
    h = css;
  }
  marginX = mx;
  marginY = my;
  contentWidth = w;
  contentHeight = h;
  if (windowHeight < 0) windowHeight = h;
  SetRect({rect.left, rect.top, rect.left + w + 2 * mx, rect.top + h + 2 * my});
  if (kind == kFormFile) {
    // The container must have its new size before Arrange lays out its two parts; it stays off
    // screen until it is placed.
    control->MoveWindow(kOffscreen, kOffscreen, w, windowHeight, FALSE);
    static_cast<FormItemFile*>(control.get())->Arrange();
  }
  RECT extra{0, 0, 0, 0};
  GetMargins(&extra);
  // The kind test is a range, so it depends on the order of the constants from kFormText to
  // kFormTextArea.
  if (inspector && GetFormMetricsKind() == 2 && kind >= kFormText && kind <= kFormTextArea) {
    extra.left += 3;
    extra.top += 3;
    extra.bottom += 2;
  }
  // Left and top margins also grow the rectangle to the right and down, since its origin is kept.
  // The bottom margin lies below the control, so the baseline offset drops by the same amount.
  rect.right += extra.left + extra.right;
  rect.bottom += extra.top + extra.bottom;
  if (baselineOffset != kNoBaseline) baselineOffset -= extra.bottom;
}

/*
 * Turns attribute text and CSS lengths into numbers a table can lay out and draw with. The colour
 * functions leave their outputs untouched on failure, so a caller's earlier values survive a
 * missing or malformed attribute. Sizes are read from the resolver first, and the attribute text
 * is parsed when CSS gives nothing.
 */
#include "engine/tables/items/table_attributes.h"

#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/desktop/html_color.h"
#include "platform/base/strings/blank_chars.h"

namespace {

constexpr COLORREF kPaletteRgb = 0x02000000;

bool ParseColorAttribute(Run* run, int attrId, COLORREF* out) {
  const char16_t* text = run->GetAttribute(attrId, nullptr, false);
  if (!text) return false;
  CString value(text);
  HTMLColor color;
  if (!ParseHTMLColor(value, color)) return false;
  *out = kPaletteRgb | RGB(color.red, color.green, color.blue);
  return true;
}

// "50%", " 120 ", "120px": the number, and whether a percent sign follows it.
bool ReadSizeText(const char16_t* text, int* value, bool* percent) {
  while (IsBlank(*text)) ++text;
  // An empty text, a sign or a leading dot gives no size, so "-5" and ".5" are refused.
  if (*text < u'0' || *text > u'9') return false;
  long number = 0;
  // Clamping after each digit keeps the number from overflowing however long the text is. The
  // fraction is then skipped, so "12.7%" reads as 12 percent.
  for (; *text >= u'0' && *text <= u'9'; ++text) number = std::min<long>(number * 10 + (*text - u'0'), kMaxTableSize);
  while (*text == u'.' || (*text >= u'0' && *text <= u'9')) ++text;
  while (IsBlank(*text)) ++text;
  *percent = *text == u'%';
  *value = static_cast<int>(number);
  return true;
}

}  // namespace

bool ParseBorderColors(Run* run, COLORREF* light, COLORREF* dark) {
  if (!run) return false;
  bool any = false;
  COLORREF both = 0;
  // The shared colour has to come first, since the two calls below overwrite their own side of it.
  if (ParseColorAttribute(run, ATTR_BORDERCOLOR, &both)) {
    *light = *dark = both;
    any = true;
  }
  any |= ParseColorAttribute(run, ATTR_BORDERCOLORLIGHT, light);
  any |= ParseColorAttribute(run, ATTR_BORDERCOLORDARK, dark);
  return any;
}

void GetDefaultBorderColors(COLORREF* light, COLORREF* dark) {
  // The raised look of an undecorated table: light above and left, dark
  // below and right.
  *light = RGB(0xDF, 0xDF, 0xDF);
  *dark = RGB(0x80, 0x80, 0x80);
}

TableSize ReadTableSize(Run* run, ViewStyleResolver* resolver, bool height) {
  TableSize size;
  if (!run) return size;
  if (resolver) {
    const CssSize css = resolver->GetCssSize(run, height);
    if (css.given) {
      size.type = css.percent ? 1 : 0;
      size.value = std::clamp(static_cast<int>(css.value), 0, kMaxTableSize);
      return size;
    }
  }
  const char16_t* text = run->GetAttribute(height ? ATTR_HEIGHT : ATTR_WIDTH, nullptr, false);
  int value = 0;
  bool percent = false;
  // A text of "0" is a given size, type 0 and value 0, unlike the type -1 returned here.
  if (!text || !ReadSizeText(text, &value, &percent)) return size;
  size.type = percent ? 1 : 0;
  size.value = value;
  return size;
}

// The page resolver's background pictures: CSS background-image (its url()
// made absolute against the sheet that declares it) or the BACKGROUND
// attribute, with background-repeat and background-position.
#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/sheets/style_sheet_collection.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"

namespace {

// One background-position value: a keyword's percentage on its axis (x
// for left/right, y for top/bottom, either for center), or a number.
struct PositionValue {
  // kNumber covers percentages and lengths alike, with percent telling them apart. kEither marks a
  // word that can serve whichever axis the other value leaves free.
  enum Axis { kNumber, kX, kY, kEither } axis = kNumber;
  bool percent = true;
  LONG value = 0;
};

// False means a word outside the table, and the caller then drops the whole position. percent
// starts out true, so the percentage and keyword branches leave it and only the length branch
// clears it.
bool ReadPositionValue(const StyleValueRef& value, const BoxFontSize& fontSize, PositionValue* out) {
  if (value.GetType() == STYLE_VALUE_PERCENTAGE) {
    out->value = static_cast<LONG>(value.GetNumber());
    return true;
  }
  // A bare number is measured in the same way as a length. The axis is not known yet at this
  // point, so both axes use the horizontal unit.
  if (value.GetType() == STYLE_VALUE_LENGTH || value.GetType() == STYLE_VALUE_NUMBER) {
    out->percent = false;
    out->value = static_cast<LONG>(value.GetLength(STYLE_UNIT_HORZ_PIXELS, fontSize.Pixels(), fontSize.RootPixels()));
    return true;
  }
  CString word;
  value.GetString(word);
  static const struct {
    const char16_t* word;
    PositionValue::Axis axis;
    LONG percent;
  } kWords[] = {{u"left", PositionValue::kX, 0},
                {u"right", PositionValue::kX, 100},
                {u"top", PositionValue::kY, 0},
                {u"bottom", PositionValue::kY, 100},
                {u"center", PositionValue::kEither, 50}};
  for (const auto& w : kWords)
    if (word.CompareNoCase(w.word) == 0) {
      out->axis = w.axis;
      out->value = w.percent;
      return true;
    }
  return false;
}

void SetAxis(BackgroundInfo* info, bool x, const PositionValue& v) {
  (x ? info->x : info->y) = v.value;
  (x ? info->xIsPercent : info->yIsPercent) = v.percent ? 1 : 0;
}

}  // namespace

bool PageStyleResolver::StyleURL(StyleSet* style, int propertyId, int shorthandId, CString* address) {
  address->Empty();
  StyleValueRef value;
  if (!style || style->GetProperty(propertyId, value) == 0 || value.GetType() != STYLE_VALUE_URL) return false;
  // The sheet whose declaration gave the value: a linked or imported file
  // resolves against its own address.
  CString base = page_.documentURL;
  const StyleSet* source = nullptr;
  StyleValueIterator values;
  // Besides the values this reports the style set that they came from, which is the one to search
  // for the declaration.
  style->GetPropertyValues(propertyId, values, &source);
  DeclarationList* list = nullptr;
  // A url() written in the shorthand may be declared only under the shorthand's id, hence the
  // second try. list then names the declaration block to look for among the entries.
  if (source && table_ && (source->FindDeclaration(propertyId, &list) || source->FindDeclaration(shorthandId, &list))) {
    for (int i = 0; i < source->GetCount(); ++i) {
      const StyleSetEntry* entry = source->GetItem(i);
      // The block is matched by address, not by content, so an equal block from another rule is
      // passed over. Entries without a rule leave the page's address as the base.
      if (!entry || &entry->GetDeclarations() != list || !entry->GetRule()) continue;
      // Sources are known by their outermost element, so the climb has to reach the top before the
      // pointers are compared. A source with an empty path also leaves the page's address in
      // place.
      const StyleSheetElement* top = entry->GetRule();
      while (top->GetParent()) top = top->GetParent();
      for (const StyleSheetSource& sheet : table_->GetStyleSheets().GetSources())
        if (sheet.sheet.get() == top && !sheet.path.IsEmpty())
          base = PageLocationOfFile(sheet.path, CString()).documentURL;
    }
  }
  value.GetURL(*address, base, CString());
  return !address->IsEmpty();
}

bool PageStyleResolver::GetBackgroundImage(Run* run, CString* address, BackgroundInfo* info) {
  if (!run || !run->IsTagged() || !address || !info) return false;
  address->Empty();
  SmartPointer<StyleSet> style = StyleOf(run);
  StyleValueRef value;
  if (style && style->GetProperty(STYLE_PROP_BACKGROUND_IMAGE, value)) {
    // CSS speaks: "none" is no picture whatever the attribute says.
    StyleURL(style.Get(), STYLE_PROP_BACKGROUND_IMAGE, STYLE_PROP_BACKGROUND, address);
  } else if (const char16_t* attribute = run->GetAttribute(ATTR_BACKGROUND, nullptr, false)) {
    *address = attribute;
  }
  // Up to here *info is untouched, so its fields mean something only when the method returns true.
  if (address->IsEmpty()) return false;
  info->repeatX = info->repeatY = 1;
  if (style && style->GetProperty(STYLE_PROP_BACKGROUND_REPEAT, value)) {
    CString word;
    value.GetString(word);
    // Each axis is decided by itself: repeat-x gives repeatX 1 and repeatY 0, and any word but
    // these three, such as no-repeat, turns both off.
    info->repeatX = word.CompareNoCase(u"repeat") == 0 || word.CompareNoCase(u"repeat-x") == 0;
    info->repeatY = word.CompareNoCase(u"repeat") == 0 || word.CompareNoCase(u"repeat-y") == 0;
  }
  // Repeat and position are read from CSS even when the picture came from the attribute. The style
  // may be null here, which the callee checks for.
  ReadBackgroundPosition(run, style.Get(), info);
  return true;
}

// hasPosition is cleared first and set only at the very end, so each early return leaves the
// position marked as not given, even if an axis was written.
void PageStyleResolver::ReadBackgroundPosition(Run* run, StyleSet* style, BackgroundInfo* info) {
  info->hasPosition = 0;
  StyleValueIterator values;
  if (!style || !style->GetPropertyValues(STYLE_PROP_BACKGROUND_POSITION, values)) return;
  const BoxFontSize fontSize = BoxFontSizeOf(run);
  PositionValue read[2];
  int count = 0;
  // A comma ends the values that count, and what follows it is ignored. A third value before any
  // comma makes the whole position invalid.
  for (StyleValueRef value = values.Current(); value && count < 3; value = values.Next()) {
    if (value.GetType() == STYLE_VALUE_COMMA) break;
    if (count == 2 || !ReadPositionValue(value, fontSize, &read[count])) return;
    ++count;
  }
  // A single value sets its own axis and the other one is centred: top gives y 0% and x 50%, while
  // a length of 20 pixels gives x 20 pixels and y 50%.
  if (count == 1) {
    const PositionValue& v = read[0];
    PositionValue centre;
    centre.value = 50;
    SetAxis(info, v.axis != PositionValue::kY, v);
    SetAxis(info, v.axis == PositionValue::kY, centre);
  } else if (count == 2) {
    const PositionValue& a = read[0];
    const PositionValue& b = read[1];
    const bool numbers = a.axis == PositionValue::kNumber && b.axis == PositionValue::kNumber;
    const bool words = a.axis != PositionValue::kNumber && b.axis != PositionValue::kNumber;
    if (!numbers && !words) return;  // a keyword mixed with a number
    // Two keywords in either order.
    const bool swapped = words && (a.axis == PositionValue::kY || b.axis == PositionValue::kX);
    // For top left the first word is kY, so the two change places and x takes left. center left is
    // swapped as well, because its second word is kX.
    const PositionValue& x = swapped ? b : a;
    const PositionValue& y = swapped ? a : b;
    // Two words for the same axis still clash after the swap: left right leaves a kX word as y,
    // and top bottom a kY word as x.
    if (words && (x.axis == PositionValue::kY || y.axis == PositionValue::kX)) return;
    SetAxis(info, true, x);
    SetAxis(info, false, y);
  } else {
    return;
  }
  info->hasPosition = 1;
}

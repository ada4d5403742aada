/*
 * Gathers property values as text over a selection, or reads them at a single position. Fill lists
 * the elements concerned, gets their computed styles from the lookup table and merges them one by
 * one as places; GetValue derives its answer from the counts this leaves in the slots.
 * ComputeStyleValues skips the counting and writes one element's values straight to its output.
 */
#include "engine/css/matching/style_selection.h"

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_selector_match.h"
#include "engine/css/matching/style_tree_walk.h"

namespace {

bool IsPropertyIdWithName(int id) { return GetCSSPropertyName(id) != nullptr; }

}  // namespace

int StyleValuesSelection::GetValue(int propertyId, CString& text) const {
  text.Empty();
  if (propertyId <= 0 || propertyId >= STYLE_PROP_COUNT) return 0;
  const Slot& slot = slots_[static_cast<std::size_t>(propertyId)];
  if (slot.withValue == 0) return 0;
  // A value missing in some places counts as several: bold in one of two places gives withValue 1
  // and places 2, hence 2.
  if (slot.differs || slot.withValue != slot.places) return 2;
  text = slot.text;
  return 1;
}

void StyleValuesSelection::MergePlace(int propertyId, const CString* text) {
  if (propertyId <= 0 || propertyId >= STYLE_PROP_COUNT) return;
  Slot& slot = slots_[static_cast<std::size_t>(propertyId)];
  ++slot.places;
  if (!text) return;
  if (slot.withValue++ == 0) {
    slot.text = *text;
  } else if (slot.text != *text) {
    slot.differs = true;
  }
}

void StyleValuesSelection::MergeElementValue(int propertyId, const CString& text) {
  if (propertyId <= 0 || propertyId >= STYLE_PROP_COUNT) return;
  Slot& slot = slots_[static_cast<std::size_t>(propertyId)];
  if (slot.withValue == 0) {
    // Filling a gap resets the slot to one place with one value, so GetValue answers 1 however
    // many places were counted without value before.
    slot = Slot{1, 1, false, text};
  } else if (slot.text != text) {
    slot.differs = true;
  }
}

void StyleValuesSelection::Clear() { slots_.fill(Slot()); }

void StylePropertyRecordSelection::MergeStyle(const StyleSet* set) {
  CString text;
  for (int id = 1; id < STYLE_PROP_COUNT; ++id) {
    if (!IsPropertyIdWithName(id)) continue;
    // A null text still counts the place, which is how GetValue notices a property set in part of
    // the selection.
    MergePlace(id, set && set->GetPropertyText(id, text) ? &text : nullptr);
  }
}

void StylePropertyRecordSelection::Fill(StyleLookupTable& table, const RunRange& range, int flags) {
  Clear();
  if (!range.start.run) return;
  NestedWalkModeScope mode(1);
  std::vector<Run*> elements;
  const bool caret = range.start == range.end || range.type == 0;
  if (!caret) {
    ForEachRunInRange(range, [&](Run* run) {
      if (run->IsText()) {
        Run* element = GetParentElement(*run);
        // Comparing with the last element alone lets one return: text, a B child and more text in
        // a P give P, B, P. The repeat raises both counts with equal texts and leaves the answer
        // unchanged.
        if (element && (elements.empty() || elements.back() != element)) elements.push_back(element);
      }
      return true;
    });
  }
  // Reached by a caret and also by a range that holds no text.
  if (elements.empty()) {
    if (Run* element = GetStyledElementAt(range.start)) elements.push_back(element);
  }
  for (Run* element : elements) {
    SmartPointer<StyleSet> set = table.GetComputedStyle(element, flags);
    MergeStyle(set.Get());
  }
}

Run* GetStyledElementAt(const RunPos& position) {
  Run* run = position.run;
  if (!run) return nullptr;
  const bool inside = run->IsContainer() && position.offset != kOffsetBefore && position.offset != kOffsetAfter;
  if (run->IsTagged() && inside) return run;
  return GetParentElement(*run);
}

void ComputeStyleValues(StyleLookupTable& table, const RunPos& position, StylePropertyValues& out, int flags) {
  out.Construct();
  NestedWalkModeScope mode(1);
  Run* element = GetStyledElementAt(position);
  if (!element) return;
  SmartPointer<StyleSet> set = table.GetComputedStyle(element, flags);
  if (!set) return;
  CString text;
  for (int id = 1; id < STYLE_PROP_COUNT; ++id) {
    if (IsPropertyIdWithName(id) && set->GetPropertyText(id, text)) out.Set(id, text);
  }
}

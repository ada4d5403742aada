// Style values gathered over a selection or read at one position: what the
// document state, the script's style queries and the style panels read.
#pragma once

#include <array>

#include "engine/model/history/doc_state.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class StyleLookupTable;
class StyleSet;

// Per property id: no value, one value (with its text), or several.
class StyleValuesSelection {
 public:
  // 0 none, 1 one value (text set), 2 several different values.
  int GetValue(int propertyId, CString& text) const;
  // One more place of the selection, where the property has the value
  // (null: no value there).
  void MergePlace(int propertyId, const CString* text);
  // A value the view knows for the selection's elements: it fills a
  // property the styles left without value and otherwise counts as one more
  // value.
  void MergeElementValue(int propertyId, const CString& text);
  void Clear();

 private:
  struct Slot {
    int places = 0;
    int withValue = 0;
    bool differs = false;
    CString text;
  };
  std::array<Slot, STYLE_PROP_COUNT> slots_{};
};

// The style values of a selection: the computed style of every element that
// holds text of the range (of the element at a caret), with the flags given
// (3, or 11 for the cascaded values).
class StylePropertyRecordSelection : public StyleValuesSelection {
 public:
  void Fill(StyleLookupTable& table, const RunRange& range, int flags);
  // Adds one computed style as one more place.
  void MergeStyle(const StyleSet* set);
};

// A property id and its value text.
struct StylePropertyValue {
  int propertyId = 0;
  CString value;
  void Init(int id, const CString& text) {
    propertyId = id;
    value = text;
  }
};

// Fills the values of every property the computed style (flags) gives at the
// position: of the element that holds it.
void ComputeStyleValues(StyleLookupTable& table, const RunPos& position, StylePropertyValues& out, int flags);

// The element whose style applies at a position: a text, directive or
// verbatim run's parent, and any run's parent before (0) or behind (-1) it;
// an element at its inside offsets is the element itself.
Run* GetStyledElementAt(const RunPos& position);

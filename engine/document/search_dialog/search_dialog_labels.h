// The label tables of the query rows (each value with the number of its
// text, both ways), and the text conversions the rows share.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"

struct LabelEntry {
  int value;
  int textId;
};

inline constexpr LabelEntry kKindLabels[] = {{0, 10860}, {1, 10862}, {2, 10861}, {3, 10859}};
inline constexpr LabelEntry kConditionLabels[] = {{0, 10863}, {1, 10864}, {2, 10849},
                                                  {3, 10858}, {4, 10855}, {5, 10856}};
inline constexpr LabelEntry kContainerActionLabels[] = {{0, 10815}, {1, 10813}, {2, 10812}, {3, 10817},
                                                        {4, 10809}, {5, 10816}, {6, 10810}, {7, 10808},
                                                        {8, 10804}, {9, 10805}, {10, 10807}};
inline constexpr LabelEntry kEmptyElementActionLabels[] = {{0, 10814}, {2, 10811}, {4, 10809}, {5, 10816},
                                                           {6, 10810}, {7, 10806}, {8, 10803}};

// The text of a value; empty when the table has none.
CString LabelOf(std::span<const LabelEntry> table, int value);
// The value of a text (exact); -1 when the table has none.
int ValueOfLabel(std::span<const LabelEntry> table, const CString& text);

// A tag that its library declares without end tag offers the empty-element
// actions; the container-only actions turn into their nearest ones.
int MapActionForEmptyElement(int action);

// Whether the tag libraries declare the tag without end tag.
bool TagHasNoEndTag(const CString& tagName);

// Line ends as the edit boxes show them, and as the query keeps them.
CString WithCrLf(const CString& text);
CString WithLf(const CString& text);

// The actions whose parameter is a text (the action row's text box).
bool IsTextReplaceAction(int action);

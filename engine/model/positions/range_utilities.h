// Range operations that editing shares: tightening a selection to the element
// it covers, the element a selection stands for, widening to blocks and
// words, what a range contains, and the range a style change acts on.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "platform/base/strings/cstring.h"

class ICorvelRunFactory;

// The character tags (TT, I, B, ... SPAN, A, ... FONT). The paragraph tags
// are IsParagraphTag's.
inline bool IsInlineTag(int tagId) { return IsCharacterTag(tagId); }

// Moves the ends onto the tags of the element (or inside) that only blank
// text separates them from; true when they now name such an element.
bool TightenRunRange(RunPos& start, RunPos& end);
// The element or empty tag the range selects exactly, else the nearest
// container holding both ends; none for untagged runs and the top of a tree.
Run* GetSelectedElement(const RunRange& range);
// The span of whole blocks from the start's block to the end's, siblings
// of one parent; false when an end has no block or no common level exists.
bool ExpandToBlocks(const RunRange& range, RunRange* out);

// An element of the paragraph list, or a FONT right inside a TD.
bool IsParagraphLikeElement(const Run* run);
bool IsEmptyParagraph(const Run* run);

// The range holds an element or empty tag of the rules' block or container
// list; hasForm (optional) is set when it holds a FORM.
bool ContainsListedTag(const RunRange& range, const HTMLTagRules& rules, bool* hasForm);
// The same over the inside of a container.
bool ContainsListedTag(Run* container, const HTMLTagRules& rules, bool* hasForm);
// Whether such an element, or one of its ancestors, has an added tag
// specification.
bool ContainsListedTagWithThirdPartySpec(const RunRange& range, const HTMLTagRules& rules);
// The range holds nothing but text and elements of the rules' inline
// group: no picture, object, break or block.
bool RangeHoldsOnlyInlineText(const RunRange& range, const HTMLTagRules& rules);

// The FONT element the FONT run can merge with (a FONT with the same markup
// attributes just before the chain of only children it sits in), or none.
Run* FindMergeableFont(Run* font);

// The bounds of the word at the position, within the limits. With
// stopAtElements the search passes inline elements, directives and untagged
// containers and stops at anything else that is not text; without it only
// text runs are looked at.
void FindWordBounds(const RunPos& limitStart, const RunPos& limitEnd, const RunPos& pos, RunPos* outStart,
                    RunPos* outEnd, bool stopAtElements);

// The range a style or class change acts on: 1 with out set to it, 0 (out
// the range itself) when the range is to be used as it is.
int GetStyleTargetRange(const RunRange& range, RunRange* out, const HTMLTagRules& rules, bool wholeLink);

// The container's children are freed and the text, with its line breaks made
// LF, becomes its only child, in the character set of the code page.
void ReplaceContentWithText(Run* container, const CString& text, int codePage, ICorvelRunFactory* factory);

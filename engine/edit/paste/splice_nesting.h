// Nesting questions of content being spliced into a page: the tag a template
// region is judged as, and whether a SPAN only repeats a class its new
// surroundings already give.
#pragma once

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;

// The nesting tag of a template region element, judged by its top-level
// content: the tag of its items when they are all alike, else }BODY{ when a
// block or paragraph-breaking element was among them, else }TEXT{.
int RegionContentTag(const Run* region, const HTMLTagRules& rules);

// The tag a run is placed as: RegionContentTag for template regions,
// NestingTagOf otherwise.
int SpliceNestingTag(const Run* run, const HTMLTagRules& rules);

// The run is a SPAN whose only attribute is a non-empty CLASS, and an element
// around the position has exactly that CLASS (letter case included).
bool SameClassSpanAtPos(const Run* run, const RunPos& pos);

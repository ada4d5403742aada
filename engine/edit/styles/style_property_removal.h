// Clearing one font property from every element of a range in style mode:
// from STYLE or the class that declares it, dropping auto-created classes of
// the page's own sheet left without declarations, and unwrapping SPAN
// elements left without attributes.
#pragma once

#include "engine/model/positions/run_pos.h"

class ICorvelRunFactory;
class StyleFolder;

// The ends of the ranges in keepOff are moved off the SPAN elements that go.
void RemoveStylePropertyInRange(ICorvelRunFactory& factory, const RunRange& range, int attrId, StyleFolder* folder,
                                std::initializer_list<RunRange*> keepOff);

// Whether the element carries any attribute at all.
bool HasAttributes(const Run* element);

// The element's children take its place and it is freed.
void UnwrapElement(ICorvelRunFactory& factory, Run* element);

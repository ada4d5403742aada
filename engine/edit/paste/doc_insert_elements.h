// Inserting new markup at a range: wrapping the range in a new element,
// putting a run in its place, inserting an element with markup for its
// content, and making a template region (editable, optional or repeating)
// around it. Each is one recorded edit whose script call carries the
// inserted markup.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
struct AttrList;

// The template region tags.
constexpr int kTemplateEditableTag = 149;
constexpr int kTemplateIfTag = 151;
constexpr int kTemplateRepeatTag = 161;

// E_FAIL when the range's ends lie in different containers or the tag has
// no content. range becomes the element (or its inside, for a caret).
HRESULT WrapRangeInElement(CorvelDoc& doc, RunRange& range, int tag, bool record);
// The range's content replaced by the run (the caller's until placed).
HRESULT InsertRun(CorvelDoc& doc, RunRange& range, Run* run);
// A new element of the tag, with the attributes when given, holding the
// parsed markup at the range.
HRESULT InsertElementWithContent(CorvelDoc& doc, RunRange& range, int tag, const CString& markup,
                                 const AttrList* attributes = nullptr);
// A region of the tag (149, 151 or 161) around the range's content, or,
// with namedPlaceholder, holding "{name}". name is the region's NAME (COND
// for 151). 0 or E_FAIL.
HRESULT InsertTemplateRegion(CorvelDoc& doc, RunRange& range, bool namedPlaceholder, const CString& name, int tag);

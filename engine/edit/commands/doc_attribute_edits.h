// The document's attribute commands on one run, each one undoable edit:
// setting a value, removing an attribute, and changing a table cell between
// TD and TH.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
struct AttrList;

// alternativeForm picks the second script form of the descriptor.
HRESULT SetAttributeValue(CorvelDoc& doc, const RunRange& range, Run* run, int attrId, const CString& value,
                          bool alternativeForm = false);
HRESULT RemoveAttribute(CorvelDoc& doc, const RunRange& range, Run* run, int attrId, bool alternativeForm = false);
// An empty value removes the attribute.
HRESULT SetAttribute(CorvelDoc& doc, const RunRange& range, Run* run, int attrId, const CString& value,
                     bool alternativeForm = false);
// The cell is replaced by an element of the tag (TD or TH) holding its
// children and the attributes given; E_INVALIDARG for another tag or a run
// that is no cell.
HRESULT ChangeCellTag(CorvelDoc& doc, const RunRange& range, Run* cell, int tag, const AttrList& attrs,
                      Run** replaced = nullptr);

/*
 * Turns a script's name and value into one attribute edit on the element's run. The name is
 * resolved to an id, the new text is compared with the current one, and only a real change reaches
 * SetAttributeValue and then clears the navigation cache.
 */
#include "script/api/nodes/element_attribute_write.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"

namespace {

bool IsTablePartTag(int tag) { return tag == TAG_TD || tag == TAG_TH || tag == TAG_TR; }

RunRange AttributeEditRange(CorvelDoc& page, Run* element) {
  RunRange span;
  span.SetRunSpan(element, element);
  if (!IsTablePartTag(element->tag)) return span;
  RunRange selection;
  page.GetSelection(&selection);
  // Without a usable selection the edit falls back to the whole element.
  if (!selection.type || !selection.IsValid()) return span;
  ScopedRunCursor cursor;
  const int relation = cursor->CompareRanges(selection, span, true);
  // A selection that reaches beyond the cell or row is not used, so the edit's range never exceeds
  // the element.
  return relation == kRangeInside || relation == kRangeEqual ? selection : span;
}

}  // namespace

int WriteElementAttribute(JSContext* cx, JS::HandleObject element, JS::HandleValue nameValue, JS::HandleValue value) {
  if (value.isObject()) return 1;
  Run* run = GetNativeFromJSObject(element, false);
  CorvelDoc* page = GetJSObjectDocument(element);
  CString name, text;
  if (!run || !page || !JSValueToCString(cx, nameValue, name) || !JSValueToCString(cx, value, text)) return 0;
  // A name the registry does not know yet joins it, as the parser would
  // add it.
  const int attrId = AttrNameToId(name, host::IsXmlDocument(page), true);
  // A name that yields no id is dropped quietly and counts as success.
  if (!attrId) return 1;
  const char16_t* current = AttrList::GetStringValue(&run->attrs, attrId, nullptr);
  // A missing attribute never counts as unchanged, so writing empty text to one still makes an
  // edit.
  if (current && text == current) return 1;
  SetAttributeValue(*page, AttributeEditRange(*page, run), run, attrId, text);
  if (host::UsesNavigationCache(page)) ClearNavigationCache();
  return 1;
}

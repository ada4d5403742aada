/*
 * Replaces whole script references by new paths, in one text or across a page. The page version
 * gathers the tagged runs, works out the new attribute values and script texts of each, and opens
 * a range edit only for an element where something differs.
 */
#include "engine/edit/paste/script_name_rewrite.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

// The tests run left to right and stop at the terminator, so short names are not read past their
// end; "on" alone does not count.
bool IsEventAttribute(int attrId) {
  const char16_t* name = GetAttrName(attrId);
  return name && (name[0] == u'o' || name[0] == u'O') && (name[1] == u'n' || name[1] == u'N') && name[2];
}

}  // namespace

// Scans the source and never the output, so a value that contains its own key is not replaced
// again. With key "document.a" and text "x=document.a;" the match is at 2: "x=" and the value go
// out, copied becomes 12, and the final ";" follows after the loop.
CString RewriteScriptNames(const CString& text, const std::map<CString, CString>& names) {
  if (names.empty()) return text;
  CString out;
  const int length = text.GetLength();
  int copied = 0;
  for (int at = 0; at < length; ++at) {
    // Only keys that begin with a lower-case "d" can match. The "." test leaves
    // "parent.document.a" alone.
    if (text.GetAt(at) != u'd' || (at > 0 && (IsNameChar(text.GetAt(at - 1)) || text.GetAt(at - 1) == u'.'))) continue;
    const CString* replacement = nullptr;
    int matched = 0;
    for (const auto& [key, value] : names) {
      const int keyLength = key.GetLength();
      // An empty key is passed over here as well, since its length 0 is not above matched.
      if (keyLength <= matched || at + keyLength > length) continue;
      if (at + keyLength < length && IsNameChar(text.GetAt(at + keyLength))) continue;
      if (text.Mid(at, keyLength) != key) continue;
      replacement = &value;
      matched = keyLength;
    }
    if (!replacement) continue;
    out += text.Mid(copied, at - copied);
    out += *replacement;
    copied = at + matched;
    at = copied - 1;
  }
  if (copied == 0) return text;
  out += text.Mid(copied);
  return out;
}

void RewriteScriptReferences(CorvelDoc& doc, const std::map<CString, CString>& names) {
  if (names.empty() || !doc.GetRootRun()) return;
  // The tree is read to its end before the first edit, so no walk is under way while runs change.
  std::vector<Run*> elements;
  auto walk = [&](auto& self, Run* parent) -> void {
    for (Run* run = parent->FirstChildRaw(); run; run = run->NextRaw()) {
      if (run->IsTagged()) elements.push_back(run);
      if (run->IsContainer()) self(self, run);
    }
  };
  walk(walk, doc.GetRootRun());
  for (Run* element : elements) {
    // New values wait in a list because writing them would alter the entries the cursor is still
    // reading.
    std::vector<std::pair<int, CString>> attributes;
    const AttrEntry* cursor = element->attrs.entries;
    int attrId = 0;
    int valueId = 0;
    while (AttrList::NextEntry(cursor, &attrId, &valueId)) {
      if (!IsEventAttribute(attrId)) continue;
      CString value;
      element->GetAttributeInto(attrId, u"", value, false);
      CString rewritten = RewriteScriptNames(value, names);
      if (rewritten != value) attributes.emplace_back(attrId, rewritten);
    }
    std::vector<std::pair<Run*, CString>> scripts;
    if (element->tag == TAG_SCRIPT && element->IsContainer()) {
      for (Run* child = element->FirstChildRaw(); child; child = child->NextRaw()) {
        CString text;
        if (child->kind == RUN_TEXT)
          child->GetText(text);
        else if (child->kind == RUN_VERBATIM || child->kind == RUN_DIRECTIVE)
          text = child->AsDirective()->markup;
        else
          continue;
        CString rewritten = RewriteScriptNames(text, names);
        if (rewritten != text) scripts.emplace_back(child, rewritten);
      }
    }
    if (attributes.empty() && scripts.empty()) continue;
    RunRange span;
    span.SetRunSpan(element, element);
    doc.BeginRangeEdit(span);
    for (const auto& [id, value] : attributes) element->attrs.SetCStringValue(id, value);
    for (auto& [script, text] : scripts) {
      if (script->kind == RUN_TEXT) {
        CString old;
        script->GetText(old);
        script->DeleteText(0, old.GetLength());
        script->InsertText(0, text.GetString(), text.GetLength());
      } else {
        script->AsDirective()->markup = text;
      }
    }
    doc.CommitRangeEdit(span, 1, 0);
  }
}

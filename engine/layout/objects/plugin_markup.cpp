/*
 * Answers questions about plug-in markup from the run tree and one shared table. A single
 * pre-order walk gathers the PARAM runs, and parameter lookup reads that list from its end before
 * it falls back to the element's own attribute. The two classifiers read the table that
 * MediaClasses() hands out by reference, so until it is filled they find no known kind.
 */
#include "engine/layout/objects/plugin_markup.h"

#include "engine/layout/forms/form_item_kind.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/ascii_case.h"

namespace {

bool IsMediaTag(Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

// Every run inside top in document order, until fn answers true.
template <class Fn>
void WalkMedia(Run* top, Fn fn) {
  Run* at = top ? top->GetFirstChild() : nullptr;
  while (at) {
    if (fn(at)) return;
    if (Run* child = at->GetFirstChild()) {
      at = child;
      continue;
    }
    while (at && at != top && !at->GetNextSibling()) at = at->GetParent();
    // The climb stops at top, so runs beside or after top are not visited.
    at = at && at != top ? at->GetNextSibling() : nullptr;
  }
}

bool HasWord(const CString& words, const CString& word) {
  if (word.IsEmpty()) return false;
  // Spaces on both sides make only whole words match: "ab" is not found in "abc de".
  CString padded = u" " + words + u" ";
  CString needle = u" " + word + u" ";
  padded.MakeLower();
  needle.MakeLower();
  return padded.Find(needle) >= 0;
}

}  // namespace

std::vector<Run*> CollectParams(Run* object) {
  std::vector<Run*> params;
  WalkMedia(object, [&](Run* r) {
    if (IsMediaTag(r, TAG_PARAM)) params.push_back(r);
    return false;
  });
  return params;
}

CString GetObjectParam(Run* element, const char16_t* name) {
  if (!element) return CString();
  const std::vector<Run*> params = CollectParams(element);
  // A match without a VALUE gives an empty string; the attribute is then not tried.
  for (auto it = params.rbegin(); it != params.rend(); ++it)
    if (FormTextIs((*it)->GetAttribute(ATTR_NAME, nullptr, false), name))
      return CString((*it)->GetAttribute(ATTR_VALUE, u"", false));
  const char16_t* own = element->GetAttributeByName(name, nullptr);
  return own ? CString(own) : CString();
}

MediaClassTable& MediaClasses() {
  static MediaClassTable table;
  return table;
}

int ClassifyMediaFile(const char16_t* fileName) {
  if (!fileName) return 2;
  const CString name(fileName);
  // The last dot counts, so "a.b.c" has the extension "c"; a name ending in a dot has none and is
  // class 2.
  const int dot = name.ReverseFind(u'.');
  if (dot < 0) return 2;
  const CString extension = name.Mid(dot + 1);
  if (HasWord(MediaClasses().extensions3, extension)) return 3;
  if (HasWord(MediaClasses().extensions4, extension)) return 4;
  return 2;
}

int ClassifyClassId(const char16_t* classId) {
  if (!classId) return 1;
  const MediaClassTable& t = MediaClasses();
  if (!t.classId3.IsEmpty() && FormTextIs(classId, t.classId3)) return 3;
  if (!t.classId4.IsEmpty() && FormTextIs(classId, t.classId4)) return 4;
  return 1;
}

// L wins over R and T over B: "TR" gives 2 and 0, "LR" gives 0 and 1.
void ParseSalign(const CString& salign, int* hAlign, int* vAlign) {
  *hAlign = salign.Find(u'L') >= 0 ? 0 : (salign.Find(u'R') >= 0 ? 2 : 1);
  *vAlign = salign.Find(u'T') >= 0 ? 0 : (salign.Find(u'B') >= 0 ? 2 : 1);
}

/*
 * Turns a dragged rectangle into WIDTH and HEIGHT texts and writes them as one recorded edit. The
 * work has two passes: the first lists each attribute whose text would differ, on the run and its
 * partners, and the second writes that list between the opening and closing of the edit. An empty
 * list or a refused BeginEdit answers 0 with no attribute written.
 */
#include "engine/layout/objects/replaced_size_edit.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/normalize_rect.h"

namespace {

struct PendingChange {
  Run* run;
  int attrId;
  CString text;
};

bool IsPercent(const char16_t* value) {
  if (!value) return false;
  const CString text(value);
  return text.Find(u'%') >= 0;
}

}  // namespace

CString SizeAttributeText(Run* run, int attrId, int pixels, int container) {
  CString text;
  // Division drops the fraction: 150 pixels in a container of 400 give "37%". The product is
  // 64-bit because pixels * 100 can overflow an int. A container of 0 or less falls back to
  // pixels.
  if (IsPercent(run->GetAttribute(attrId, nullptr, false)) && container > 0)
    text.Format(u"%d%%", static_cast<int>(static_cast<long long>(pixels) * 100 / container));
  else
    text.Format(u"%d", pixels);
  return text;
}

int CommitTrackedSize(CorvelDoc& doc, Run* run, const std::vector<Run*>& partners, RECT tracked, int widthChanged,
                      int heightChanged, POINT container) {
  if (!run) return 0;
  tracked = NormalizeRect(tracked);
  const int w = tracked.right - tracked.left;
  const int h = tracked.bottom - tracked.top;
  CString widthText;
  CString heightText;
  // The descriptor gets pixel texts even where an attribute is written as a percentage.
  if (widthChanged) widthText.Format(u"%d", w);
  if (heightChanged) heightText.Format(u"%d", h);

  // What would change, worked out before any edit opens: a size that stays
  // leaves the document and its history alone.
  std::vector<PendingChange> changes;
  std::vector<Run*> targets{run};
  targets.insert(targets.end(), partners.begin(), partners.end());
  for (Run* target : targets) {
    if (!target) continue;
    auto consider = [&](int attrId, int pixels, int against) {
      CString text = SizeAttributeText(target, attrId, pixels, against);
      const char16_t* now = target->GetAttribute(attrId, nullptr, false);
      // Texts are compared, so "100px" counts as different from "100", and so does a missing
      // attribute.
      if (!now || CString(now) != text) changes.push_back({target, attrId, text});
    };
    if (widthChanged) consider(ATTR_WIDTH, w, container.x);
    if (heightChanged) consider(ATTR_HEIGHT, h, container.y);
  }
  if (changes.empty()) return 0;

  RunRange selection;
  doc.GetSelection(&selection);
  if (FAILED(doc.BeginEdit(selection, MakeResizeDescriptor(widthText, heightText)))) return 0;
  RunRange span;
  span.SetRunSpan(run, run);
  doc.BeginRangeEdit(span);
  for (const PendingChange& c : changes) c.run->SetAttribute(c.attrId, c.text, nullptr);
  doc.CommitRangeEdit(span, 1, 0);
  doc.EndEdit();
  return 1;
}

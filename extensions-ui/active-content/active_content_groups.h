// A converted group is a generated SCRIPT element, the NOSCRIPT right after
// it and the APPLET, EMBED or OBJECT element that is the NOSCRIPT's first
// element child. These find the members of a group from any one of them,
// and the active content of a range.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
struct Run;

// Names a run across edits: valid only while the run at that address still
// carries that generation and hangs in the document.
struct ActiveContentRunKey {
  Run* run = nullptr;
  DWORD generation = 0;

  static ActiveContentRunKey Of(Run* run);
  bool operator==(const ActiveContentRunKey&) const = default;
  // The run, when it still exists in the document; null otherwise.
  Run* Find(CorvelDoc* document) const;
};

// An APPLET, EMBED or OBJECT element.
bool IsActiveContentElement(const Run* run);
bool IsExcludedFromConversion(Run* element);
// The previous sibling (text skipped) when it is a generated SCRIPT.
Run* FindGeneratedScriptBefore(Run* run);
struct ActiveContentGroup {
  Run* element = nullptr;
  Run* noscript = nullptr;
  Run* script = nullptr;
  bool IsComplete() const { return element && noscript && script; }
};
// The group of any of its members; true when it is complete.
bool GetActiveContentGroup(Run* run, ActiveContentGroup& group);
// A NOSCRIPT whose first element child is active content, after a
// generated SCRIPT.
bool IsConvertedNoscript(Run* run);
// The active-content elements of the range that are not excluded, without
// descending into them.
std::vector<Run*> CollectActiveContent(const RunRange& range);
bool RangeHasActiveContent(const RunRange& range);
// A caret inside active content (or inside the NOSCRIPT of a converted
// group) moved after the outermost such element or group: typing or an
// insertion there would land in the object's parameters.
void MoveCaretOutOfActiveContent(RunRange& caret);
// The first element child of the run, text runs skipped.
Run* FirstElementChild(Run* run);

/*
 * Looks for repeats nested too deeply, or sharing a name with another at the same level, among the
 * runs of a range. CheckRepeatNesting picks the subtrees to walk, counts the repeats already
 * enclosing them, then visits them in document order. The first fault found in that walk stops it
 * and sets the flag of its kind. Template repeats and instance entries are counted apart, each
 * with its own depth and names.
 */
#include "engine/document/regions/repeat_nesting.h"

#include <string_view>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

enum RepeatKind : int { kTemplateRepeat = 0, kInstanceEntry = 1, kNotRepeat = 2 };

RepeatKind KindOf(const Run* run) {
  if (!run->IsTagged()) return kNotRepeat;
  if (run->tag == TAG_QVTEMPLATE_REPEAT) return kTemplateRepeat;
  if (run->tag == TAG_QVTINSTANCE_REPEATENTRY) return kInstanceEntry;
  return kNotRepeat;
}

class RepeatWalk {
 public:
  RepeatNestingFlags flags;

  // Levels start below the repeats that hold the walked runs.
  void CountAncestors(const Run* from) {
    for (const Run* up = from; up; up = up->parent) {
      const RepeatKind kind = KindOf(up);
      if (kind != kNotRepeat) ++depth_[kind];
    }
    for (int kind : {kTemplateRepeat, kInstanceEntry}) {
      if (depth_[kind] > kMaxRepeatNesting) Flag(kind);
    }
  }

  // False once a flag stopped the walk.
  bool Visit(const Run* run) {
    const RepeatKind kind = KindOf(run);
    if (kind != kNotRepeat && !Enter(run, kind)) return false;
    bool going = true;
    // The content of a library item is not searched.
    if (!(run->IsTagged() && run->tag == TAG_QV_LIBITEM)) {
      for (const Run* child = run->FirstChildRaw(); child && going; child = child->NextRaw()) going = Visit(child);
    }
    if (kind != kNotRepeat) --depth_[kind];
    return going;
  }

  bool Stopped() const { return flags.templateRepeats || flags.instanceEntries; }

 private:
  bool Enter(const Run* run, RepeatKind kind) {
    const int level = depth_[kind];
    // A repeat at exactly kMaxRepeatNesting levels is still allowed; the next one inside it is
    // flagged.
    if (level + 1 > kMaxRepeatNesting) return Flag(kind);
    std::vector<std::vector<std::u16string>>& names = names_[kind];
    // Enclosing repeats raise the depth without leaving names, so with two of them the first
    // repeat entered needs three lists at once, two of them empty.
    if (names.size() <= static_cast<size_t>(level)) names.resize(level + 1);
    const char16_t* name = AttrList::GetStringValue(&run->attrs, ATTR_NAME, nullptr);
    if (name && *name) {
      for (const std::u16string& met : names[level]) {
        if (met == name) return Flag(kind);
      }
      names[level].emplace_back(name);
    }
    // The repeats inside this one are its own: their names start afresh.
    names.resize(level + 1);
    // Visit lowers the depth again once the children are done. With repeats a and b side by side,
    // each holding an x, entering b drops the list with a's x, so the second x is no duplicate.
    ++depth_[kind];
    return true;
  }

  bool Flag(int kind) {
    (kind == kTemplateRepeat ? flags.templateRepeats : flags.instanceEntries) = true;
    return false;
  }

  int depth_[2] = {0, 0};
  std::vector<std::vector<std::u16string>> names_[2];
};

// A run counts as holding itself.
bool Holds(const Run* ancestor, const Run* run) {
  for (; run; run = run->parent) {
    if (run == ancestor) return true;
  }
  return false;
}

}  // namespace

RepeatNestingFlags CheckRepeatNesting(const RunRange& range) {
  RepeatWalk walk;
  Run* start = range.start.run;
  Run* end = range.end.run;
  if (!start || !end) return walk.flags;
  Run* common = start;
  while (common && !Holds(common, end)) common = common->parent;
  // Runs in separate trees have no common ancestor, and nothing is flagged.
  if (!common) return walk.flags;
  // A range within one run walks that run; otherwise the children of the
  // common ancestor from the one holding the start to the one holding the end.
  if (start == end) {
    // Counts from the parent, since Visit counts the start run itself.
    walk.CountAncestors(start->parent);
    if (!walk.Stopped()) walk.Visit(start);
    return walk.flags;
  }
  walk.CountAncestors(common);
  if (walk.Stopped()) return walk.flags;
  Run* first = common->FirstChildRaw();
  Run* last = common->LastChildRaw();
  // An end that is the common ancestor itself keeps the default, its first or last child. With
  // children A, B, C, D, a start inside B and an end inside C, only B and C are walked.
  for (Run* child = first; child; child = child->NextRaw()) {
    if (start != common && Holds(child, start)) first = child;
    if (end != common && Holds(child, end)) last = child;
  }
  for (Run* child = first; child; child = child->NextRaw()) {
    if (!walk.Visit(child) || child == last) break;
  }
  return walk.flags;
}

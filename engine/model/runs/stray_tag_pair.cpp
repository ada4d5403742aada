#include <vector>

#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "platform/base/strings/chartype.h"

namespace {

bool IsNameStop(char16_t c) { return c == 0 || c == u'>' || c == u'/' || _istspace(c); }

// Counts of written start (+1) and end (-1) tags met, per tag of the list.
struct StrayCounts {
  const int* tags;
  std::vector<int> counts;
  bool forward = false;
  bool broken = false;  // a verbatim run that is not a single tag ended the search
  Run* hit = nullptr;
  int hitIndex = -1;
};

// The list index of the tag a verbatim run's markup writes alone, with +1 for
// a start tag and -1 for an end tag; -1 when it writes none of them. Sets
// broken for markup with text before its "<" or a second "<".
int ClassifyTag(const CString& markup, const int* tags, int* step, bool* broken) {
  const char16_t* text = markup;
  const int open = markup.Find(u'<');
  if (open < 0) return -1;
  if (open > 0 || markup.Find(u'<', open + 1) >= 0) {
    *broken = true;
    return -1;
  }
  int at = 1;
  *step = 1;
  if (text[at] == u'/') {
    *step = -1;
    ++at;
  }
  int stop = at;
  while (!IsNameStop(text[stop])) ++stop;
  if (stop == at) return -1;
  if (*step > 0 && markup.View().find(u"/>") != std::u16string_view::npos) return -1;
  const std::u16string_view name(text + at, static_cast<size_t>(stop - at));
  for (int i = 0; tags[i] != -1; ++i) {
    const char16_t* tagName = TagIdToName(tags[i]);
    if (tagName && pl::CompareNoCase(name, tagName) == 0) return i;
  }
  return -1;
}

int CountVerbatim(RunWalker*, Run* run, int, int, void* user) {
  StrayCounts& scan = *static_cast<StrayCounts*>(user);
  int step = 0;
  const int index = ClassifyTag(run->AsVerbatim()->markup, scan.tags, &step, &scan.broken);
  if (scan.broken) return kWalkStop;
  if (index < 0) return kWalkContinue;
  const int count = scan.counts[static_cast<size_t>(index)] += step;
  if ((scan.forward && count == 0) || (!scan.forward && count == 1)) {
    scan.hit = run;
    scan.hitIndex = index;
    return kWalkStop;
  }
  return kWalkContinue;
}

bool IsListOfDistinctTags(const int* tags, int* count) {
  int n = 0;
  for (; tags && tags[n] != -1; ++n)
    for (int j = 0; j < n; ++j)
      if (tags[j] == tags[n]) return false;
  *count = n;
  return n >= 2;
}

}  // namespace

Run* Run::FindStrayTagPair(const int* tagList) {
  int count = 0;
  if (!IsListOfDistinctTags(tagList, &count)) return nullptr;
  Run* top = GetTopContainer();
  if (!top || top == this) return nullptr;

  StrayCounts scan{tagList, std::vector<int>(static_cast<size_t>(count), 0)};
  RunWalker walker;
  walker.callbacks[RUN_VERBATIM] = CountVerbatim;
  walker.WalkBackward(RunRange({top, kOffsetInsideStart}, {this, kOffsetAfter}, 2), &scan);
  if (scan.broken || !scan.hit) return nullptr;
  Run* start = scan.hit;
  const int startIndex = scan.hitIndex;

  scan.forward = true;
  scan.hit = nullptr;
  walker.Walk(RunRange({this, kOffsetAfter}, {top, kOffsetInsideEnd}, 2), &scan);
  if (scan.broken || !scan.hit || scan.hitIndex != startIndex) return nullptr;
  return start;
}

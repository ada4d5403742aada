// Event sequences, anchoring and extension of matches, and the changed range.
#include "engine/model/diff/run_diff.h"

#include <cstdlib>
#include <iterator>

#include "engine/model/names/tag_ids.h"

namespace {

bool IsLeaving(const RunDiff::Item& item, int index) { return item.other >= 0 && item.other < index; }
bool IsEntering(const RunDiff::Item& item, int index) { return item.other > index; }

void Count(int* table, int hash) {
  int& counter = table[-hash];
  if (counter < 2) ++counter;
}

}  // namespace

void RunDiff::CollectEvents(Run* root, std::vector<Item>& items) {
  // Iterative pre-order walk of the source tree; open containers keep the
  // index of their entering event in its other word until they are left.
  std::vector<int> open;
  Run* run = root;
  while (run) {
    const int index = static_cast<int>(items.size());
    items.push_back({run, 0, -1});
    if (run->IsContainer()) {
      if (Run* child = run->FirstChildRaw()) {
        open.push_back(index);
        run = child;
        continue;
      }
      items.back().other = index + 1;
      items.push_back({run, 0, index});
    }
    // Only the first of consecutive text siblings is an event.
    Run* next = run == root ? nullptr : run->NextRaw();
    if (run->kind == RUN_TEXT)
      while (next && next->kind == RUN_TEXT) next = next->NextRaw();
    while (!next && !open.empty()) {
      const int entering = open.back();
      open.pop_back();
      Run* container = items[entering].run;
      const int leaving = static_cast<int>(items.size());
      items[entering].other = leaving;
      items.push_back({container, 0, entering});
      next = container == root ? nullptr : container->NextRaw();
    }
    run = next;
  }
}

int RunDiff::Setup(Run* oldRoot, Run* newRoot) {
  Release();
  oldRoot_ = oldRoot;
  newRoot_ = newRoot;
  oldTable_ = static_cast<int*>(std::calloc(kTableSize, sizeof(int)));
  newTable_ = static_cast<int*>(std::calloc(kTableSize, sizeof(int)));
  if (!oldTable_ || !newTable_) {
    Release();
    return 0;
  }
  NestedWalkModeScope sourceOnly(0);
  CollectEvents(oldRoot, old_);
  CollectEvents(newRoot, new_);
  return 1;
}

void RunDiff::Release() {
  std::free(oldTable_);
  std::free(newTable_);
  oldTable_ = newTable_ = nullptr;
  old_.clear();
  new_.clear();
  matches_.clear();
}

void RunDiff::HashAll(std::vector<Item>& items, int* table) {
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    Item& item = items[i];
    item.word = RunDiffHash(item.run, IsLeaving(item, i) ? 1 : 0);
    if (!matches_.empty()) matches_.erase(item.run);
    Count(table, item.word);
  }
}

void RunDiff::Match(int i, int j) {
  old_[i].word = j;
  new_[j].word = i;
  Run* a = old_[i].run;
  Run* b = new_[j].run;
  matches_[a] = b;
  matches_[b] = a;
  if (a->kind == RUN_ELEMENT || a->kind == RUN_EMPTY_TAG || a->kind == RUN_OBJECT_ELEMENT) {
    const int equal = RunDiffAttrsEqual(a, b) && a->internalAttrs.Equals(b->internalAttrs);
    a->diffAttrsEqual = b->diffAttrsEqual = equal;
  }
}

// The new item of a hash that occurs once in each tree (the position table
// holds its index), when it is free, equal and between the bounds.
int RunDiff::FindPartner(int s, int lower, int upper) const {
  const int j = newPosition_[-old_[s].word];
  if (j <= lower || j >= upper) return -1;
  if (new_[j].word != old_[s].word || !RunDiffRunsEqual(old_[s].run, new_[j].run)) return -1;
  return j;
}

// Extension asks these for every container it reaches; an ordered index of
// the matched items keeps that from rescanning long unmatched stretches.
int RunDiff::NearestMatchedBefore(int i) const {
  const auto it = matchedOld_.lower_bound(i);
  return it == matchedOld_.begin() ? -1 : *std::prev(it);
}

int RunDiff::NearestMatchedAfter(int i) const {
  const auto it = matchedOld_.upper_bound(i);
  return it == matchedOld_.end() ? -1 : *it;
}

void RunDiff::MatchContainers() {
  std::vector<int> open;  // entering indexes of matched containers, innermost last
  int last = -1;          // the container matched or closed last
  const int newCount = static_cast<int>(new_.size());
  for (int e = 0; e < static_cast<int>(old_.size()); ++e) {
    const Item& item = old_[e];
    if (IsLeaving(item, e)) {
      if (old_[item.other].word >= 0 && !open.empty()) {
        if (open.back() == item.other) open.pop_back();
        last = item.other;
      }
      continue;
    }
    if (!IsEntering(item, e)) continue;
    const int x = item.other;
    if (item.word >= 0 || oldTable_[-item.word] != 1 || oldTable_[-old_[x].word] != 1) continue;
    const int lower = last >= 0 ? old_[last].word : -1;
    const int pe = FindPartner(e, lower, newCount);
    const int px = FindPartner(x, lower, newCount);
    if (pe < 0 || px < 0 || new_[pe].other != px) continue;
    if (!open.empty()) {
      const Item& inner = old_[open.back()];
      if (pe <= inner.word || px >= old_[inner.other].word) continue;
    }
    if (last >= 0 && (open.empty() || open.back() != last) && pe <= old_[old_[last].other].word) continue;
    Match(e, pe);
    Match(x, px);
    open.push_back(e);
    last = e;
  }
}

void RunDiff::MatchLeaves() {
  const int oldCount = static_cast<int>(old_.size());
  const int newCount = static_cast<int>(new_.size());
  // The nearest matched item after each index, kept valid because this pass
  // only matches items behind the one it looks at.
  std::vector<int> after(oldCount, -1);
  for (int k = oldCount - 2; k >= 0; --k) after[k] = old_[k + 1].word >= 0 ? k + 1 : after[k + 1];
  int before = -1;
  for (int i = 0; i < oldCount; ++i) {
    const Item& item = old_[i];
    if (item.word >= 0) {
      before = i;
      continue;
    }
    if (item.run->kind >= RUN_CONTAINER || oldTable_[-item.word] != 1) continue;
    const int lower = before >= 0 ? old_[before].word : -1;
    const int upper = after[i] >= 0 ? old_[after[i]].word : newCount;
    const int j = FindPartner(i, lower, upper);
    if (j >= 0) {
      Match(i, j);
      before = i;
    }
  }
  auto matchIfEqual = [this](int i, int j) {
    if (old_[i].word < 0 && new_[j].word == old_[i].word && RunDiffRunsEqual(old_[i].run, new_[j].run)) Match(i, j);
  };
  matchIfEqual(0, 0);
  matchIfEqual(oldCount - 1, newCount - 1);
  // The top runs stand for the page itself, which is never deleted: tops of
  // different kinds or tags are paired all the same.
  if (old_[0].word < 0 && old_[0].run->IsContainer() && new_[0].run->IsContainer()) {
    Match(0, 0);
    Match(oldCount - 1, newCount - 1);
  }
}

bool RunDiff::TryExtend(int o, int n) {
  if (n < 0 || n >= static_cast<int>(new_.size())) return false;
  const Item& oi = old_[o];
  const Item& ni = new_[n];
  if (ni.word != oi.word || !RunDiffRunsEqual(oi.run, ni.run)) return false;
  if (oi.other < 0) {
    Match(o, n);
    matchedOld_.insert(o);
    return true;
  }
  if (ni.other < 0) return false;
  const int o2 = oi.other;
  const int n2 = ni.other;
  if (old_[o2].word >= 0 || new_[n2].word != old_[o2].word) return false;
  const int last = static_cast<int>(old_.size()) - 1;
  const int before = NearestMatchedBefore(o2);
  const int after = NearestMatchedAfter(o2);
  if (before > 0 && n2 <= old_[before].word) return false;
  if (after >= 0 && after < last && n2 >= old_[after].word) return false;
  Match(o, n);
  Match(o2, n2);
  matchedOld_.insert(o);
  matchedOld_.insert(o2);
  return true;
}

void RunDiff::Extend() {
  const int count = static_cast<int>(old_.size());
  matchedOld_.clear();
  for (int i = 0; i < count; ++i) {
    if (old_[i].word >= 0) matchedOld_.insert(matchedOld_.end(), i);
  }
  // The first and last items are matched by now, so extension starts at once.
  bool extending = old_[0].word >= 0;
  for (int i = 1; i < count; ++i) {
    if (old_[i].word >= 0) {
      extending = true;
      continue;
    }
    if (extending && old_[i - 1].word >= 0) extending = TryExtend(i, old_[i - 1].word + 1);
  }
  extending = old_[count - 1].word >= 0;
  for (int i = count - 2; i >= 0; --i) {
    if (old_[i].word >= 0) {
      extending = true;
      continue;
    }
    if (extending && old_[i + 1].word >= 0) extending = TryExtend(i, old_[i + 1].word - 1);
  }
  matchedOld_.clear();
}

namespace {

bool AttrsOk(const Run* run) {
  return !(run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG || run->kind == RUN_OBJECT_ELEMENT) ||
         run->diffAttrsEqual;
}

void Unmatch(std::vector<RunDiff::Item>& side, std::vector<RunDiff::Item>& otherSide, int i, RunMatches& matches) {
  const int j = side[i].word;
  if (j < 0) return;
  side[i].word = RunDiffHash(side[i].run, IsLeaving(side[i], i) ? 1 : 0);
  otherSide[j].word = RunDiffHash(otherSide[j].run, IsLeaving(otherSide[j], j) ? 1 : 0);
  matches.erase(side[i].run);
  matches.erase(otherSide[j].run);
}

}  // namespace

// A deleted container goes whole, so nothing inside it may stay matched
// (its runs would be freed with it); a partner that loses its match may in
// turn leave a container of its own half matched. Matched runs inside an
// inserted container keep their match: they move into it.
void RunDiff::UnmatchInsideUnmatched() {
  for (bool changed = true; changed;) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<Item>& side = pass ? new_ : old_;
      std::vector<Item>& otherSide = pass ? old_ : new_;
      for (int e = 0; e < static_cast<int>(side.size()); ++e) {
        Item& item = side[e];
        if (IsEntering(item, e) && (item.word < 0) != (side[item.other].word < 0)) {
          Unmatch(side, otherSide, item.word >= 0 ? e : item.other, matches_);
          changed = true;
        }
        if (pass == 1 || !IsEntering(item, e) || item.word >= 0) continue;
        for (int k = e + 1; k < item.other; ++k)
          if (side[k].word >= 0) {
            const int partner = side[k].word;
            const int partnerOther = otherSide[partner].other;
            Unmatch(side, otherSide, k, matches_);
            if (partnerOther >= 0 && otherSide[partnerOther].word >= 0)
              Unmatch(otherSide, side, partnerOther, matches_);
            changed = true;
          }
      }
    }
  }
}

// A locked region goes or stays whole: its begin and end markers are paired
// by nesting, and a pair with one side unmatched loses both matches.
void RunDiff::UnmatchHalfMatchedLocks() {
  std::vector<int> begins;
  for (int i = 0; i < static_cast<int>(old_.size()); ++i) {
    const Run* run = old_[i].run;
    if (run->kind != RUN_EMPTY_TAG) continue;
    if (run->tag == TAG_QV_BEGINLOCK) {
      begins.push_back(i);
    } else if (run->tag == TAG_QV_ENDLOCK && !begins.empty()) {
      const int begin = begins.back();
      begins.pop_back();
      if ((old_[begin].word < 0) != (old_[i].word < 0)) Unmatch(old_, new_, old_[begin].word < 0 ? i : begin, matches_);
    }
  }
}

bool RunDiff::FindChangedRange(RunRange* changed) {
  const int oldCount = static_cast<int>(old_.size());
  const int newCount = static_cast<int>(new_.size());
  int i = 1;
  while (i < oldCount && i < newCount && old_[i].word == i && AttrsOk(old_[i].run)) ++i;
  int s = i - 1;
  int e = oldCount - 1;
  if (i >= oldCount || i >= newCount) {
    if (oldCount == newCount) return false;
  } else {
    int a = oldCount - 2;
    int b = newCount - 2;
    while (a > s && b > 0 && old_[a].word == b && AttrsOk(old_[a].run)) --a, --b;
    e = a + 1;
  }
  // Widen until every container with one event strictly inside has both.
  for (bool widened = true; widened;) {
    widened = false;
    for (int k = s + 1; k < e; ++k) {
      const int other = old_[k].other;
      if (other < 0) continue;
      if (other <= s) {
        s = other - 1;
        widened = true;
      } else if (other >= e) {
        e = other + 1;
        widened = true;
      }
    }
  }
  Run* startRun = old_[s].run;
  int startOffset = kOffsetInsideStart;
  if (!IsEntering(old_[s], s)) {
    startOffset = kOffsetAfter;
    if (startRun->kind == RUN_TEXT)
      while (Run* next = startRun->NextRaw()) {
        if (next->kind != RUN_TEXT) break;
        startRun = next;
      }
  }
  const int endOffset = IsLeaving(old_[e], e) ? kOffsetInsideEnd : kOffsetBefore;
  changed->Set(startRun, startOffset, old_[e].run, endOffset, 2);
  return true;
}

namespace {

Run* MatchOf(const RunMatches& matches, const Run* run) {
  const auto it = matches.find(run);
  return it == matches.end() ? nullptr : it->second;
}

void ClearSameUpward(Run* run, const RunMatches& matches) {
  while (run && run->diffSame) {
    run->diffSame = 0;
    if (Run* match = MatchOf(matches, run)) ClearSameUpward(match, matches);
    run = run->parent;
  }
}

}  // namespace

void RunDiff::SetSameFlags() {
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<Item>& side = pass ? new_ : old_;
    for (int i = 0; i < static_cast<int>(side.size()); ++i) {
      if (IsLeaving(side[i], i)) continue;
      Run* run = side[i].run;
      const int same = side[i].word >= 0 && AttrsOk(run);
      run->diffSame = same;
      if (run->kind == RUN_TEXT)
        for (Run* next = run->NextRaw(); next && next->kind == RUN_TEXT; next = next->NextRaw()) {
          next->diffSame = same;
          matches_.erase(next);
        }
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<Item>& side = pass ? new_ : old_;
    for (int i = 0; i < static_cast<int>(side.size()); ++i) {
      if (IsLeaving(side[i], i)) continue;
      Run* run = side[i].run;
      if (run->diffSame) continue;
      if (Run* match = MatchOf(matches_, run)) ClearSameUpward(match->parent, matches_);
      for (Run* up = run->parent; up && up->diffSame; up = up->parent) ClearSameUpward(up, matches_);
    }
  }
}

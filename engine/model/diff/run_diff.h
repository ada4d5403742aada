// RunDiff: turns the current run tree of a page into a newly parsed one with
// the fewest edits, so that unchanged runs keep their identity. Both trees are
// flattened into event sequences (one per run, a second when a container is
// left, one per stretch of text siblings), events are hashed, matched on
// hashes unique to both trees, the matches grown to their neighbours, and the
// unmatched remainder turned into change records grouped in regions.
#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "engine/model/positions/run_pos.h"

class EditDescriptor;
class ICorvelRunFactory;
class LockedRegionQueries;

// What the differ needs of the document it edits.
class IRunDiffDocument {
 public:
  virtual ~IRunDiffDocument() = default;
  virtual int BeginEdit(const EditDescriptor& descriptor) = 0;
  virtual int EndEdit() = 0;
  // Opens a range change (the history saves the range).
  virtual int BeginRangeEdit(const RunRange& range) = 0;
  virtual void RefreshDocumentStructure(int flags) = 0;
  virtual Run* GetBody() = 0;
  virtual int GetCharSet() = 0;
  virtual ICorvelRunFactory* GetRunFactory() = 0;
  // The locked regions of a template instance, or none.
  virtual LockedRegionQueries* GetLockedRegions() = 0;
};

enum RunDiffChangeType : int {
  kDiffInsert = 1,
  kDiffDelete = 2,
  kDiffAttributes = 3,
  kDiffReplaceContainer = 4,
  kDiffRegion = 5,
};

struct RunDiffChange {
  Run* runA = nullptr;
  Run* runB = nullptr;
  Run* lastRun = nullptr;  // deletes: the last text sibling deleted with run A
  RunPos position;
  RunRange range;
  int type = 0;
  int equal = 0;
  int changeCount = 0;  // regions: the changes that belong to them
  int regionIndex = 0;  // regions: their own index

  // The change's runs, or for a delete the run and its ancestors, carry a tag
  // of the list (ended by -1).
  bool AffectsTags(const int* idList) const;
};

// The partner of each matched run, kept by the differ rather than in every
// run of every page.
using RunMatches = std::unordered_map<const Run*, Run*>;

class RunDiff {
 public:
  RunDiff() = default;
  ~RunDiff() { Release(); }
  RunDiff(const RunDiff&) = delete;
  RunDiff& operator=(const RunDiff&) = delete;

  static constexpr int kTableSize = 8091;

  // Zero when memory for the event arrays runs out.
  int Setup(Run* oldRoot, Run* newRoot);
  // 1 when the trees differ and changes were produced, else 0.
  int Compute(RunRange* changed, std::vector<RunDiffChange>* changes, IRunDiffDocument* document);
  // Carries the changes out in the document, consuming the new tree, as one
  // range edit (over all regions when there are several) left open for the
  // caller to commit. Whether it changes the markup only in form.
  int Apply(const RunRange& changed, std::vector<RunDiffChange>& changes, IRunDiffDocument* document);
  void Release();

  struct Item {
    Run* run;
    int word;   // negative hash while unmatched, partner index once matched
    int other;  // containers: the index of the other event, else -1
  };

 private:
  void HashAll(std::vector<Item>& items, int* table);
  void CollectEvents(Run* root, std::vector<Item>& items);
  int FindPartner(int s, int lower, int upper) const;
  void Match(int i, int j);
  bool TryExtend(int o, int n);
  void MatchContainers();
  void MatchLeaves();
  void Extend();
  void UnmatchInsideUnmatched();
  void UnmatchHalfMatchedLocks();
  bool FindChangedRange(RunRange* changed);
  void SetSameFlags();
  int NearestMatchedBefore(int i) const;
  int NearestMatchedAfter(int i) const;

  Run* oldRoot_ = nullptr;
  Run* newRoot_ = nullptr;
  std::vector<Item> old_;
  std::vector<Item> new_;
  int* oldTable_ = nullptr;
  int* newTable_ = nullptr;
  // For hashes that occur once in each tree: the index of the new event.
  std::vector<int> newPosition_;
  // While extending: the indexes of the matched old events.
  std::set<int> matchedOld_;
  // The run each matched run is matched with, both ways.
  RunMatches matches_;
};

// Equality tests the differ uses, also for callers that compare runs.
bool RunDiffRunsEqual(const Run* a, const Run* b);
bool RunDiffAttrsEqual(const Run* a, const Run* b);
int RunDiffHash(const Run* run, int leaving);

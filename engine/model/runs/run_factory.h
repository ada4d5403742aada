// The run factory: the one maker of runs, shared by all documents. Run
// storage is recycled through one free list per kind on a pooled heap of its
// own; the factory also owns the structural edits every editing operation
// needs (cloning, splitting, inserting with text merging). Structural edits
// work on the source tree as it is, whatever the navigation mode.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "foundation/memory/named_heap.h"
#include "platform/base/system/winerror.h"

class ICorvelRunFactory {
 public:
  virtual ~ICorvelRunFactory() = default;

  // Creation returns null when the heap has no memory. Attribute lists given
  // are copied; without one the list is empty and bound to the current
  // default character set.
  virtual Run* CreateText(int charSet) = 0;
  virtual Run* CreateDirective() = 0;
  virtual Run* CreateEmptyTag(int tagId, const AttrList* attrs, const InternalTable* internal, bool addTrailer) = 0;
  virtual Run* CreateVerbatim() = 0;
  virtual Run* CreateContainer(int kind, int tagId, const AttrList* attrs, const InternalTable* internal) = 0;
  virtual Run* CreateElement(int tagId, const AttrList* attrs, const InternalTable* internal) = 0;
  virtual Run* CreateObjectElement(int tagId, const AttrList* attrs, const InternalTable* internal) = 0;

  // S_OK with the clone in out, E_INVALIDARG without out, E_FAIL (out null)
  // when the clone cannot be made whole.
  virtual HRESULT Clone(Run* run, Run** out, BOOL deep) = 0;
  // Appends a deep clone of every child of source to target; on failure the
  // clones this call made are freed again.
  virtual HRESULT CloneChildren(Run* source, Run* target) = 0;
  // Frees the run with everything beneath it (nested trees included).
  virtual HRESULT Free(Run* run) = 0;
  virtual HRESULT FreeChildren(Run* container) = 0;
  // Gives the storage of every free run back to the heap.
  virtual HRESULT ReleaseAll() = 0;

  virtual Run* SplitText(Run* text, int offset) = 0;
  virtual Run* Split(Run* container, Run* keep, Run* first, BOOL force) = 0;
  virtual Run* SplitAtPos(RunPos& pos, BOOL force, RunRange* range) = 0;
  // 0 inserted, 1 merged into the text run at the position (the run is then
  // freed), E_FAIL (the run is still the caller's).
  virtual HRESULT InsertRunAtPos(RunPos& pos, Run* run, int charSet) = 0;
};

class RunFactory final : public ICorvelRunFactory {
 public:
  explicit RunFactory(DWORD blockSize);
  ~RunFactory() override;
  RunFactory(const RunFactory&) = delete;
  RunFactory& operator=(const RunFactory&) = delete;

  Run* CreateText(int charSet) override;
  Run* CreateDirective() override;
  Run* CreateEmptyTag(int tagId, const AttrList* attrs, const InternalTable* internal, bool addTrailer) override;
  Run* CreateVerbatim() override;
  Run* CreateContainer(int kind, int tagId, const AttrList* attrs, const InternalTable* internal) override;
  Run* CreateElement(int tagId, const AttrList* attrs, const InternalTable* internal) override;
  Run* CreateObjectElement(int tagId, const AttrList* attrs, const InternalTable* internal) override;
  HRESULT Clone(Run* run, Run** out, BOOL deep) override;
  HRESULT CloneChildren(Run* source, Run* target) override;
  HRESULT Free(Run* run) override;
  HRESULT FreeChildren(Run* container) override;
  HRESULT ReleaseAll() override;
  Run* SplitText(Run* text, int offset) override;
  Run* Split(Run* container, Run* keep, Run* first, BOOL force) override;
  Run* SplitAtPos(RunPos& pos, BOOL force, RunRange* range) override;
  HRESULT InsertRunAtPos(RunPos& pos, Run* run, int charSet) override;

  // Takes a QV:TOGGLEVISIBILITY run out of its group; a group left without
  // members is unlinked from the view's list and deleted.
  HRESULT ReleaseToggleVisibility(Run* run);

  // How many QV:TOGGLEVISIBILITY runs were ever made: a page that made none
  // while it was read holds none, and needs no look for visibility groups.
  unsigned long long ToggleMarkersMade() const { return toggleMarkersMade_; }

  const NamedHeap& Heap() const { return heap_; }
  int FreeCount(int kind) const;

  // A text run holding this many characters takes no more by merging.
  static constexpr int kMergeLimit = 2048;

 private:
  Run* Take(int kind);
  Run* Make(int kind, int tag, const AttrList* attrs, const InternalTable* internal);
  Run* CloneOne(Run* source, bool deep);
  void FreeOne(Run* run);
  void PushFree(Run* run, int kind);

  NamedHeap heap_;
  RunList freeLists_[RUN_OBJECT_ELEMENT];
  unsigned long long toggleMarkersMade_ = 0;
};

// Made once by the application at start with block size 65536; null when it
// cannot be made.
RunFactory* RunFactoryCreateInstance(DWORD blockSize);

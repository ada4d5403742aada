// EditRangeRecord: the scope of one document operation's edit: the range it
// edits, opened as an edit of the document and closed by Commit, which
// commits the range change when one was begun.
#pragma once

#include "engine/model/positions/run_pos.h"

class EditDescriptor;

// The document's edit bracket as the record uses it.
class IEditScopeDocument {
 public:
  virtual ~IEditScopeDocument() = default;
  virtual int BeginEdit(const EditDescriptor& descriptor) = 0;
  // 1 while an edit is open and no range change has begun since.
  virtual int GetEditPhase() const = 0;
  virtual int BeginRangeEdit(const RunRange& range) = 0;
  virtual int CommitRangeEdit(const RunRange& range, int first, int second) = 0;
  virtual int EndEdit() = 0;
};

struct EditRangeRecord {
  RunRange range;
  void* owner = nullptr;
  IEditScopeDocument* document = nullptr;
  bool open = false;
  bool rangeSaved = false;  // the range change over range was already begun

  void Init(void* recordOwner, IEditScopeDocument* doc);
  // Opens the document's edit; the record is open when that succeeds.
  int Open(const EditDescriptor& descriptor);
  // Commits the given range (the record's own without one) and ends the
  // edit; 0 when the record is not open, else EndEdit's result.
  int Commit(const RunRange* committed);
};

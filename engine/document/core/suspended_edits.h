// SuspendedEdits: the edits open on a document closed for the life of the
// scope and reopened after it. A save a script starts runs inside the
// script's recorded edit, and the page's links move with it only when no
// edit is open.
#pragma once

#include "engine/document/core/corvel_doc.h"

class SuspendedEdits {
 public:
  explicit SuspendedEdits(CorvelDoc* document)
      : document_(document),
        checkpoint_(document && document->GetEditStatus() == 2 ? document->SuspendEdits() : nullptr) {}
  ~SuspendedEdits() {
    if (checkpoint_) document_->ResumeEdits(checkpoint_);
  }
  SuspendedEdits(const SuspendedEdits&) = delete;
  SuspendedEdits& operator=(const SuspendedEdits&) = delete;

 private:
  CorvelDoc* document_;
  EditCheckpoint* checkpoint_;
};

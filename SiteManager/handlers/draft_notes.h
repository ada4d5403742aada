// The design-note work shared by the page-state effects: stamping the
// submitter, dropping a draft's workflow notes, taking down the page's
// temporary review copies, and a restore point that gives a page's notes
// file back whole when an effect fails part way.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

class FileStateManager;

void StampSubmitter(FileStateManager& manager);
void RemoveDraftNotes(const CString& address);
// The temporary copies named by "czEmailReviewURL" and
// "czBrowserPreviewURL" are deleted from the server and the local folder,
// and the notes dropped.
void RemoveReviewCopies(const CString& address);

class DesignNoteRestorePoint {
 public:
  explicit DesignNoteRestorePoint(const CString& address);
  // Without Commit the notes file gets its former text back.
  ~DesignNoteRestorePoint();
  DesignNoteRestorePoint(const DesignNoteRestorePoint&) = delete;
  DesignNoteRestorePoint& operator=(const DesignNoteRestorePoint&) = delete;

  void Commit() { saved_ = false; }

 private:
  CString address_;
  CString notePath_;
  bool saved_ = false;
  std::string text_;
};

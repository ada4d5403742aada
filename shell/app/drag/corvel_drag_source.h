// The program's own drag source: while one exists it is the current one,
// so that a drop can tell a drag that started inside the program (and in
// which page) from one that came from elsewhere.
#pragma once

#include "platform/afx/ole_data_object.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/base/strings/cstring.h"

class CorvelDragSource : public COleDataSource {
 public:
  CorvelDragSource();
  ~CorvelDragSource() override;
  CorvelDragSource(const CorvelDragSource&) = delete;
  CorvelDragSource& operator=(const CorvelDragSource&) = delete;

  // The path of the page the drag comes from; empty for a page never saved.
  CString sourcePath;
  // Set by a source whose data no view of the program may take.
  bool refuseDrop = false;
  // A file dragged from the site's file views: its address, the root
  // address of its site, the drag kind that says so (8), and what the file
  // is to a page it is dropped on.
  CString fileURL;
  CString siteRootURL;
  int kind = 0;
  bool templateFile = false;
  bool libraryItemFile = false;
};

// Null while no drag of the program's is under way.
CorvelDragSource* GetCurrentDragSource();

// Content dragged in from another page: the notice that it came over (the
// source page's links keep pointing where they did), or, for a page never
// saved, that its relative links cannot be kept.
void ShowCrossDocumentDropMessage(const CString& sourcePath);

// The dragged text: the program's markup format "TlHt", else the system's
// text; false when neither is there.
bool ReadDraggedText(const COleDataObject& data, CString& text);

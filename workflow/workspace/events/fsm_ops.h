// The workspace's operations that only forward to another part of the
// program, and the map from workspace events to the page-state machine's.
#pragma once

#include "SiteManager/states/file_state_manager.h"
#include "platform/base/strings/cstring.h"
#include "workflow/dialogs/fsm_op.h"

// The event on the window showing exactly the address (else a temporary
// page-state machine), with data attached for its duration.
class ProcessEventURLOp final : public FSMOp {
 public:
  ProcessEventURLOp(int event, const CString& url, FileStateManager::OpArgs* data)
      : event(event), url(url), data(data) {}
  void Run() override;

  int event;
  CString url;
  FileStateManager::OpArgs* data;
};

class ProcessEventOp final : public FSMOp {
 public:
  ProcessEventOp(FileStateManager* manager, int event) : manager(manager), event(event) {}
  void Run() override;

  FileStateManager* manager;
  int event;
};

// The new-page dialog; not confirmed is a cancel.
class NewDialogOp final : public FSMOp {
 public:
  NewDialogOp(CString* newURL, bool openPage) : newURL(newURL), openPage(openPage) {}
  void Run() override;

  CString* newURL;
  bool openPage;
};

// A temporary copy of the page for review; result is its address.
class EmailReviewOp final : public FSMOp {
 public:
  explicit EmailReviewOp(const CString& url) : url(url) {}
  void Run() override;

  CString url;
  CString result;
};

class BrowserPreviewOp final : public FSMOp {
 public:
  explicit BrowserPreviewOp(const CString& url) : url(url) {}
  void Run() override;

  CString url;
  CString result;
};

// A new draft made from the page under another name: the wanted address
// behind newName, or, when it is empty, a free name beside the page with
// the page's extension; newName then holds the new draft's address.
class PublishAsMakeNewFileOp final : public FSMOp {
 public:
  PublishAsMakeNewFileOp(const CString& url, CString* newName) : url(url), newName(newName) {}
  void Run() override;

  CString url;
  CString* newName;
};

// What the steps and operations of one site command share for the whole
// program: the nested-get flag, the server items handled by the command,
// the dependent files of the page being transferred (with the check-out
// marks listeners give them), the group notices and the skipped-files
// report. User-interface thread only.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// Set while an operation gets a file on behalf of another one.
bool IsNestedGet();
void SetNestedGet(bool nested);

// Server paths handled by the running command; the commands empty it when
// they start.
bool IsItemHandled(const CString& serverPath);
void AddHandledItem(const CString& serverPath);
// Clears the fetched files too.
void ClearHandledItems();
// Server files whose copy a get of the running command brought to the
// local disk; a cut removes only these from the server.
bool IsItemFetched(const CString& serverPath);
void AddFetchedItem(const CString& serverPath);

// The dependent addresses of the page being transferred, filled by the
// listeners of event 64, and beside them whether each is to be checked out.
std::vector<CString>& PageDependentFiles();
std::vector<int>& PageDependentCheckOutFlags();

// Events 68 (begin) and 69 (end).
void NotifyTransferGroup(bool begin, bool end);
// Event 65 with the skipped files, when there are any.
void ReportSkippedFiles();
// The end of a site command: the listeners hear once of the files it
// skipped, and the next command starts with none.
void NotifySiteFilesChanged();

// Sets the transfer running flag and puts back what it was.
class TransferRunningScope {
 public:
  TransferRunningScope();
  ~TransferRunningScope();
  TransferRunningScope(const TransferRunningScope&) = delete;
  TransferRunningScope& operator=(const TransferRunningScope&) = delete;

 private:
  bool former_;
};

/*
 * Holds the state that the steps of a site command share and sends the group and skipped-files
 * events through short-lived managers. The lists are statics inside functions, made at first use
 * and kept until someone clears them. ClearHandledItems empties the handled and fetched items
 * together, NotifySiteFilesChanged the skipped files; the two page lists are only handed out by
 * reference.
 */
#include "SiteFTP/transfer/steps/transfer_state.h"

#include <algorithm>

#include "SiteFTP/transfer/events/transfer_manager.h"
#include "SiteFTP/transfer/glue/new_page_files.h"

namespace {

bool nestedGet = false;

std::vector<CString>& HandledItems() {
  static std::vector<CString> items;
  return items;
}

std::vector<CString>& FetchedItems() {
  static std::vector<CString> items;
  return items;
}

// Compares whole paths exactly, so callers must spell a path the same way when adding and asking.
bool Holds(const std::vector<CString>& items, const CString& serverPath) {
  return std::find(items.begin(), items.end(), serverPath) != items.end();
}

}  // namespace

bool IsNestedGet() { return nestedGet; }
void SetNestedGet(bool nested) { nestedGet = nested; }

bool IsItemHandled(const CString& serverPath) { return Holds(HandledItems(), serverPath); }

void AddHandledItem(const CString& serverPath) {
  if (!IsItemHandled(serverPath)) HandledItems().push_back(serverPath);
}

void ClearHandledItems() {
  HandledItems().clear();
  FetchedItems().clear();
}

bool IsItemFetched(const CString& serverPath) { return Holds(FetchedItems(), serverPath); }

void AddFetchedItem(const CString& serverPath) {
  if (!IsItemFetched(serverPath)) FetchedItems().push_back(serverPath);
}

std::vector<CString>& PageDependentFiles() {
  static std::vector<CString> files;
  return files;
}

std::vector<int>& PageDependentCheckOutFlags() {
  static std::vector<int> flags;
  return flags;
}

void NotifyTransferGroup(bool begin, bool end) {
  TransferManager manager(nullptr);
  if (begin) manager.Notify(kTransferGroupBegins);
  if (end) manager.Notify(kTransferGroupEnds);
}

void ReportSkippedFiles() {
  if (SkippedFiles().empty()) return;
  TransferManager manager(nullptr);
  // The manager points to the live list instead of a copy, which is why NotifySiteFilesChanged
  // clears it only after the report.
  manager.skippedFiles = &SkippedFiles();
  manager.Notify(kTransferSkippedFiles);
}

void NotifySiteFilesChanged() {
  ReportSkippedFiles();
  SkippedFiles().clear();
}

// The old value is saved before the flag is set, so the end of an inner scope leaves it true for
// the outer one.
TransferRunningScope::TransferRunningScope() : former_(IsTransferRunning()) { SetTransferRunning(true); }
TransferRunningScope::~TransferRunningScope() { SetTransferRunning(former_); }

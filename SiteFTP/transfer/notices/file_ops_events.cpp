/*
 * Turns each kind of file operation into an event built on the sender's stack, filled from the
 * arguments and broadcast with its operation number. All the senders go through Announce, which
 * clears the one file-wide flag first, so a flag found set afterwards was set during or after that
 * send. The event dies when the sender returns, so a listener must copy whatever it wants to keep.
 */
#include "SiteFTP/transfer/notices/file_ops_events.h"

namespace {

// Kept until the next sender clears it.
bool cancelled = false;

// The texts arrive as B then A but are stored as second and first, so exchanging them at a call
// still compiles and silently swaps them.
void FillCreation(CreateFileOpsEvent& event, const CString& path, const CString& textB, const CString& textA,
                  int number, int itemKind, CSiteInfo* site) {
  event.paths = {path};
  event.firstText = textA;
  event.secondText = textB;
  event.number = number;
  event.itemKind = itemKind;
  event.site = site;
}

}  // namespace

IMPLEMENT_DYNAMIC(FileOpsEvent, CObject)
IMPLEMENT_DYNAMIC(CreateFileOpsEvent, FileOpsEvent)
IMPLEMENT_DYNAMIC(FileSaveAsOpsEvent, FileOpsEvent)
IMPLEMENT_DYNAMIC(FileCopyOfOpsEvent, FileOpsEvent)
IMPLEMENT_DYNAMIC(FileOpsManager, CObject)

FileOpsBroadcaster& FileOpsManager::Listeners() {
  // Built on the first call, so a listener registered during static initialisation still finds a
  // constructed list.
  static FileOpsBroadcaster listeners;
  return listeners;
}

bool FileOpsManager::IsCancelled() { return cancelled; }

void FileOpsManager::SetCancelled(bool value) { cancelled = value; }

void FileOpsManager::Announce(FileOpsEvent& event, int operation) {
  // This has to come before the broadcast: clearing afterwards would wipe the veto the caller is
  // about to read.
  cancelled = false;
  Listeners().Broadcast(&event, &operation);
}

void FileOpsManager::NotifyCreating(const CString& path, const CString& textB, const CString& textA, int number,
                                    int itemKind, CSiteInfo* site) {
  CreateFileOpsEvent event;
  FillCreation(event, path, textB, textA, number, itemKind, site);
  Announce(event, kFileOpCreating);
}

void FileOpsManager::NotifyCreated(const CString& path, const CString& textB, const CString& textA, int number,
                                   int itemKind, CSiteInfo* site) {
  CreateFileOpsEvent event;
  FillCreation(event, path, textB, textA, number, itemKind, site);
  Announce(event, kFileOpCreated);
}

void FileOpsManager::NotifySaved(const CString& path, int itemKind, CSiteInfo* site) {
  FileOpsEvent event;
  event.paths = {path};
  event.itemKind = itemKind;
  event.site = site;
  Announce(event, kFileOpSaved);
}

void FileOpsManager::NotifySavedAs(const CString& oldPath, const CString& newPath, int itemKind, CSiteInfo* site) {
  FileSaveAsOpsEvent event;
  event.oldPath = oldPath;
  event.newPath = newPath;
  event.itemKind = itemKind;
  event.site = site;
  Announce(event, kFileOpSavedAs);
}

void FileOpsManager::NotifyCopied(const CString& firstPath, const CString& secondPath, int itemKind, CSiteInfo* site) {
  FileCopyOfOpsEvent event;
  event.firstPath = firstPath;
  event.secondPath = secondPath;
  event.itemKind = itemKind;
  event.site = site;
  Announce(event, kFileOpCopied);
}

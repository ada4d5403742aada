// Announcements of file creation, save, save-as and copy, made
// synchronously to whoever listens on the program's one notification list.
// A listener may veto the creation of a document by setting the cancelled
// flag, which the announcing code reads after NotifyCreating; the code-behind
// page support sets it too when the user cancels the saving of such a page.
#pragma once

#include <vector>

#include "foundation/support/listener.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;

// What an announcement concerns.
enum FileOpsItemKind : int {
  kFileOpsLocalFile = 0,
  kFileOpsServerFile = 1,
  kFileOpsDocument = 3,
};

enum FileOperation : int {
  kFileOpCreating = 4,  // a document is about to be made; may be vetoed
  kFileOpCreated = 5,
  kFileOpSaved = 6,
  kFileOpSavedAs = 7,
  kFileOpCopied = 12,
};

class FileOpsEvent : public CObject {
  DECLARE_DYNAMIC(FileOpsEvent)

 public:
  // The second of the two texts that an event with two carries; empty for
  // the others.
  virtual CString GetSecondText() const { return CString(); }

  std::vector<CString> paths;
  CSiteInfo* site = nullptr;
  int itemKind = kFileOpsLocalFile;
};

class CreateFileOpsEvent : public FileOpsEvent {
  DECLARE_DYNAMIC(CreateFileOpsEvent)

 public:
  CString GetSecondText() const override { return secondText; }

  CString firstText;
  CString secondText;
  int number = 0;
};

class FileSaveAsOpsEvent : public FileOpsEvent {
  DECLARE_DYNAMIC(FileSaveAsOpsEvent)

 public:
  CString oldPath;
  CString newPath;
};

class FileCopyOfOpsEvent : public FileOpsEvent {
  DECLARE_DYNAMIC(FileCopyOfOpsEvent)

 public:
  CString firstPath;
  CString secondPath;
};

// Listeners get the event and the operation number; the first non-zero
// answer ends the broadcast.
using FileOpsBroadcaster = Broadcaster<FileOpsEvent*, const int*>;
using FileOpsListener = Listener<FileOpsEvent*, const int*>;

// Each sender clears the cancelled flag, then announces.
class FileOpsManager : public CObject {
  DECLARE_DYNAMIC(FileOpsManager)

 public:
  void NotifyCreating(const CString& path, const CString& textB, const CString& textA, int number, int itemKind,
                      CSiteInfo* site);
  void NotifyCreated(const CString& path, const CString& textB, const CString& textA, int number, int itemKind,
                     CSiteInfo* site);
  void NotifySaved(const CString& path, int itemKind, CSiteInfo* site);
  void NotifySavedAs(const CString& oldPath, const CString& newPath, int itemKind, CSiteInfo* site);
  void NotifyCopied(const CString& firstPath, const CString& secondPath, int itemKind, CSiteInfo* site);

  static FileOpsBroadcaster& Listeners();
  static bool IsCancelled();
  static void SetCancelled(bool cancelled);

 private:
  static void Announce(FileOpsEvent& event, int operation);
};

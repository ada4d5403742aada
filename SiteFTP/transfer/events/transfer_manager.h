// The context of one transfer event or one site operation: the texts and
// values that describe the item handled, the site, and the words in which
// listeners answer. Built on the sender's stack, filled, and broadcast to
// every transfer listener, newest first, until one answers non-zero.
// User-interface thread only; broadcasts may nest.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "SiteFTP/transfer/events/transfer_event.h"
#include "foundation/support/listener.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;
class TransferManager;

using TransferBroadcaster = Broadcaster<TransferManager*, const TransferEvent&>;

class TransferManager {
 public:
  // Where each answer lands in answers.
  enum Answer : int {
    kFileGotAnswer = 1,
    kOpenWithChanges = 3,
    kHasDependents = 5,
    kRemoveLocalLock = 6,
    kPutStepAnswer = 7,
    kConnectAllowed = 8,
    kFolderCreationReported = 10,
  };

  explicit TransferManager(CSiteInfo* site) : site(site) {}
  TransferManager(const TransferManager&) = delete;
  TransferManager& operator=(const TransferManager&) = delete;

  void SetText1(const CString& text) { text1 = text; }
  void SetText2(const CString& text) { text2 = text; }
  void SetText3(const CString& text) { text3 = text; }
  void SetText4(const CString& text) { text4 = text; }
  void SetText5(const CString& text) { text5 = text; }
  void SetText6(const CString& text) { text6 = text; }
  void SetText7(const CString& text) { text7 = text; }
  void SetText8(const CString& text) { text8 = text; }
  void SetText9(const CString& text) { text9 = text; }
  void SetText10(const CString& text) { text10 = text; }

  // Broadcasts the event with this manager: the first non-zero answer.
  int Notify(TransferEvent event);
  // Event 40 carrying 1 (the user cancelled) or 0.
  int NotifyCancelValue(int value);

  int& openWithChanges() { return answers[kOpenWithChanges]; }
  int& hasDependents() { return answers[kHasDependents]; }
  int& connectAllowed() { return answers[kConnectAllowed]; }
  int& folderCreationReported() { return answers[kFolderCreationReported]; }

  CString text1;     // file name
  CString text2;     // local path of the item
  CString text3;     // path of an item created (49, 50)
  CString text4;     // server path of the item
  CString text5;     // working folder on the server (62, 63)
  CString text6;     // lock owner's check-out name (1, 2, 9)
  CString text7;     // lock owner's e-mail address
  CString text8;     // local folder
  CString text9;     // remote folder
  CString text10;    // status text (42)
  CString dateText;  // modified-date text of a file (12, 13)
  // The skipped files (65).
  const std::vector<CString>* skippedFiles = nullptr;
  // What the sender fills: the got file's server time (27, 31) and the
  // file's size (26, 28), both whole; the rest as the sender says.
  int64_t serverTime = 0;
  int64_t fileSize = 0;
  std::array<int, 4> data{};
  // Zero until a listener (or, for the first three, the sender) writes.
  std::array<int, 11> answers{};
  // What a listener attaches goes with the manager.
  std::unique_ptr<CObject> attachment;
  int cancelValue = 0;
  CSiteInfo* site;
};

// The program's one broadcaster of transfer events.
TransferBroadcaster& GetTransferBroadcaster();
int BroadcastTransferEvent(TransferManager* manager, TransferEvent event);

// The program-wide mark of a running transfer; while set, a lost
// connection is not dropped.
bool IsTransferRunning();
void SetTransferRunning(bool running);

// Announces (event 57) and performs the loss of an FTP site's connection,
// when the FTP agent holds one and no transfer runs.
void DropNetworkConnection(CSiteInfo* site);

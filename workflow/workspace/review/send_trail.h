// What one send for review has put on the server so far, so that a send
// that fails part way takes all of it away again: the messages it stored
// (metadata and notices) and the metadata it rewrote, with their former
// text.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/messaging/draft_metadata_message.h"

class QVMessage;
class QVMessageManager;
class QVMessagingIO;

class SendTrail {
 public:
  // The message as just stored (its folder and id are its file's).
  void Stored(const QVMessage& message) { stored_.emplace_back(message.GetFolder(), message.GetId()); }
  void Rewrote(const QVMessageQLWIPMetaData& former) { rewritten_.push_back(former); }
  bool Empty() const { return stored_.empty() && rewritten_.empty(); }
  // Deletes what was stored, the newest first, and writes the former text
  // of what was rewritten back; the trail is empty afterwards. False when
  // any of it stayed.
  bool TakeBack(QVMessageManager& manager, QVMessagingIO& io);

 private:
  std::vector<std::pair<CString, CString>> stored_;
  std::vector<QVMessageQLWIPMetaData> rewritten_;
};

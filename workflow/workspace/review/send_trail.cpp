/*
 * Undoes a partly made send, trying each entry even after one has failed, because the server call
 * stands to the left of && and so still runs when whole is already false.
 */
#include "workflow/workspace/review/send_trail.h"

#include "workflow/messaging/message_manager.h"
#include "workflow/messaging/messaging_io.h"

bool SendTrail::TakeBack(QVMessageManager& manager, QVMessagingIO& io) {
  bool whole = true;
  for (auto message = stored_.rbegin(); message != stored_.rend(); ++message)
    whole = manager.Delete(message->first, message->second, io) == kMessageDone && whole;
  // Walked backwards so that metadata rewritten twice ends with its oldest text.
  for (auto former = rewritten_.rbegin(); former != rewritten_.rend(); ++former)
    whole = manager.WriteMessage(*former, former->GetFolder(), io) == kMessageDone && whole;
  stored_.clear();
  rewritten_.clear();
  return whole;
}

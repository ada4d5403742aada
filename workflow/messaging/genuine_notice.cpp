/*
 * Compares ids without regard to letter case; an empty owner id makes no notice genuine, not even
 * one with an empty recipient.
 */
#include "workflow/messaging/genuine_notice.h"

bool IsGenuineNotice(const QVMessageQLNotifyWIP& notice, const QVMessageQLWIPMetaData& metaData,
                     const CString& ownerId) {
  return !ownerId.IsEmpty() && notice.recipient.CompareNoCase(ownerId) == 0 &&
         notice.sender.CompareNoCase(metaData.GetLastSender()) == 0;
}

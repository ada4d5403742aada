/*
 * Cross-links the records of one send: fileList is only read and associatedList only appended to,
 * so visiting order cannot change the result.
 */
#include "workflow/workspace/review/send_records.h"

namespace {

constexpr char16_t kNotInDraftArea[] = u"n/a";

}  // namespace

void AssociateSendRecords(std::vector<DraftVersion>& records) {
  if (records.size() < 2) return;
  for (DraftVersion& record : records) {
    for (const DraftVersion& other : records) {
      if (&other == &record) continue;
      DraftFileEntry primary;
      QVMessageQLWIPMetaData::FindPrimaryFile(other, primary);
      // Only the local copy changes; the other record keeps its own location.
      primary.filenameWip = kNotInDraftArea;
      record.associatedList.push_back(primary);
    }
  }
}

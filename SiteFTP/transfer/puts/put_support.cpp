/*
 * Small helpers for the put operations; the name warning keeps its memory in the command's handled
 * items, next to the local paths stored there.
 */
#include "SiteFTP/transfer/puts/put_support.h"

#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "SiteFTP/transfer/steps/step_messages.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "platform/fs/file.h"
#include "platform/fs/file_status.h"

namespace {

constexpr int kNameWarningTitleText = 7087;
constexpr int kNameWarningText = 7086;
// The leading control character cannot occur in a Windows file name, so a mark never equals a
// handled path.
constexpr char16_t kWarnedMark[] = u"\x01warned:";

}  // namespace

void DeletePartialUpload(CTransferAgent& agent, const CString& serverPath, CSiteInfo* site) {
  // The result is dropped, as there may be no twin to delete.
  agent.DeleteFile(serverPath + kServerPartSuffix, site);
}

bool HasCharacterBeyondAscii(const CString& name) {
  // Compares UTF-16 units: "~" is 126 and passes, "é" is 233 and does not.
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] > 127) return true;
  return false;
}

void WarnOfNameBeyondAscii(const CString& name) {
  if (!HasCharacterBeyondAscii(name)) return;
  // The command's handled items keep the mark, so a name is warned of once.
  const CString mark = CString(kWarnedMark) + name;
  if (IsItemHandled(mark)) return;
  AddHandledItem(mark);
  ShowNameWarning(NumberedText(kNameWarningTitleText), FormatNumberedText(kNameWarningText, name));
}

bool LocalFileSize(const CString& path, int64_t& size) {
  CFileStatus status;
  // On failure size keeps the caller's value.
  if (!CFile::GetStatus(path, status)) return false;
  size = static_cast<int64_t>(status.m_size);
  return true;
}

/*
 * Looks up and fills numbered texts, shows stop-sign messages and brackets a step's status
 * operation between a begin and an end. StopMessageCancelled goes through ShowStopMessage, so the
 * check for quiet runs sits in one place.
 */
#include "SiteFTP/transfer/steps/step_messages.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

CString NumberedText(int id) { return CString(LookupNumberedString(id)); }

CString FormatNumberedText(int id, const CString& argument) {
  CString text;
  return FormatNumberedString(text, id, argument.GetString());
}

CString TransferFailedText(const CTransferAgent& agent, const CString& fileName, const CString& detail) {
  CString text;
  return FormatNumberedString(text, transfer_texts::kTransferFailed, agent.GetDescription().GetString(),
                              fileName.GetString(), detail.GetString());
}

int ShowStopMessage(const CString& text, bool withCancel) {
  if (!MayShowMessages()) return IDOK;
  const int answer = AfxMessageBox(text, (withCancel ? MB_OKCANCEL : MB_OK) | MB_ICONSTOP);
  // Every answer but IDCANCEL becomes IDOK, so callers need to test for just one value.
  return answer == IDCANCEL ? IDCANCEL : IDOK;
}

bool StopMessageCancelled(const CString& text) { return ShowStopMessage(text, true) == IDCANCEL; }

// The preference is multiplied by 1000: 30 gives 30000, while -1 means no self-dismissal.
int AutoDismissMs(bool applies) {
  const CSites& sites = CSites::Get();
  if (!applies || !sites.m_AutoDismissDialogs) return -1;
  return sites.m_AutoDismissTime * 1000;
}

StatusOperation::StatusOperation() : dialog_(GetSiteStatusDialog()) { dialog_.BeginOperation(kStatusDelaySeconds); }

void StatusOperation::End() {
  // The destructor calls End again after an early End; the flag keeps EndOperation from running
  // twice.
  if (!open_) return;
  open_ = false;
  dialog_.EndOperation();
}

#include "server/connect/host_key_prompt.h"

#include "SiteFTP/definitions/ssh_key_change_dialog.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "server/connect/connection_error_dialog.h"

bool AskAboutHostKey(const HostKeyQuestion& question) {
  if (!question.changed) return SSHKeyChangeDialog::Ask(question);
  CString message, details;
  // A site not yet stored under its name is known by its server.
  FormatLocalizedString(message, u"connectionError/sshKeyChangedFriendly",
                        question.siteName.IsEmpty() ? question.host : question.siteName);
  FormatLocalizedString(details, u"connectionError/sshKeyChangedAdvanced", question.fingerprint);
  CZConnectionErrorDialog dialog(CWnd::FromHandle(NeighbourActiveEditorWindow()), message, details,
                                 CZConnectionErrorDialog::kQuestionKind);
  // The dialog disables the program's other windows, so nothing else uses
  // the connection that waits for the answer.
  return dialog.DoModal() == IDOK;
}

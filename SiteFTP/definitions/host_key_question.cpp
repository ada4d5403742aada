/*
 * Passes the question to the asker set for the whole program, or to the key dialog while none is
 * set.
 */
#include "SiteFTP/definitions/host_key_question.h"

#include "SiteFTP/definitions/ssh_key_change_dialog.h"

namespace {

HostKeyAsker hostKeyAsker = nullptr;

}  // namespace

void SetHostKeyAsker(HostKeyAsker asker) { hostKeyAsker = asker; }

bool AskToTrustHostKey(const HostKeyQuestion& question) {
  return hostKeyAsker ? hostKeyAsker(question) : SSHKeyChangeDialog::Ask(question);
}

#include "SiteFTP/definitions/host_key_question.h"

namespace {

HostKeyAsker hostKeyAsker = nullptr;

}  // namespace

void SetHostKeyAsker(HostKeyAsker asker) { hostKeyAsker = asker; }

bool AskToTrustHostKey(const HostKeyQuestion& question) { return hostKeyAsker && hostKeyAsker(question); }

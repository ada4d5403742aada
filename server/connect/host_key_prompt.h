// The program's answer to an SSH server's key question. A key other than
// the trusted one is a connection problem: the connection-error dialog asks
// whether to connect anyway, with the new key in its details. A key never
// seen before is asked with the key dialog's own form for new keys.
#pragma once

#include "SiteFTP/definitions/host_key_question.h"

bool AskAboutHostKey(const HostKeyQuestion& question);

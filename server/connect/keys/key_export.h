// Writing a site key out of the wizard's working site: the protected key
// built under the export password, saved where the user chooses or mailed
// as an attachment.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CWnd;
struct KeyExportChoices;

// The key text: the site's connection encrypted under the password, the
// login and password left out when omitLogin.
CString BuildProtectedKey(CSiteInfo& site, const KeyExportChoices& choices);
// The save dialog for a key (proposing its name with or without the role);
// the chosen path, or empty.
CString AskKeyFileName(const CSiteInfo& site, bool withRole, CWnd* owner);
// Asks for the file and writes the key; false when cancelled or the file
// could not be written (reported).
bool SaveConnectionKey(CSiteInfo& site, const KeyExportChoices& choices, CWnd* owner);
// Writes the key into the site's local folder and mails it; false
// (reported) when no mail program could take it. A key the mail program
// took stays until the program ends, one it did not goes at once.
bool MailConnectionKey(CSiteInfo& site, const KeyExportChoices& choices);
// The message that no mail program took a key: the text of key (with the
// program's title), then the advice of adviceKey.
void ShowKeyMailFailure(const char16_t* key, const char16_t* adviceKey);

// Review mails and browser previews leave the program here. A mail goes as
// one "mailto:" address to the desktop's mail launcher ("xdg-email"); an
// address goes to the browser list's primary browser, else to the program
// the classes root registers for its file extension, else to the
// desktop's opener. Only http, https and mailto addresses, and file
// addresses of existing documents, ever leave, and every program is started
// with an argument list of its own, never through a shell, so an address
// cannot become a command.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/reg/registry.h"

namespace handoff {

// True when the mail launcher accepted the mail; to may be empty.
bool SendMailMessage(const CString& to, const CString& subject, const CString& body);
// True when a browser, a registered program or the opener took the address.
bool OpenURLInExternalBrowser(const CString& address);

// The addresses that may leave the program at all.
bool IsHandOutAddress(const CString& address);

// The default value of a key as text; false, with empty text, when the key
// cannot be opened or read.
bool ReadRegistryText(HKEY root, const CString& keyPath, CString& text);
// The registered open command of the address's short extension; never for
// a "mailto:" address.
bool GetOpenCommandForURL(const CString& address, CString& program, CString& arguments);
// False for an unknown extension, a DDE-driven class, or a program that
// does not exist.
bool GetRegisteredOpenCommand(const CString& extension, CString& program, CString& arguments);
// command becomes the program (quoted or up to the first blank), arguments
// what follows it; false for an empty command or an unclosed quote.
bool SplitCommandLine(CString& command, CString& arguments);

}  // namespace handoff

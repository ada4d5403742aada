// How the protocol and server details pages turn what was typed into the
// site's remote access: the server text for FTP, SFTP and WebDAV, the
// login, and the remote root folder.
#pragma once

#include "platform/base/strings/cstring.h"

class CRemoteAccess;

// The FTP or SFTP server "host" or "host:port"; the error key for an empty
// host, else null.
const char16_t* ApplyFtpServer(const CString& server, CRemoteAccess& access);
// A WebDAV server address: http or https with more than the scheme; its
// path becomes the remote root folder. The error key, else null.
const char16_t* ApplyWebDAVServer(const CString& server, CRemoteAccess& access);
// An empty login is the anonymous one.
CString LoginOrAnonymous(const CString& login);
// The folder with "/" in front and at the end.
CString RemoteFolderFromText(const CString& text);

// Server keys: a ".stc" file that names only a publishing server, which
// supplies the sites once the editor connects to it. The address is the
// one thing read from such a file, and nothing connects to it before the
// user saw it and agreed.
#pragma once

#include "platform/base/strings/cstring.h"

// The key's text for the server's service address.
CString BuildServerKeyText(const CString& serverAddress);
// False when the text is no server key (holds no "<stcurl>"); else the
// address it names, empty when it names none. Its version is not read.
bool ReadServerKeyAddress(const CString& text, CString& serverAddress);

// Opens a server key: true when the file was handled (also when it cannot
// be read), false when it is no server key. The address is shown and asked
// about, with a warning for an unencrypted one, before a new-connection
// wizard is closed and the server is connected.
bool OpenServerKey(const CString& path);

// What opening a server key asks of the publishing-server connection.
struct ServerKeyNeighbours {
  // Connects to the server at the service address, adds it to the list and
  // imports its sites.
  void (*connectToServer)(const CString& serviceAddress) = nullptr;
};

ServerKeyNeighbours& GetServerKeyNeighbours();

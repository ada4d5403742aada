// A page of a site read through its web address: one GET over http or
// https, answering the web server's login request with the site's login or
// one the user gives.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// The status, with the reply's text in response. Certificates are
// verified; 20 s to connect and at most 20 s of silence. A 401 retries with
// the login the site holds, then with one the installed prompt gives. 404
// for an empty address, while working offline, or when a non-empty
// expected text is missing from the reply; 501 for another scheme; 0 when
// no reply came.
int HttpGet(CSiteInfo& site, const CString& address, CString& response, const CString& expected);

// Asks the user for the web server's login (the challenge is the reply's
// WWW-Authenticate header); true when a login was taken into the site's
// m_HTTPUser and m_HTTPPassword. repeat is set once a login was taken
// before. Until one is installed nothing is asked.
class HttpCredentialPrompt {
 public:
  virtual ~HttpCredentialPrompt() = default;
  virtual bool Ask(CSiteInfo& site, const CString& address, const CString& challenge, bool repeat) = 0;
};

HttpCredentialPrompt* GetHttpCredentialPrompt();
void SetHttpCredentialPrompt(HttpCredentialPrompt* prompt);

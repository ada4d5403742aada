/*
 * Builds the chain from session to connection to request. The session keeps the agent, proxy
 * choice and time limits; it hands itself to each connection it creates, and the connection hands
 * itself to each request, so a request can reach server, credentials and settings through those
 * pointers. The links are plain pointers that own nothing, which is why the objects must be
 * deleted in the reverse order of creation.
 */
#include "platform/net/internet_session.h"

#include "platform/base/system/last_error.h"
#include "platform/net/http_file.h"
#include "platform/net/internet_exception.h"

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCTSTR pstrProxyName,
                                   LPCTSTR pstrProxyBypass, DWORD /*dwFlags*/)
    : agent_(pstrAgent ? pstrAgent : u""),
      context_(dwContext),
      accessType_(dwAccessType),
      proxyName_(pstrProxyName ? pstrProxyName : u""),
      proxyBypass_(pstrProxyBypass ? pstrProxyBypass : u"") {}

// Stores the value unchecked, 0 included. The last error is written only on refusal, so a success
// leaves an older error number in place.
BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD /*dwFlags*/) {
  switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: connectTimeout_ = dwValue; return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: receiveTimeout_ = dwValue; return TRUE;
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: dataReceiveTimeout_ = dwValue; return TRUE;
    // Kept for the asking: HTTP has nothing that listens.
    case INTERNET_OPTION_LISTEN_TIMEOUT: listenTimeout_ = dwValue; return TRUE;
    default: SetLastError(ERROR_INTERNET_INVALID_OPTION); return FALSE;
  }
}

// An option never set reads back as 0, not as the limit a transfer uses in its place. An unknown
// option leaves dwValue untouched.
BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const {
  switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: dwValue = connectTimeout_; return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: dwValue = receiveTimeout_; return TRUE;
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: dwValue = dataReceiveTimeout_; return TRUE;
    case INTERNET_OPTION_LISTEN_TIMEOUT: dwValue = listenTimeout_; return TRUE;
    default: SetLastError(ERROR_INTERNET_INVALID_OPTION); return FALSE;
  }
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword) {
  // Checked before the allocation, so nothing leaks on the throw. The connection's constructor
  // relies on it: it replaces a null user name or password with an empty string, but not a null
  // server.
  if (!pstrServer || !*pstrServer) AfxThrowInternetException(context_, ERROR_INTERNET_INVALID_URL);
  return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword);
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword)
    : session_(pSession),
      server_(pstrServer),
      port_(nPort),
      user_(pstrUserName ? pstrUserName : u""),
      password_(pstrPassword ? pstrPassword : u"") {}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags) {
  return new CHttpFile(this, pstrVerb, pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}

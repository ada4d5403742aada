// The framework's internet session and HTTP connection: a session holds the
// user agent, the proxy choice and the time limits; a connection names a
// server and port; requests opened on it are CHttpFile objects. Nothing
// touches the network before a request is sent. Failures throw
// CInternetException. The session must outlive its connections, and a
// connection its requests.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/wininet.h"

class CHttpConnection;
class CHttpFile;

class CInternetSession {
 public:
  // PRE_CONFIG_INTERNET_ACCESS takes the proxy settings of the environment
  // (http_proxy, https_proxy, no_proxy).
  explicit CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                            DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = nullptr,
                            LPCTSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
  virtual ~CInternetSession() = default;
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  // The INTERNET_OPTION_*_TIMEOUT options, in milliseconds (0: the
  // default). FALSE with ERROR_INTERNET_INVALID_OPTION for any other.
  BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
  BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

  // The caller deletes the connection. INTERNET_INVALID_PORT_NUMBER is the
  // scheme's default port. The user name and password (none when null)
  // answer the server's authentication requests of every request made on
  // the connection.
  CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                     LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);

  const CString& GetAgent() const { return agent_; }
  DWORD GetAccessType() const { return accessType_; }
  const CString& GetProxyName() const { return proxyName_; }
  const CString& GetProxyBypass() const { return proxyBypass_; }

 private:
  CString agent_;
  DWORD_PTR context_;
  DWORD accessType_;
  CString proxyName_;
  CString proxyBypass_;
  DWORD connectTimeout_ = 0;
  DWORD receiveTimeout_ = 0;
  DWORD dataReceiveTimeout_ = 0;
  DWORD listenTimeout_ = 0;
};

class CHttpConnection {
 public:
  CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName = nullptr,
                  LPCTSTR pstrPassword = nullptr);
  virtual ~CHttpConnection() = default;
  CHttpConnection(const CHttpConnection&) = delete;
  CHttpConnection& operator=(const CHttpConnection&) = delete;

  // The caller deletes the request. The referer and accept types become
  // request headers; a version of "HTTP/1.0" asks for that protocol, any
  // other for HTTP/1.1. INTERNET_FLAG_SECURE asks for https and
  // INTERNET_FLAG_NO_AUTO_REDIRECT leaves redirects to the caller; the cache
  // flags are accepted, as nothing is cached.
  CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr,
                         DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                         DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

  CInternetSession* GetSession() const { return session_; }
  const CString& GetServerName() const { return server_; }
  INTERNET_PORT GetPort() const { return port_; }
  const CString& GetUserName() const { return user_; }
  const CString& GetPassword() const { return password_; }

 private:
  CInternetSession* session_;
  CString server_;
  INTERNET_PORT port_;
  CString user_;
  CString password_;
};

// The battery of FTP checks a new connection runs once its remote root is
// known; without one installed the wizard goes without it.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;
class CWnd;

struct DiagnosticsRequest {
  CString host;
  CString port;
  CString login;
  CString password;
  CString remoteRoot;
  CString firewallHost;
  CString firewallPort;
  CString timeoutSeconds{u"90"};
  bool useFirewall = false;
  bool automatic = false;
  bool alternateRename = false;
  bool ftpOptimization = false;
  bool passive = false;
};

// Result 1 is a problem that blocks the connection; 2 one the user is told
// about before the wizard goes on.
struct DiagnosticsFindings {
  int result = 0;
  bool ftpOptimization = false;
  bool alternateRename = false;
};

class ConnectionDiagnostics {
 public:
  virtual ~ConnectionDiagnostics() = default;
  // Runs the checks and writes their report.
  virtual DiagnosticsFindings Run(const DiagnosticsRequest& request) = 0;
  // The failure of the last run over the wizard; errorFlag 0 tells it as a
  // warning.
  virtual void ShowReport(CWnd* owner, int errorFlag) = 0;
};

// Host and port of an FTP host text: split at its first ":"; no ":" leaves
// the port empty, a ":" in first place the host whole.
void SplitHostAndPort(const CString& hostText, CString& host, CString& port);
// The site's connection and options as the battery takes them.
DiagnosticsRequest DiagnosticsRequestFor(const CSiteInfo& site);
// Runs the battery over the site and keeps its findings there; true when
// its result blocks the connection (it has been shown then).
bool RunSiteDiagnostics(ConnectionDiagnostics& diagnostics, CSiteInfo& site, CWnd* owner);

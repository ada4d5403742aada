// The battery of FTP checks a new connection runs once its remote root is
// known. The battery itself comes later; until it is installed the wizard
// goes without it.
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

// Result 1 is a problem that blocks the connection.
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
  // The report of the last run over the wizard.
  virtual void ShowReport(CWnd* owner) = 0;
};

// Host and port of an FTP host text: split at its first ":"; no ":" leaves
// the port empty, a ":" in first place the host whole.
void SplitHostAndPort(const CString& hostText, CString& host, CString& port);
// The site's connection and options as the battery takes them.
DiagnosticsRequest DiagnosticsRequestFor(const CSiteInfo& site);

/*
 * Copies a site's connection settings into a request, runs the checks and stores two of the
 * findings back in the site.
 */
#include "server/connect/wizard/connection_diagnostics.h"

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/format.h"

void SplitHostAndPort(const CString& hostText, CString& host, CString& port) {
  // "ftp.example.test:2121" has its colon at 16 and gives the host before it and port "2121".
  // Later colons stay in the port text.
  const int colon = hostText.Find(u':');
  host = colon <= 0 ? hostText : hostText.Left(colon);
  port = colon <= 0 ? CString() : hostText.Mid(colon + 1);
}

DiagnosticsRequest DiagnosticsRequestFor(const CSiteInfo& site) {
  const CRemoteAccess& access = site.m_RemoteAccess;
  DiagnosticsRequest request;
  SplitHostAndPort(access.m_Host, request.host, request.port);
  request.login = access.m_User;
  request.password = access.m_Password;
  request.remoteRoot = access.m_RemoteDirectory;
  request.firewallHost = site.m_FirewallHost;
  request.firewallPort = pl::Format(u"%d", site.m_FirewallPort);
  request.useFirewall = access.m_UseFirewall;
  request.automatic = access.m_ProbeSettings;
  request.alternateRename = access.m_AlternateRename;
  request.ftpOptimization = access.m_FTPOptimization;
  request.passive = access.m_PassiveFTP;
  return request;
}

bool RunSiteDiagnostics(ConnectionDiagnostics& diagnostics, CSiteInfo& site, CWnd* owner) {
  const DiagnosticsFindings findings = diagnostics.Run(DiagnosticsRequestFor(site));
  // Stored before the result is looked at, so even a blocking run updates these two options.
  site.m_RemoteAccess.m_FTPOptimization = findings.ftpOptimization;
  site.m_RemoteAccess.m_AlternateRename = findings.alternateRename;
  // Result 1 is shown as an error and 2 as a warning; other values show nothing.
  if (findings.result == 1 || findings.result == 2) diagnostics.ShowReport(owner, findings.result == 1 ? 1 : 0);
  return findings.result == 1;
}

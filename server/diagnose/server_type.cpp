/*
 * Looks for known marks in the messages of the connect and appends the text of one server kind to
 * the report. The map sorts the marks, which makes the order of the search fixed whatever the
 * order of the entries. When no mark is found a text is appended all the same.
 */
#include "server/diagnose/server_type.h"

#include <map>
#include <string>

#include "server/diagnose/diagnose_report.h"

void DetectServerTypeInto(const CString& connectTranscript, CString& report) {
  // Ordered by mark, as the search goes: the first mark found wins.
  const std::map<std::string, CString> kinds = {
      {"Mac OS X Server", CheckerReportText(u"server_mac_os")},
      {"Matrix FTP", CheckerReportText(u"server_matrix")},
      {"Microsoft FTP Service", CheckerReportText(u"server_iis")},
      {"NeverMind", CheckerReportText(u"server_nevermind")},
      {"ProFTPD", CheckerReportText(u"server_proftpd")},
      {"QTCP", CheckerReportText(u"server_ibmas400")},
      {"Rumpus", CheckerReportText(u"server_rumpus")},
      {"Serv-U FTP", CheckerReportText(u"server_servu")},
      {"WFTPD", CheckerReportText(u"server_wftpd")},
      {"WS_FTP", CheckerReportText(u"server_ws_ftp")},
      {"War FTP", CheckerReportText(u"server_war_ftod")},
      {"WarFTP", CheckerReportText(u"server_war_ftod")},
      {"lukemftpd", CheckerReportText(u"server_lukemftpd")},
      {"vsFTPd", CheckerReportText(u"server_vsftp")},
      {"wu-", CheckerReportText(u"server_wu_ftp")},
  };
  // Added before the search, so the result starts on a new line whether or not a mark is found.
  report += u"\r\n";
  for (const auto& [mark, text] : kinds) {
    // A mark counts anywhere in the transcript. Upper case sorts before lower case, so "WS_FTP" is
    // tried before "War FTP".
    if (connectTranscript.Find(AnsiBytesToText(mark)) >= 0) {
      report += text;
      return;
    }
  }
  report += CheckerReportText(u"server_none");
}

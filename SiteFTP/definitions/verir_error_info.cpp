/*
 * Turns a networking exception into a number and a localized text, all within the constructor. A
 * cancel returns early, the two host failures word their text around the site's host name, and
 * other codes are looked up in a table. Whatever still has no text at the end gets the generic
 * one.
 */
#include "SiteFTP/definitions/verir_error_info.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "foundation/strings/string_tables.h"

namespace {

struct CodeMapping {
  int code;
  int number;
  const char16_t* key;
};

// The table is searched from the top and the first match wins, so a second row for the same code
// would have no effect. Different codes may share a number and key: kNetChannelOpen and
// kNetChannelClosed both give 908.
constexpr CodeMapping kMappings[] = {
    {QVVerIR::kNetOutOfMemory, 554, u"site/verir/errors/out of memory"},
    {QVVerIR::kNetTimedOut, 421, u"site/verir/errors/service unavailable"},
    {QVVerIR::kNetLoginFailed, 904, u"site/verir/errors/authentication error"},
    {QVVerIR::kNetProtocolError, 907, u"site/verir/errors/server error"},
    {QVVerIR::kNetUnknownProtocol, 907, u"site/verir/errors/server error"},
    {QVVerIR::kNetChannelOpen, 908, u"site/verir/errors/connect error"},
    {QVVerIR::kNetChannelClosed, 908, u"site/verir/errors/connect error"},
    {QVVerIR::kNetOperationPending, 908, u"site/verir/errors/connect error"},
    {QVVerIR::kNetBadParameters, 553, u"site/verir/errorcode/550"},
    {QVVerIR::kNetResourceExists, 521, u"site/verir/errorcode/550"},
    {QVVerIR::kNetResourceDoesntExist, 550, u"site/verir/errorcode/550"},
    {QVVerIR::kNetAccessDenied, 551, u"sitemanager/errorcode/550"},
    {QVVerIR::kNetOutOfDisk, 552, u"site/verir/errorcode/452"},
    {QVVerIR::kNetLocalIoError, 555, u"site/verir/errors/stream error"},
    {QVVerIR::kNetRemoteIoError, 555, u"site/verir/errors/stream error"},
    {QVVerIR::kNetNotEmpty, 551, u"site/verir/errors/not empty"},
    {QVVerIR::kNetNotDirectory, 551, u"site/verir/errors/not directory"},
    {QVVerIR::kNetNotFile, 551, u"site/verir/errors/not file"},
};

}  // namespace

VerIRErrorInfo::VerIRErrorInfo(const QVVerIR::VerIRException& failure, const CSiteInfo* site) {
  const int code = failure.code();
  // Returning here keeps text empty; falling through would give a cancel the generic text.
  if (code == QVVerIR::kNetCancelled) {
    number = -1;
    g_TransferCancelled = 1;
    return;
  }
  if (code == QVVerIR::kNetUnknownHost || code == QVVerIR::kNetConnectFailed) {
    number = code == QVVerIR::kNetUnknownHost ? 901 : 903;
    // Without a site, text stays empty and the generic text is filled in below, while number keeps
    // 901 or 903.
    if (site) {
      const CString& host = site->m_RemoteAccess.m_Host;
      if (host.IsEmpty()) {
        GetLocalizedString(text, u"site/verir/errors/connect error");
      } else {
        FormatLocalizedString(text,
                              code == QVVerIR::kNetUnknownHost ? u"site/verir/errors/unknown host error"
                                                               : u"site/verir/errors/bad host error",
                              host.GetString());
      }
    }
  } else {
    // A code that is not in the table leaves number at its default 999.
    for (const CodeMapping& mapping : kMappings) {
      if (mapping.code != code) continue;
      number = mapping.number;
      GetLocalizedString(text, mapping.key);
      break;
    }
  }
  if (text.IsEmpty()) GetLocalizedString(text, u"sitemanager/errors/generic error");
}

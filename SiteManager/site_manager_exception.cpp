/*
 * Turns a library failure into the exception that callers of the site manager catch. FromVerIR
 * looks the error number up in MappingOf for the code and, where one is enough, a text key; the
 * host and login failures get a text built from the site's access settings instead. A message
 * given by the caller then replaces that text, and an empty result falls back to the generic one,
 * except after a cancel.
 */
#include "SiteManager/site_manager_exception.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/net/verir/verir_exception.h"

namespace {

using namespace QVVerIR;

// Null without a site or for an access type that has no case here; the login text is then
// formatted with an empty protocol name.
const char16_t* ProtocolKey(const CSiteInfo* site) {
  if (!site) return nullptr;
  switch (site->m_RemoteAccess.m_AccessType) {
    case kAccessFTP: return u"sitesetup/protocol/ftp";
    case kAccessLocalFolder: return u"sitesetup/protocol/lan";
    case kAccessSFTP: return u"sitesetup/protocol/sftp";
    case kAccessWebDAV: return u"sitesetup/protocol/webdav";
    default: return nullptr;
  }
}

// The host texts of errors 3 and 4: none without a site, the connect text
// when the site names no host.
CString HostText(const CSiteInfo* site, const char16_t* hostKey) {
  // Left empty without a site, which makes FromVerIR fall back to the generic text while the code
  // still says 10 or 12.
  CString text;
  if (!site) return text;
  if (site->m_RemoteAccess.m_Host.IsEmpty()) return GetLocalizedString(text, u"sitemanager/errors/connect error");
  return FormatLocalizedString(text, hostKey, site->m_RemoteAccess.m_Host);
}

struct Mapping {
  int code;
  // Null when the text is built from the site, when there is none (a cancel), or when the generic
  // text is to be used.
  const char16_t* key;
};

// Errors 3, 4 and 6 build their text from the site and are handled apart.
Mapping MappingOf(int error) {
  switch (error) {
    case kNetOutOfMemory: return {kSMOutOfMemory, u"sitemanager/errors/out of memory"};
    case kNetCancelled: return {kSMCancelled, nullptr};
    case kNetUnknownHost: return {kSMUnknownHost, nullptr};
    case kNetConnectFailed: return {kSMConnectionFailed, nullptr};
    case kNetTimedOut: return {kSMServerNotResponding, u"sitemanager/errors/service unavailable"};
    case kNetLoginFailed: return {kSMLoginFailed, nullptr};
    case kNetProtocolError:
    case kNetUnknownProtocol: return {kSMServerError, u"sitemanager/errors/server error"};
    case kNetChannelOpen:
    case kNetChannelClosed:
    case kNetOperationPending: return {kSMConnectionError, u"sitemanager/errors/connect error"};
    // These codes share one text: a bad name gives 6, an absent item 3 and a refusal 4, so only
    // the code tells them apart.
    case kNetBadParameters:
    case kNetResourceExists: return {kSMBadName, u"sitemanager/errorcode/550"};
    case kNetResourceDoesntExist: return {kSMNotFound, u"sitemanager/errorcode/550"};
    case kNetAccessDenied: return {kSMRefused, u"sitemanager/errorcode/550"};
    case kNetOutOfDisk: return {kSMNoSpace, u"sitemanager/errorcode/452"};
    case kNetLocalIoError:
    case kNetRemoteIoError: return {kSMTransferFailed, u"sitemanager/errors/stream error"};
    case kNetNotEmpty: return {kSMRefused, u"sitemanager/errors/not empty"};
    case kNetNotDirectory: return {kSMRefused, u"sitemanager/errors/not directory"};
    case kNetNotFile: return {kSMRefused, u"sitemanager/errors/not file"};
    case kNetBadPathname: return {kSMBadName, u"sitemanager/errors/bad filename"};
    // Also takes error 0 and numbers without a case, so an unexpected status still becomes a
    // failure with code 1.
    default: return {kSMGenericFailure, nullptr};
  }
}

}  // namespace

CZSiteManagerException::CZSiteManagerException() {
  GetLocalizedString(message, u"sitemanager/exception/unknown error");
}

// Leaves site null; FromVerIR sets it afterwards.
CZSiteManagerException::CZSiteManagerException(const CString& message, int operation, int code, int locationKind,
                                               const CString& address, const CString& sourceModule, int line)
    : message(message),
      operation(operation),
      code(code),
      locationKind(locationKind),
      address(address),
      sourceModule(sourceModule),
      line(line) {}

CZSiteManagerException CZSiteManagerException::FromVerIR(const NetOperationStatus& status, const CString& message,
                                                         int operation, int locationKind, const CString& address,
                                                         const CSiteInfo* site, const CString& sourceModule, int line) {
  CZSiteManagerException e(CString(), operation, kSMGenericFailure, locationKind, address, sourceModule, line);
  // Only the pointer is kept, and copies of the exception share it, so the site must outlive any
  // use of it through them.
  e.site = site;
  const Mapping mapping = MappingOf(status.error);
  e.code = mapping.code;
  switch (status.error) {
    case kNetUnknownHost: e.message = HostText(site, u"sitemanager/errors/unknown host error"); break;
    case kNetConnectFailed: e.message = HostText(site, u"sitemanager/errors/bad host error"); break;
    case kNetLoginFailed: {
      CString protocol;
      if (const char16_t* key = ProtocolKey(site)) GetLocalizedString(protocol, key);
      FormatLocalizedString(e.message, u"sitemanager/errors/authentication error", protocol);
      break;
    }
    default:
      if (mapping.key) GetLocalizedString(e.message, mapping.key);
  }
  // Replaces the text only: error 16 with a message of its own still has code 4.
  if (!message.IsEmpty()) e.message = message;
  // A cancel may stay without text, so whoever shows message must expect an empty one for code 2.
  if (e.message.IsEmpty() && status.error != kNetCancelled)
    GetLocalizedString(e.message, u"sitemanager/errors/generic error");
  return e;
}

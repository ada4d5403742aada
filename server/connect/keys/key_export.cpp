/*
 * Turns a working site into an encrypted key text and hands it out, either as a file the user
 * picks or as a mail attachment. Both routes build the text first and settle the path afterwards;
 * the save dialog serves the server keys as well. The mail callbacks and the last used folder are
 * shared state that lasts for the whole run.
 */
#include "server/connect/keys/key_export.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/config/app_folders.h"
#include "foundation/crypto/digest_cipher.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/shell_folders.h"
#include "server/connect/keys/connection_key_names.h"
#include "server/connect/keys/key_mail.h"
#include "server/connect/wizard/site_wizard_host.h"
#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

// The callbacks are null until the messaging layer installs them, so each use below tests the
// pointer first.
KeyMailNeighbours keyMailNeighbours;

CString KeyExportText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// The folder a key was last saved in during this run.
CString lastKeyFolder;

// Keys are saved where the user keeps his files, never in the program's
// working folder: the last folder used, else his documents, else his home.
CString KeyFolderToOffer() {
  // The folder may have been deleted or unplugged since the last save, so it is checked again each
  // time.
  if (!lastKeyFolder.IsEmpty() && FileExists(lastKeyFolder)) return lastKeyFolder;
  const CString documents = GetStandardFolder(kDocumentsFolder, false);
  if (!documents.IsEmpty() && FileExists(documents)) return documents;
  char16_t home[MAX_PATH] = {};
  return SHGetSpecialFolderPathW(nullptr, home, CSIDL_PROFILE, FALSE) ? CString(home) : CString();
}

}  // namespace

void ShowKeyMailFailure(const char16_t* key, const char16_t* adviceKey) {
  CString text;
  FormatLocalizedString(text, key, KeyExportText(u"app/title"));
  AfxMessageBox(text + u"  " + KeyExportText(adviceKey), MB_ICONERROR, 0);
}

KeyMailNeighbours& GetKeyMailNeighbours() { return keyMailNeighbours; }

CString BuildProtectedKey(CSiteInfo& site, const KeyExportChoices& choices) {
  // Leaves the password's digest in the caller's own site, where it stays after the return; the
  // definition is then written under it.
  MD5OfStringUTF8(choices.exportPassword, site.m_ExportKey);
  CString text;
  if (!choices.omitExportLogin) {
    site.WriteConnectionDefinition(text, true, 0);
    return text;
  }
  // The login is blanked in a copy, so the working site keeps its own and can still connect.
  CSiteInfo withoutLogin;
  withoutLogin.CopyFrom(site);
  withoutLogin.m_RemoteAccess.m_User.Empty();
  withoutLogin.m_RemoteAccess.m_Password.Empty();
  // Set explicitly, so that the copy is written under the same password as the site itself would
  // be.
  std::copy(std::begin(site.m_ExportKey), std::end(site.m_ExportKey), withoutLogin.m_ExportKey);
  withoutLogin.WriteConnectionDefinition(text, true, 0);
  return text;
}

CString AskKeyFileName(const CSiteInfo& site, bool withRole, CWnd* owner) {
  FileFilterList filter;
  filter.Init();
  filter.Add(KeyExportText(u"siteexport/save/filetype").GetString(), CString(u"*.stc|TEXT"));
  filter.text += u"|";
  const CString proposed = MakeConnectionKeyFileName(site, withRole);
  CPXFileDialog chooser(FALSE, u"stc", proposed.GetString(),
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOTESTFILECREATE, filter.text.GetString(), owner);
  // title and folder have to live until DoModal returns, because the dialog's structure holds bare
  // pointers into their text.
  const CString title = KeyExportText(u"siteexport/save/title");
  chooser.m_ofn.lpstrTitle = title.GetString();
  const CString folder = KeyFolderToOffer();
  if (!folder.IsEmpty()) chooser.m_ofn.lpstrInitialDir = folder.GetString();
  if (chooser.DoModal() != IDOK) return CString();
  const CString path = chooser.GetPathName();
  const int slash = path.ReverseFind(u'\\');
  // For C:\Keys\news.stc the last backslash is at 7, which leaves C:\Keys to be offered next time.
  // A cancelled dialog leaves the remembered folder as it was.
  if (slash > 0) lastKeyFolder = path.Left(slash);
  return path;
}

bool SaveConnectionKey(CSiteInfo& site, const KeyExportChoices& choices, CWnd* owner) {
  const CString key = BuildProtectedKey(site, choices);
  const CString path = AskKeyFileName(site, true, owner);
  if (path.IsEmpty()) return false;
  if (WriteWholeFile(path, pl::ToUtf8(key.View()))) return true;
  ReportUnwritableFile(path);
  return false;
}

bool MailConnectionKey(CSiteInfo& site, const KeyExportChoices& choices) {
  const CString key = BuildProtectedKey(site, choices);
  // Tested before the key is written, so that without a mail program no file is left in the site's
  // folder.
  if (!keyMailNeighbours.mailAvailable || !keyMailNeighbours.mailAvailable()) {
    ShowKeyMailFailure(u"workspace/error/email client not found", u"sitesetup/export/error/generic/emailclient");
    return false;
  }
  CString subject;
  FormatLocalizedString(subject, u"sitesetup/export/sendemail/subject", site.m_SiteName);
  CString folder = site.m_LocalDirectory;
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u"\\";
  const CString path = folder + MakeConnectionKeyFileName(site, true);
  WriteWholeFile(path, pl::ToUtf8(key.View()));
  // A missing callback counts as not sent, which leads to the message and the deletion below. The
  // recipient list is empty: nobody is proposed.
  const bool sent = keyMailNeighbours.sendWithAttachment &&
                    keyMailNeighbours.sendWithAttachment(subject, KeyExportText(u"sitesetup/export/sendemail/body"),
                                                         std::vector<CString>(), path);
  if (!sent) ShowKeyMailFailure(u"workspace/error/no email client", u"sitesetup/export/error/generic/emailclient");
  if (sent && keyMailNeighbours.removeAtExit) {
    keyMailNeighbours.removeAtExit(path);
  } else {
    ::DeleteFileW(path);
  }
  return sent;
}

/*
 * Checks a site definition's fields while a data exchange saves. The checks taking an exchange
 * first ask Validating, so loading a page or holding a SiteValidationSuppressed scope turns them
 * into no-ops. A refused field goes through Refuse, which shows the message and then fails the
 * exchange. Folder comparisons all rest on FolderKey, and the name and root checks walk the global
 * site list, skipping the site being edited by its index.
 */
#include "siteviews/shared/definition/definition_validators.h"

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

// A count and not a flag, so that the end of an inner scope leaves an outer one in force.
int suppressed = 0;

bool Validating(const CDataExchange* exchange) { return exchange->m_bSaveAndValidate && suppressed == 0; }

// The box comes first because Fail leaves by an exception; callers rely on nothing after Refuse
// being run.
[[noreturn]] void Refuse(CDataExchange* exchange, const CString& message, UINT icon) {
  AfxMessageBox(message, icon);
  exchange->Fail();
}

// Forward slashes as backslashes, one backslash at the end, lower case.
CString FolderKey(const CString& folder) {
  // "C:/Web/Si" becomes "c:\web\si\". The closing backslash keeps a prefix test on whole folder
  // names: without it "c:\web\site\" would count as inside "c:\web\si". An empty folder becomes a
  // lone backslash.
  CString key = folder;
  key.Replace(u'/', u'\\');
  if (key.IsEmpty() || key[key.GetLength() - 1] != u'\\') key += u'\\';
  key.MakeLower();
  return key;
}

}  // namespace

SiteValidationSuppressed::SiteValidationSuppressed() { ++suppressed; }
SiteValidationSuppressed::~SiteValidationSuppressed() { --suppressed; }
bool IsSiteValidationSuppressed() { return suppressed != 0; }

bool IsFolderInside(const CString& folder, const CString& root) {
  const CString folderKey = FolderKey(folder);
  const CString rootKey = FolderKey(root);
  return folderKey.Left(rootKey.GetLength()) == rootKey;
}

void ValidateNotEmpty(CDataExchange* exchange, const CString& text, int messageId) {
  if (!Validating(exchange)) return;
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) Refuse(exchange, LookupNumberedString(messageId), MB_ICONEXCLAMATION);
}

bool IsSiteNameUnique(const CString& name, int ownIndex) {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    // An ownIndex that matches no site, such as -1, leaves nothing out of the comparison.
    if (i != ownIndex && sites.GetAt(i)->m_SiteName.CompareNoCase(name) == 0) return false;
  }
  return true;
}

void ValidateSiteName(CDataExchange* exchange, const CString& name, int ownIndex) {
  if (!Validating(exchange)) return;
  CString message;
  if (!IsSiteNameUnique(name, ownIndex))
    Refuse(exchange, FormatNumberedString(message, kNameInUseText, name.GetString()), MB_ICONEXCLAMATION);
  if (name.FindOneOf(LookupNumberedString(kForbiddenNameCharsText)) >= 0)
    Refuse(exchange, LookupNumberedString(kForbiddenNameText), MB_ICONSTOP);
}

void WarnHomePageOutsideRoot(CDataExchange* exchange, const CString& localRoot, const CString& homePage) {
  if (!Validating(exchange) || homePage.IsEmpty()) return;
  CString folder = homePage;
  folder.Replace(u'/', u'\\');
  // Keeps the page's folder with its backslash: "C:\Web\a.htm" gives "C:\Web\". A page without any
  // slash gives an empty folder, whose key lies in no drive-letter root, so it is warned about.
  folder = folder.Left(folder.ReverseFind(u'\\') + 1);
  if (!IsFolderInside(folder, localRoot)) AfxMessageBox(LookupNumberedString(kHomePageOutsideRootText), MB_OK);
}

void CheckLocalRootConflict(CDataExchange* exchange, const CString& localRoot, int ownIndex) {
  if (!Validating(exchange) || localRoot.IsEmpty()) return;
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    if (i == ownIndex) continue;
    const CSiteInfo& other = *sites.GetAt(i);
    const CString& otherRoot = other.m_LocalDirectory;
    // A site without a local folder holds no files to overlap.
    if (otherRoot.IsEmpty()) continue;
    const bool inside = IsFolderInside(localRoot, otherRoot);
    const bool holds = IsFolderInside(otherRoot, localRoot);
    if (!inside && !holds) continue;
    // Each root inside the other can only mean equal keys, so that case is tested before the
    // one-sided ones.
    const int textId = inside && holds ? kSameRootText : inside ? kRootInsideText : kRootHoldsText;
    CString message;
    FormatNumberedString(message, textId, other.m_SiteName.GetString());
    CorvelOptionalDialog question(kRootConflictDialogName, message, CString(), CString(), kRootConflictTemplate,
                                  exchange->m_pDlgWnd, TRUE);
    // Any answer but Cancel accepts the overlap, and the walk ends here either way: later
    // conflicts are not asked about.
    if (question.DoModal() == IDCANCEL) exchange->Fail();
    return;
  }
}

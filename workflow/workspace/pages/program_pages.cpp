/*
 * Locates the program's own pages, recognises their addresses, writes them from templates and
 * translates them to and from short "about:" addresses. Page addresses are all built on
 * ContentFolder, and the tests for single pages compare through URLsEqual, so different spellings
 * of one file address still match. The two translation functions share a list of names from
 * LoadProgramPageNames and rely on its order: welcome, tutorial welcome, credits, drafts.
 */
#include "workflow/workspace/pages/program_pages.h"

#include <string>

#include "SiteManager/drafts/new_pages.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/tl_file.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_url.h"
#include "platform/net/verir/uri.h"
#include "workflow/workspace/pages/template_items.h"

namespace {

// The host of the "about:" addresses that lie in the tutorial site.
constexpr char kTutorialHost[] = "tutorial";

CString ContentFolder(const char16_t* name, bool useProgramFolder) {
  CString base;
  // The program's folder also serves as the fallback when the user's data folder cannot be had or
  // comes back empty.
  if (useProgramFolder || !NeighbourGetUserDataFolder(base) || base.IsEmpty()) base = GetAppConfigurationFolder();
  // A separator is added only where the base lacks one: "C:\Data" and "C:\Data\" both lead to
  // "C:\Data\Content\Tutorial\". The empty test comes first because the last character is indexed.
  if (!base.IsEmpty() && base[base.GetLength() - 1] != u'\\' && base[base.GetLength() - 1] != u'/') base += u'\\';
  return base + u"Content\\" + name + u"\\";
}

CString PageURL(const CString& folder, const char16_t* page) {
  return CString(pl::PathToFileURL((folder + page).View()));
}

QVVerIR::URI Parse(const CString& address) {
  const std::string text = pl::ToUtf8(address.View());
  QVVerIR::URI uri(text);
  if (!uri.IsEmpty() && uri.IsRelative()) uri = QVVerIR::URI("http://" + text);
  return uri;
}

CString WithoutQuery(const CString& address) {
  const int query = address.Find(u'?');
  return query < 0 ? address : address.Left(query);
}

// Gives two spellings of one address the same text. File addresses are compared as paths with
// forward slashes, others in the parser's own spelling, and an address that parses to nothing is
// compared as written.
CString ComparableForm(const CString& address) {
  const QVVerIR::URI uri = Parse(address);
  if (uri.IsEmpty()) return address;
  if (uri.IsOfType("file")) {
    CString path(pl::FileURLToPath(address.View()));
    path.Replace(u'\\', u'/');
    return path;
  }
  return CString(pl::FromUtf8(uri.ToString()));
}

// Turns a page title into a word usable after "about:", so "About Credits" becomes "aboutcredits".
CString CompactTitle(const CString& address) {
  CString title;
  ReadPageTitle(title, address, true);
  title.Remove(u' ');
  title.Remove(u'\t');
  title.MakeLower();
  return title;
}

}  // namespace

CString GetWelcomeContentFolder(bool useProgramFolder) { return ContentFolder(u"CZWelcome", useProgramFolder); }
CString GetTutorialContentFolder(bool useProgramFolder) { return ContentFolder(u"Tutorial", useProgramFolder); }
CString GetPlaceholderContentFolder(bool useProgramFolder) { return ContentFolder(u"Placeholder", useProgramFolder); }
CString GetDraftConsoleContentFolder(bool useProgramFolder) { return ContentFolder(u"DraftConsole", useProgramFolder); }
CString GetExtEditContentFolder(bool useProgramFolder) { return ContentFolder(u"ExtEdit", useProgramFolder); }

CString GetWelcomeFileURL(bool useProgramFolder) {
  return PageURL(GetWelcomeContentFolder(useProgramFolder), u"welcome.htm");
}
CString GetWelcomeTemplateURL(bool useProgramFolder) {
  return PageURL(GetWelcomeContentFolder(useProgramFolder), u"welcome.tlt");
}
CString GetDraftsPageURL(bool useProgramFolder) {
  return PageURL(GetDraftConsoleContentFolder(useProgramFolder), u"drafts.htm");
}
CString GetTutorialWelcomeURL() { return PageURL(GetWelcomeContentFolder(true), u"tutorialWelcome.htm"); }
CString GetCreditsPageURL() { return PageURL(GetWelcomeContentFolder(true), u"Credits\\credits.htm"); }
CString GetTutorialIndexURL(bool useProgramFolder) {
  return PageURL(GetTutorialContentFolder(useProgramFolder), u"index.htm");
}
CString GetPlaceholderPageURL() { return PageURL(GetPlaceholderContentFolder(false), u"nonViewablePage.htm"); }
CString GetExternalEditPageURL() { return PageURL(GetExtEditContentFolder(false), u"externaledit.htm"); }

bool URLsEqual(const CString& a, const CString& b) { return ComparableForm(a).CompareNoCase(ComparableForm(b)) == 0; }

bool IsInfoPage(const CString& address) {
  if (address.IsEmpty()) return false;
  // The query is dropped so that a page opened with parameters still counts as the same page.
  const CString page = WithoutQuery(address);
  for (const CString& info :
       {GetWelcomeFileURL(false), GetCreditsPageURL(), GetTutorialWelcomeURL(), GetDraftsPageURL(false)})
    if (URLsEqual(page, info)) return true;
  return false;
}

bool IsWelcomeURL(const CString& address) {
  return !address.IsEmpty() && URLsEqual(WithoutQuery(address), GetWelcomeFileURL(false));
}

bool IsDraftsPage(const CString& address) {
  return !address.IsEmpty() && URLsEqual(WithoutQuery(address), GetDraftsPageURL(false));
}

// Eleven is the length of the prefix with its colon. The comparison is case-sensitive, unlike
// URLsEqual.
bool IsInternalMessageURL(const CString& address) { return address.Left(11) == u"qvinternal:"; }

bool IsContentFolderURL(const CString& address) {
  const QVVerIR::URI uri = Parse(WithoutQuery(address));
  return !uri.IsEmpty() && uri.GetRelation(Parse(GetTutorialIndexURL(false))) != 0;
}

bool IsProgramPage(const CString& address) {
  if (IsInfoPage(address)) return true;
  const CString page = WithoutQuery(address);
  return !address.IsEmpty() && (URLsEqual(page, GetPlaceholderPageURL()) || URLsEqual(page, GetExternalEditPageURL()));
}

// Nothing is reported to the caller on failure. If the template cannot be read or the new file
// cannot be written or moved, the page from the last successful run stays in place.
void GeneratePageFromTemplate(const CString& templatePath, const CString& outputPath, const CString& itemsXml) {
  CString templateText;
  if (!ReadTextFile(templatePath, templateText)) return;
  const CString page = FillTemplate(templateText, itemsXml);
  // Written beside it and put in place whole: the browse pane may be
  // reading the former page while it is built again.
  const CString written = outputPath + u".new";
  try {
    TLFile file(written, CFile::modeCreate | CFile::modeWrite, 65001);
    file.WriteText(page, page.GetLength(), FALSE);
    // Closed before the move below, which needs the file no longer held open for writing.
    file.Close();
  } catch (CException* failure) {
    // MFC exceptions caught by pointer belong to the handler, which has to delete them.
    failure->Delete();
    ::DeleteFile(written);
    return;
  }
  if (!::MoveFileEx(written, outputPath, MOVEFILE_REPLACE_EXISTING)) ::DeleteFile(written);
}

FriendlyNames LoadProgramPageNames() {
  return {CompactTitle(GetWelcomeTemplateURL(true)), CompactTitle(GetTutorialWelcomeURL()),
          CompactTitle(GetCreditsPageURL()), CString(u"drafts")};
}

// Resolves the named pages first and the tutorial site second; an address that fits neither, or
// fails on the way, is returned unchanged.
CString RealURLForFriendlyURL(const CString& address, const FriendlyNames& names, const CString& tutorialSiteURL) {
  const QVVerIR::URI uri(pl::ToUtf8(address.View()));
  if (uri.GetScheme() != "about") return address;
  // Skips the six characters of "about:", so "about:drafts" leaves "drafts".
  const CString name(address.Mid(6));
  // Must stay in the order of the names, since a match at one index picks the page at the same
  // index. Empty names are passed over below, or a bare "about:" would match a page whose title
  // could not be read.
  const CString pages[] = {GetWelcomeFileURL(false), GetTutorialWelcomeURL(), GetCreditsPageURL(),
                           GetDraftsPageURL(false)};
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].IsEmpty() && name.CompareNoCase(names[i]) == 0) return pages[i];
  if (uri.GetHost() != kTutorialHost || tutorialSiteURL.IsEmpty()) return address;
  QVVerIR::URI relative = uri;
  if (!relative.MakeRelativeURI(QVVerIR::URI(std::string("about://") + kTutorialHost + "/"), false)) return address;
  QVVerIR::URI site(pl::ToUtf8(tutorialSiteURL.View()));
  if (!relative.MakeAbsoluteURI(site)) return address;
  return CString(pl::FromUtf8(relative.ToString()));
}

CString FriendlyURLForRealURL(const CString& address, const FriendlyNames& names, const CString& tutorialSiteURL) {
  // The welcome page is tested apart because its test ignores a query; the pages below are
  // compared with the address as given.
  if (IsWelcomeURL(address)) return u"about:" + names[0];
  const CString pages[] = {GetTutorialWelcomeURL(), GetCreditsPageURL(), GetDraftsPageURL(false)};
  // The list here starts at the second name, hence the shift by one: index 0 is the tutorial
  // welcome page and takes names[1].
  for (size_t i = 0; i < 3; ++i)
    if (URLsEqual(address, pages[i])) return u"about:" + names[i + 1];
  if (tutorialSiteURL.IsEmpty()) return address;
  const QVVerIR::URI site(pl::ToUtf8(tutorialSiteURL.View()));
  QVVerIR::URI page(pl::ToUtf8(address.View()));
  // The reverse of the tutorial step above: the site's address is taken off and the "about:" host
  // put in its place.
  if (page.GetRelation(site, true) != 1 || !page.MakeRelativeURI(site, false)) return address;
  if (!page.MakeAbsoluteURI(QVVerIR::URI(std::string("about://") + kTutorialHost + "/"))) return address;
  return CString(pl::FromUtf8(page.ToString()));
}

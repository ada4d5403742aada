// The program's own pages that the browse pane shows beside a site's: the
// welcome, tutorial and credits pages, the drafts console, and the pages
// generated for a file the browser cannot show. They live in content
// folders of the configuration folder, copied into the user's data folder
// where they are generated; the browse pane may show them under friendly
// "about:" addresses.
#pragma once

#include <array>

#include "platform/base/strings/cstring.h"

// The base folder + "Content\" + name + "\": the program's configuration
// folder when asked for the program copy or when there is no user data
// folder, else the user data folder.
CString GetWelcomeContentFolder(bool useProgramFolder);
CString GetTutorialContentFolder(bool useProgramFolder);
CString GetPlaceholderContentFolder(bool useProgramFolder);
CString GetDraftConsoleContentFolder(bool useProgramFolder);
CString GetExtEditContentFolder(bool useProgramFolder);

CString GetWelcomeFileURL(bool useProgramFolder);
CString GetWelcomeTemplateURL(bool useProgramFolder);
CString GetDraftsPageURL(bool useProgramFolder);
CString GetTutorialWelcomeURL();
CString GetCreditsPageURL();
CString GetTutorialIndexURL(bool useProgramFolder);
CString GetPlaceholderPageURL();
// The page shown while the window's draft is open in another program.
CString GetExternalEditPageURL();

// Both parsed ("http" when no scheme is given); a file address as its
// local path, another as its escaped text; compared without case.
bool URLsEqual(const CString& a, const CString& b);
// The address without its query is the user's welcome page, the credits
// page, the tutorial welcome page or the user's drafts page.
bool IsInfoPage(const CString& address);
bool IsWelcomeURL(const CString& address);
bool IsDraftsPage(const CString& address);
// "qvinternal:" with its letter case, whatever follows.
bool IsInternalMessageURL(const CString& address);
// The address without its query lies in the user's copy of the tutorial,
// holds it or is its start page: the tutorial site's.
bool IsContentFolderURL(const CString& address);
// The program's pages whose links may run the program's own commands: the
// info pages and the generated placeholder and outside-editing pages.
bool IsProgramPage(const CString& address);

// The page text of the template with the items, written as UTF-8; a failed
// write leaves the old page.
void GeneratePageFromTemplate(const CString& templatePath, const CString& outputPath, const CString& itemsXml);

// The friendly names of the welcome, tutorial welcome and credits pages
// (their titles without blanks, lower case) and "drafts".
using FriendlyNames = std::array<CString, 4>;
FriendlyNames LoadProgramPageNames();
// The page behind an "about:" name (any case); an "about://tutorial/..."
// address lies under the tutorial site's address. Any other address comes
// back unchanged.
CString RealURLForFriendlyURL(const CString& address, const FriendlyNames& names, const CString& tutorialSiteURL);
// The reverse: a program page as "about:" and its name, a page of the
// tutorial site under the tutorial's friendly base; others unchanged.
CString FriendlyURLForRealURL(const CString& address, const FriendlyNames& names, const CString& tutorialSiteURL);

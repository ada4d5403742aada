// Which page a site's web server sends for a folder's own address (its
// guard page), found by experiment: a temporary folder with a test page is
// made on the server, a copy of the test page is put there under each
// candidate name in turn, and the folder's address is asked for over HTTP.
// Every temporary item is removed again on every way out. User-interface
// thread only.
#pragma once

#include "platform/base/strings/cstring.h"

enum GuardPageResult : int {
  kGuardPageNotFound = 0,
  // The name holds the candidate the server sends for the folder.
  kGuardPageFound = 1,
  // Nothing found, and the server refused the folder while it held only the
  // test file: it shows no listings.
  kGuardPageListingsOff = 2,
  kGuardPageCancelled = 3,
  // The administrator took a name (possibly empty) without proof.
  kGuardPageAccepted = 4,
};

// The candidates are the site's index page names when name is empty, else
// name alone. A candidate that is empty or holds "/", "\", ".." or NUL is
// never sent; a typed one of those ends the experiment with
// kGuardPageNotFound before anything reaches the server.
int DetectGuardPage(const CString& folderAddress, CString& name);

// Runs the experiment on the site's names; when it finds nothing, asks
// the administrator for a name until one is proven or accepted.
int AutodetectGuardPage(const CString& folderAddress, CString& name);

// The dialog that asks for a guard page name when none was found.
class GuardPageNameAsker {
 public:
  virtual ~GuardPageNameAsker() = default;
  // False when cancelled; name comes in as the last one typed.
  virtual bool Ask(CString& name) = 0;
};

// Null (the default) answers every question with Cancel.
GuardPageNameAsker* GetGuardPageNameAsker();
void SetGuardPageNameAsker(GuardPageNameAsker* asker);

// The experiment's temporary name: "TMP", then the tick count in
// milliseconds and the time in seconds since 1970, each modulo 36^5 and
// written in base 36 with lower-case letters.
CString MakeGuardPageTempName();

// A name fit to be joined to the test folder.
bool IsSafeGuardPageName(const CString& name);

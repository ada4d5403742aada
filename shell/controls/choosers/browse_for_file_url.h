// The one routine through which dialogs and commands ask the user for a
// file a page is to refer to: the file dialog with its preview, filtered
// for the kind of file, started in a sensible folder, the chosen name
// checked against the naming rules and the role's image size limit, and
// the chosen file's address returned.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;

// folderMode: start in the kind's last folder and remember the new one.
constexpr int kBrowseUseLastFolder = 0;
constexpr int kBrowseRememberFolder = 1;
constexpr int kBrowseNoLastFolder = 2;

// docFolderURL: the file URL of the edited page's folder ("\" or "/" when
// it has none); siteRootURL: the file URL of the site's local root. value:
// in the current address, out the chosen one. 1 when a file was chosen, 2
// when the user gave up (value unchanged), 0 when the naming rules refuse
// the name. The unnamed arguments are accepted and have no effect.
int BrowseForFileURL(CWnd* parent, int kind, const CString& docFolderURL, const CString& siteRootURL,
                     const CString& docLabel, CString& value, int, int folderMode, int, const CString* title,
                     BOOL preview, BOOL keepOutsideLinks, BOOL, int, BOOL noRootRelativeWarning);

// The folder last chosen for a kind (kinds 7 and 8 share one); empty for
// none and for kinds above 22.
CString GetLastBrowseFolder(int kind);
void SetLastBrowseFolder(int kind, const CString& folder);

/*
 * Moves the browser choices between one profile group and the list that List() picks. Load
 * rebuilds the list from numbered values before it applies the two roles, because the roles are
 * positions in it. Save writes the same values back. Both leave the changed mark at zero, so an
 * unforced Save writes nothing until the mark is set again.
 */
#include "shell/app/prefs/store/browser_launch_prefs.h"

#include <algorithm>

#include "platform/fs/file_ops.h"
#include "platform/reg/profile.h"

namespace {

constexpr const char16_t* kBrowserGroup = u"Browser Launch Menus";
// Indexes up to this one are written, emptied past the count.
constexpr int kBrowserSlots = 20;

// The index is hexadecimal: Path at 10 is "Path0A".
CString BrowserValue(const char16_t* name, int index) {
  CString text;
  text.Format(u"%s%02X", name, index);
  return text;
}

}  // namespace

void BrowserLaunchPrefs::Load() {
  const pl::Profile& profile = pl::AppProfile();
  BrowserList& list = List();
  list.Clear();
  browseDirectory = profile.GetProfileString(kBrowserGroup, u"Browse Directory", u"");
  const int count = static_cast<int>(profile.GetProfileInt(kBrowserGroup, u"Count", 0));
  for (int i = 0; i < count; ++i) {
    const CString path = profile.GetProfileString(kBrowserGroup, BrowserValue(u"Path", i), u"");
    const CString name = profile.GetProfileString(kBrowserGroup, BrowserValue(u"Name", i), u"");
    list.Append(name, path, 0);
    const DWORD attributes = ::GetFileAttributes(path);
    // A blank path, a missing file or a folder stays listed, so later entries keep the positions
    // the stored roles refer to.
    if (path.IsEmpty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      list.changed = true;
    }
  }
  list.useTemporaryFile = profile.GetProfileInt(kBrowserGroup, u"UseTemp", 0) == 1;
  if (count >= 1) {
    list.SetRole(static_cast<int>(profile.GetProfileInt(kBrowserGroup, u"Primary", -1)), kBrowserRolePrimary);
    list.SetRole(static_cast<int>(profile.GetProfileInt(kBrowserGroup, u"Secondary", -1)), kBrowserRoleSecondary);
  }
  changed = 0;
}

bool BrowserLaunchPrefs::Save(bool force) {
  if (!force && !changed) return true;
  const pl::Profile& profile = pl::AppProfile();
  const BrowserList& list = List();
  bool ok = profile.WriteProfileString(kBrowserGroup, u"Browse Directory", browseDirectory);
  // The write stands before && ok so that one failure doesn't skip the rest.
  ok = profile.WriteProfileInt(kBrowserGroup, u"Count", list.Count()) && ok;
  ok = profile.WriteProfileInt(kBrowserGroup, u"UseTemp", list.useTemporaryFile ? 1 : 0) && ok;
  // With 3 browsers, slots 3 to 19 are blanked; with 25, all 25 are written.
  for (int i = 0; i < std::max(kBrowserSlots, list.Count()); ++i) {
    const bool listed = i < list.Count();
    ok =
        profile.WriteProfileString(kBrowserGroup, BrowserValue(u"Name", i), listed ? list.At(i).name : CString()) && ok;
    ok = profile.WriteProfileString(kBrowserGroup, BrowserValue(u"Path", i),
                                    listed ? list.At(i).programPath : CString()) &&
         ok;
  }
  ok = profile.WriteProfileInt(kBrowserGroup, u"Primary", list.primaryIndex) && ok;
  ok = profile.WriteProfileInt(kBrowserGroup, u"Secondary", list.secondaryIndex) && ok;
  changed = 0;
  return ok;
}

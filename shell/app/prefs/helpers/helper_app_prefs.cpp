/*
 * Decides which outside program opens a file by its extension, and keeps those choices in the
 * profile. LoadWith either reads the stored groups, then adopts a newly found image editor and
 * adds the migrated groups if asked, or builds ten default groups from the system's associations
 * when none are stored. Lookups walk the groups in order and the first one holding the extension
 * decides, so the order of the groups matters. The changed flag links loading and saving: a plain
 * read leaves it clear, whatever alters the groups during a load sets it, and an unforced Save
 * writes only when it is set.
 */
#include "shell/app/prefs/helpers/helper_app_prefs.h"

#include <algorithm>

#include "foundation/files/site_file_endings.h"
#include "platform/reg/profile.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/helpers/shell_editors.h"

namespace {

constexpr const char16_t* kHelperGroup = u"Helper Applications Preferences";
// Entries need their dot, because GetDesignViewExtensions compares whole words with dotted
// extensions.
constexpr const char16_t* kDefaultOpenAsText = u".js .asa .css .cs .config .inc .txt .as .asc .asr .vb";
// Sought anywhere in an editor's path, folders included, and also in a program's display name.
constexpr const char16_t* kImageEditorMark = u"Tindral";

// The backslash puts the numbered key beneath the main group: "Editor Group" and 0 give "Helper
// Applications Preferences\Editor Group0". Load and Save both build their keys here, so stored
// groups are found again only while this form stays the same.
CString HelperSubgroup(const char16_t* kind, int index) {
  CString name;
  name.Format(u"%s\\%s%d", kHelperGroup, kind, index);
  return name;
}

CString Indexed(const char16_t* name, int index) {
  CString text;
  text.Format(u"%s%d", name, index);
  return text;
}

std::vector<CString> SplitExtensions(const CString& text) {
  std::vector<CString> parts;
  int start = 0;
  // Tokenize sets start to -1 once no token is left, so the loop tests start and not the part.
  // Runs of spaces yield no empty parts, and an empty text yields none at all.
  for (CString part = text.Tokenize(u" ", start); start >= 0; part = text.Tokenize(u" ", start)) parts.push_back(part);
  return parts;
}

// Compares whole extensions with their dots, so ".jpe" does not match ".jpeg".
bool HoldsExtension(const HelperExtensionGroup& group, const CString& extension) {
  return std::ranges::any_of(group.extensions, [&](const CString& held) { return held.CompareNoCase(extension) == 0; });
}

bool IsImageEditor(const CString& path) { return path.Find(kImageEditorMark) >= 0; }

bool SystemEditor(const HelperAppsEnvironment& env, const CString& extension, CString& path) {
  // Emptied first because several callers ignore the result and use the path directly: with no
  // finder set it stays empty, which MakeGroup takes as no editor.
  path.Empty();
  return env.findShellEditor && env.findShellEditor(extension, path) && !path.IsEmpty();
}

bool IsRecent(const HelperAppsEnvironment& env, const CString& path) {
  return env.isRecentImageEditor && env.isRecentImageEditor(path);
}

// A group whose only and primary editor is the given one (none when empty).
HelperExtensionGroup MakeGroup(const CString& extensions, const CString& editor) {
  HelperExtensionGroup group;
  group.extensions = SplitExtensions(extensions);
  if (!editor.IsEmpty()) {
    // The group is new, so its first editor has index 0. Without an editor the primary index keeps
    // the group's initial value.
    group.AddEditor(editor, CString());
    group.primaryEditor = 0;
  }
  return group;
}

// Reuses an entry with exactly this path, otherwise appends one and takes the index AddEditor
// returns. The earlier editors stay in the group as further choices.
void MakePrimary(HelperExtensionGroup& group, const CString& editor) {
  const auto found = std::ranges::find(group.editors, editor, &EditorItem::path);
  group.primaryEditor = found != group.editors.end() ? static_cast<int>(found - group.editors.begin())
                                                     : group.AddEditor(editor, CString());
}

// Gives the space-separated form that MakeGroup splits again: "HTM" and "php" become ".htm .php".
// The loop works on copies, so the environment's list is left as it was.
CString PageExtensions(const HelperAppsEnvironment& env) {
  CString joined;
  for (CString extension : env.editableExtensions) {
    extension.MakeLower();
    if (!joined.IsEmpty()) joined += u' ';
    joined += u'.' + extension;
  }
  return joined;
}

}  // namespace

HelperAppsEnvironment HelperAppsEnvironment::Current() {
  HelperAppsEnvironment env;
  env.findShellEditor = FindShellEditor;
  // Image editors of the supported generation call themselves so in their desktop entry.
  env.isRecentImageEditor = [](const CString& path) {
    CString name;
    return GetExecutableDisplayName(path, name) && name.Find(kImageEditorMark) >= 0;
  };
  // Without an app object the list stays empty, and the page group is then built with no
  // extensions.
  if (const CorvelApp* app = GetCorvelApp()) {
    const CStringArray& extensions = app->GetEditableExtensions();
    for (INT_PTR i = 0; i < extensions.GetSize(); ++i) env.editableExtensions.push_back(extensions[i]);
  }
  return env;
}

// Leaves the changed flag alone; the callers decide what it should be.
void HelperAppPrefs::Clear() {
  openAsText.Empty();
  groups.clear();
  numberOfGroups = 0;
  imageEditorInstalled = recentImageEditorInstalled = recentVectorEditorInstalled = 0;
}

// The environment is gathered at this moment, so editable extensions the app gets later do not
// reach groups built here.
void HelperAppPrefs::Load() { LoadWith(HelperAppsEnvironment::Current(), false); }

void HelperAppPrefs::LoadWith(const HelperAppsEnvironment& env, bool migrating) {
  const pl::Profile& profile = pl::AppProfile();
  Clear();
  openAsText = profile.GetProfileString(kHelperGroup, u"Open As Text", kDefaultOpenAsText);
  // A missing count reads as 0 and leads to the default groups, and so does a list that was saved
  // empty.
  const int stored = static_cast<int>(profile.GetProfileInt(kHelperGroup, u"Number of Groups", 0));
  // Cleared before the groups are read; the steps below set it again if they alter something that
  // should be written back.
  changed = 0;
  if (stored > 0) {
    for (int g = 0; g < stored; ++g) {
      HelperExtensionGroup group;
      const CString extensionsKey = HelperSubgroup(u"Extension Group", g);
      const int extensionCount = static_cast<int>(profile.GetProfileInt(extensionsKey, u"Number of Extensions", 0));
      for (int l = 0; l < extensionCount; ++l)
        group.extensions.push_back(profile.GetProfileString(extensionsKey, Indexed(u"File Extension", l), u""));
      const CString editorsKey = HelperSubgroup(u"Editor Group", g);
      const int editorCount = static_cast<int>(profile.GetProfileInt(editorsKey, u"Number of Editors", 0));
      for (int v = 0; v < editorCount; ++v)
        group.AddEditor(profile.GetProfileString(editorsKey, Indexed(u"Editor Path", v), u""), CString());
      // A missing value reads as -1, which no editor index can equal, so the group has no primary
      // editor.
      group.primaryEditor = static_cast<int>(profile.GetProfileInt(editorsKey, u"Primary Editor", -1));
      group.isDefault = profile.GetProfileBool(editorsKey, u"IS DEF FLAG", false);
      group.defaultType = static_cast<int>(profile.GetProfileInt(editorsKey, u"DEFTYPE", 0));
      groups.push_back(std::move(group));
    }
    // The older value serves only as the fallback for the newer one: a stored 0 under the newer
    // name still wins over a 1 under the older. Save writes just the newer name.
    const int older = static_cast<int>(profile.GetProfileInt(kHelperGroup, u"Tindral 3 Installed", 0));
    imageEditorInstalled = static_cast<int>(profile.GetProfileInt(kHelperGroup, u"Tindral Installed", older));
    recentImageEditorInstalled =
        static_cast<int>(profile.GetProfileInt(kHelperGroup, u"Most Recent Tindral Installed", 0));
    recentVectorEditorInstalled =
        static_cast<int>(profile.GetProfileInt(kHelperGroup, u"Most Recent Vyrel Installed", 0));
    if (imageEditorInstalled == 0 || recentImageEditorInstalled == 0) AdoptInstalledImageEditor(env);
    // Needed for stored groups only; the default groups already include text, XML and pages.
    if (migrating) AppendMigratedGroups(env);
  } else {
    BuildDefaultGroups(env);
  }
  numberOfGroups = static_cast<int>(groups.size());
}

void HelperAppPrefs::AdoptInstalledImageEditor(const HelperAppsEnvironment& env) {
  CString editor;
  // The system's editor for ".png" stands for the image editor as a whole; other image
  // associations are not asked here.
  if (!SystemEditor(env, u".png", editor) || !IsImageEditor(editor)) return;
  const bool recent = IsRecent(env, editor);
  // The groups change when no image editor was recorded before, or when a recent one turns up for
  // the first time. With an older editor already recorded and another older one found, the primary
  // editors the user has stay as they are.
  if (imageEditorInstalled == 0 || (recent && recentImageEditorInstalled == 0)) {
    for (HelperExtensionGroup& group : groups)
      if (HoldsExtension(group, u".png") || HoldsExtension(group, u".bmp") || HoldsExtension(group, u".gif") ||
          HoldsExtension(group, u".jpg"))
        MakePrimary(group, editor);
  }
  imageEditorInstalled = 1;
  if (recent) recentImageEditorInstalled = 1;
  changed = 1;
}

void HelperAppPrefs::AppendMigratedGroups(const HelperAppsEnvironment& env) {
  CString text;
  SystemEditor(env, u".txt", text);
  // Appended after the stored groups, so a stored group that already holds ".txt" still answers
  // first in FindEditorForExtension.
  groups.push_back(MakeGroup(u".txt", text));
  groups.push_back(MakeGroup(u".xml", text));
  CString pages;
  // Pages are edited with the program for template files, or failing that with the text editor; if
  // neither exists the group has no editor.
  if (!SystemEditor(env, TemplateFileExtension(), pages)) pages = text;
  groups.push_back(MakeGroup(PageExtensions(env), pages));
  changed = 1;
}

void HelperAppPrefs::BuildDefaultGroups(const HelperAppsEnvironment& env) {
  CString png, gif, jpg, bmp, text, doc, xls, ppt, pages;
  SystemEditor(env, u".png", png);
  SystemEditor(env, u".gif", gif);
  SystemEditor(env, u".jpg", jpg);
  SystemEditor(env, u".bmp", bmp);
  SystemEditor(env, u".txt", text);
  SystemEditor(env, u".doc", doc);
  SystemEditor(env, u".xls", xls);
  SystemEditor(env, u".ppt", ppt);
  if (!SystemEditor(env, TemplateFileExtension(), pages)) pages = text;
  // The order is relied on below: groups 1 to 3 must be ".gif", the JPEG group and ".bmp". The XML
  // group shares the text editor instead of having a lookup of its own.
  groups = {MakeGroup(u".png", png),
            MakeGroup(u".gif", gif),
            MakeGroup(u".jpg .jpe .jpeg", jpg),
            MakeGroup(u".bmp", bmp),
            MakeGroup(u".txt", text),
            MakeGroup(u".xml", text),
            MakeGroup(u".doc", doc),
            MakeGroup(u".xls", xls),
            MakeGroup(u".ppt", ppt),
            MakeGroup(PageExtensions(env), pages)};
  if (IsImageEditor(png)) {
    imageEditorInstalled = 1;
    if (IsRecent(env, png)) recentImageEditorInstalled = 1;
    // In the same order as groups 1 to 3, so entry i belongs to group i + 1.
    const CString* own[] = {&gif, &jpg, &bmp};
    // The ".png" editor takes over each of these groups unless the group's own editor is itself a
    // recent image editor. A ".gif" group with another program keeps it at index 0 and gets the
    // image editor as primary at index 1; a group with no editor gets it at index 0.
    for (int i = 0; i < 3; ++i)
      if (!(IsImageEditor(*own[i]) && IsRecent(env, *own[i]))) MakePrimary(groups[static_cast<size_t>(i) + 1], png);
  }
  // Nothing of this is stored yet, so the next unforced Save has to write it.
  changed = 1;
}

bool HelperAppPrefs::Save(bool force) {
  if (!force && !changed) return true;
  const pl::Profile& profile = pl::AppProfile();
  bool ok = profile.WriteProfileInt(kHelperGroup, u"Tindral Installed", imageEditorInstalled);
  // The write stands left of the && so that it is still carried out after an earlier one failed;
  // the other way round, the first failure would skip all later writes.
  ok = profile.WriteProfileInt(kHelperGroup, u"Most Recent Tindral Installed", recentImageEditorInstalled) && ok;
  ok = profile.WriteProfileInt(kHelperGroup, u"Most Recent Vyrel Installed", recentVectorEditorInstalled) && ok;
  ok = profile.WriteProfileString(kHelperGroup, u"Open As Text", openAsText) && ok;
  // Counted from the groups themselves, since numberOfGroups is not updated when they are changed
  // directly. Values left from a longer earlier list are not removed, but Load stops at the counts
  // written here.
  ok = profile.WriteProfileInt(kHelperGroup, u"Number of Groups", static_cast<int>(groups.size())) && ok;
  for (size_t g = 0; g < groups.size(); ++g) {
    const HelperExtensionGroup& group = groups[g];
    const CString extensionsKey = HelperSubgroup(u"Extension Group", static_cast<int>(g));
    ok = profile.WriteProfileInt(extensionsKey, u"Number of Extensions", static_cast<int>(group.extensions.size())) &&
         ok;
    for (size_t l = 0; l < group.extensions.size(); ++l)
      ok = profile.WriteProfileString(extensionsKey, Indexed(u"File Extension", static_cast<int>(l)),
                                      group.extensions[l]) &&
           ok;
    const CString editorsKey = HelperSubgroup(u"Editor Group", static_cast<int>(g));
    ok = profile.WriteProfileInt(editorsKey, u"Number of Editors", static_cast<int>(group.editors.size())) && ok;
    ok = profile.WriteProfileInt(editorsKey, u"Primary Editor", group.primaryEditor) && ok;
    ok = profile.WriteProfileBool(editorsKey, u"IS DEF FLAG", group.isDefault) && ok;
    ok = profile.WriteProfileInt(editorsKey, u"DEFTYPE", group.defaultType) && ok;
    // Only the path of an editor is stored; Load passes an empty second text to AddEditor.
    for (size_t v = 0; v < group.editors.size(); ++v)
      ok =
          profile.WriteProfileString(editorsKey, Indexed(u"Editor Path", static_cast<int>(v)), group.editors[v].path) &&
          ok;
  }
  changed = 0;
  return ok;
}

void HelperAppPrefs::AssignFrom(const HelperAppPrefs& source) {
  *this = source;
  // The copy also took the source's flag, which may be clear; setting it makes the next Save write
  // the groups taken over.
  changed = 1;
  numberOfGroups = static_cast<int>(groups.size());
}

bool HelperAppPrefs::FindEditorForExtension(const CString& extension, CString& path) const {
  for (const HelperExtensionGroup& group : groups) {
    if (!HoldsExtension(group, extension)) continue;
    // The stored index may be -1 or lie past the last editor. The search ends here in that case,
    // even if a later group holds the same extension, and path is left untouched.
    if (group.primaryEditor < 0 || group.primaryEditor >= static_cast<int>(group.editors.size())) return false;
    path = group.editors[static_cast<size_t>(group.primaryEditor)].path;
    return true;
  }
  return false;
}

std::vector<CString> HelperAppPrefs::GetDesignViewExtensions() const {
  std::vector<CString> asText;
  int at = 0;
  for (CString word = openAsText.Tokenize(u" \t", at); at >= 0; word = openAsText.Tokenize(u" \t", at))
    asText.push_back(word);
  std::vector<CString> extensions;
  // Takes the app's list as it is now, not the environment the groups were loaded with.
  for (CString extension : HelperAppsEnvironment::Current().editableExtensions) {
    extension = u"." + extension;
    extension.MakeLower();
    // Whole words are compared, so ".js" among the text extensions does not take away the design
    // view of ".jsp".
    const bool opensAsText =
        std::ranges::any_of(asText, [&](const CString& word) { return word.CompareNoCase(extension) == 0; });
    if (!opensAsText) extensions.push_back(extension);
  }
  return extensions;
}

bool HelperAppPrefs::CollectHelperExtensions(std::vector<CString>& out, bool stripDots) const {
  // Appends to what out already holds and keeps extensions that occur in several groups. The
  // result depends on the groups alone: it is true even if they hold no extensions.
  for (const HelperExtensionGroup& group : groups)
    for (const CString& extension : group.extensions)
      out.push_back(stripDots && extension.Left(1) == u"." ? extension.Mid(1) : extension);
  return !groups.empty();
}

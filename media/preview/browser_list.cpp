/*
 * Keeps the list of outside browsers and the choice of a primary and a secondary one. The choice
 * is held twice, as a role on the entry and as an index on the list, and Append sets just the
 * role, so SortAndIndex has to follow before the indices can be used. EnsurePrimaryBrowser looks
 * up a program through the open commands and passes it to AddBrowser, which names it, lists it and
 * calls the listChanged hook. The count field mirrors the size of entries and is updated wherever
 * entries grows or shrinks.
 */
#include "media/preview/browser_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "media/preview/open_command.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/native_path.h"

namespace {

constexpr int kBrowserListInitialSlots = 20;

struct BrowserKindName {
  const char16_t* file;
  int kind;
};
// Matched against the end of a path, so "emosaic.exe" also gets kind 3 through "mosaic.exe".
constexpr BrowserKindName kBrowserKindNames[] = {
    {u"netscape.exe", 1}, {u"netscp6.exe", 1}, {u"iexplore.exe", 2}, {u"mosaic.exe", 3}};

constexpr const char16_t* kKnownBrowserPrograms[] = {u"netscape.exe", u"iexplore.exe", u"emosaic.exe", u"mosaic.exe",
                                                     u"netscp.exe",   u"netscp6.exe",  u"mozilla.exe", u"opera.exe"};

// A kind-1 program dated after this carries the later version's names.
bool ModifiedAfterBrowserSixRelease(const CString& path) {
  std::string native;
  if (pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kExisting, native) != ERROR_SUCCESS) {
    return false;
  }
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) return false;
  // tm_year counts from 1900 and tm_mon from 0, so 100, 9 and 1 mean 1 October 2000, midnight
  // local time. The -1 leaves it to mktime to decide on daylight saving.
  std::tm release{};
  release.tm_year = 100;
  release.tm_mon = 9;
  release.tm_mday = 1;
  release.tm_isdst = -1;
  return info.st_mtime > std::mktime(&release);
}

// Without a backslash ReverseFind gives -1, so Mid(0) returns the whole text.
CString FileNameOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

}  // namespace

BrowserListHooks& GetBrowserListHooks() {
  static BrowserListHooks hooks;
  return hooks;
}

BrowserMenuItem::BrowserMenuItem(BrowserList* list, const CString& entryName, const CString& path, int entryRole)
    : kind(DetectKind(path)), owner(list), role(entryRole), name(entryName), programPath(path) {
  // The back pointers stay valid because the list holds entries by unique_ptr: sorting or growing
  // the vector moves the pointers, not the items.
  for (PreviewJob& job : jobs) job.entry = this;
}

int BrowserMenuItem::DetectKind(const CString& path) {
  for (const BrowserKindName& known : kBrowserKindNames) {
    const CString file(known.file);
    if (path.GetLength() >= file.GetLength() && path.Right(file.GetLength()).CompareNoCase(file) == 0) {
      return known.kind;
    }
  }
  return 0;
}

const CString& BrowserMenuItem::GetProductVersion() {
  if (!versionRead) ReadVersionInfo();
  return productVersion;
}

const CString& BrowserMenuItem::GetInternalName() {
  if (!versionRead) ReadVersionInfo();
  return internalName;
}

void BrowserMenuItem::ReadVersionInfo() {
  // Set before reading, so that a program whose strings come back empty is not read again at the
  // next call.
  versionRead = true;
  ReadVersionStrings(programPath, internalName, productVersion);
  if (internalName.IsEmpty() && productVersion.IsEmpty() && kind == 1 && ModifiedAfterBrowserSixRelease(programPath)) {
    productVersion = u"6.0";
    internalName = u"NETSCAPE";
  }
}

BrowserList::BrowserList() { entries.reserve(kBrowserListInitialSlots); }

BrowserMenuItem& BrowserList::Append(const CString& entryName, const CString& programPath, int role) {
  entries.push_back(std::make_unique<BrowserMenuItem>(this, entryName, programPath, role));
  count = static_cast<int>(entries.size());
  return *entries.back();
}

void BrowserList::AssignFrom(const BrowserList& other) {
  Clear();
  // Append builds new entries, so the kind is detected again and the preview slots start empty;
  // the other list's pending and temporary copies stay with it.
  for (int i = 0; i < other.Count(); ++i) Append(other.At(i).name, other.At(i).programPath, other.At(i).role);
  primaryIndex = other.primaryIndex;
  secondaryIndex = other.secondaryIndex;
  useTemporaryFile = other.useTemporaryFile;
}

void BrowserList::Remove(int index) {
  if (index < 0 || index >= count) return;
  entries.erase(entries.begin() + index);
  count = static_cast<int>(entries.size());
  // Keeps both indices on the same entries after the shift. With primary 0 and secondary 3,
  // removing entry 0 leaves -1 and 2.
  for (int* chosen : {&primaryIndex, &secondaryIndex}) {
    if (*chosen == index)
      *chosen = -1;
    else if (*chosen > index)
      --*chosen;
  }
}

void BrowserList::SetRole(int index, int role) {
  for (int i = 0; i < count; ++i)
    if (At(i).role == role) At(i).role = 0;
  // An index out of range just takes the role away from its holder and stores -1.
  const bool listed = index >= 0 && index < count;
  if (listed) At(index).role = role;
  (role == kBrowserRolePrimary ? primaryIndex : secondaryIndex) = listed ? index : -1;
}

void BrowserList::Clear() {
  entries.clear();
  count = 0;
  primaryIndex = -1;
  secondaryIndex = -1;
}

PreviewJob* BrowserList::GetPreviewJob(int index, int slot) {
  // An index past the end gives null; slot is used as it is, so the caller keeps it between 0 and
  // kPreviewJobSlots - 1.
  if (index >= count || !entries[static_cast<size_t>(index)]) return nullptr;
  return &entries[static_cast<size_t>(index)]->jobs[slot];
}

int BrowserList::FindByPath(const CString& path) const {
  for (int i = 0; i < count; ++i)
    if (At(i).programPath.CompareNoCase(path) == 0) return i;
  return -1;
}

void BrowserList::SortAndIndex() {
  // Stable, so entries whose names differ just in case keep the order they were added in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a->name.CompareNoCase(b->name) < 0; });
  for (int i = 0; i < count; ++i) {
    if (At(i).role == kBrowserRolePrimary) primaryIndex = i;
    if (At(i).role == kBrowserRoleSecondary) secondaryIndex = i;
  }
}

void BrowserList::AddBrowser(const CString& programPath) {
  const int index = FindByPath(programPath);
  // The path is compared without case. A listed program keeps its name and place, so no new sort
  // is needed.
  if (index >= 0) {
    At(index).role = kBrowserRolePrimary;
    primaryIndex = index;
  } else {
    CString internalName;
    CString productVersion;
    ReadVersionStrings(programPath, internalName, productVersion);
    CString entryName;
    // Both strings are needed for a "name version" entry; otherwise "lumen.exe" is listed as
    // "lumen".
    if (!internalName.IsEmpty() && !productVersion.IsEmpty()) {
      entryName = internalName + u" " + productVersion;
    } else {
      entryName = BrowserNameFromFile(programPath);
    }
    Append(entryName, programPath, kBrowserRolePrimary);
    SortAndIndex();
  }
  changed = false;
  if (auto notify = GetBrowserListHooks().listChanged) notify();
}

bool BrowserList::EnsurePrimaryBrowser() {
  if (primaryIndex != -1) return true;
  CString program;
  // The http handler is accepted whatever its name. A program registered for .htm or .html must
  // also be a known browser, since it may well be an editor.
  bool found = GetOpenCommandProgram(program, u"http");
  for (const char16_t* extension : {u".htm", u".html"}) {
    if (found) break;
    found = GetOpenCommandProgram(program, extension) && IsKnownBrowserProgram(program);
  }
  if (!found) return false;
  AddBrowser(program);
  return true;
}

BrowserList& GetBrowserList() {
  static BrowserList list;
  return list;
}

// Programs here seldom carry an extension: only one such as ".exe" is cut.
CString BrowserNameFromFile(const CString& path) {
  const CString file = FileNameOf(path);
  // "lumen.exe" has 9 characters and a dot at index 5, so "lumen" is left. A name of four
  // characters or fewer is kept whole.
  return file.GetLength() > 4 && file[file.GetLength() - 4] == u'.' ? file.Left(file.GetLength() - 4) : file;
}

bool IsKnownBrowserProgram(const CString& path) {
  // The whole file name must match, unlike in DetectKind: "notiexplore.exe" has kind 2 but is not
  // a known browser.
  const CString file = FileNameOf(path);
  return std::any_of(std::begin(kKnownBrowserPrograms), std::end(kKnownBrowserPrograms),
                     [&](const char16_t* known) { return file.CompareNoCase(known) == 0; });
}

void ReadVersionStrings(const CString& /*path*/, CString& internalName, CString& productVersion) {
  internalName.Empty();
  productVersion.Empty();
}

std::vector<int> ParseVersionNumbers(const CString& version) {
  std::vector<int> numbers;
  int start = 0;
  // The <= lets an empty text through once, giving {0}, so callers may read the first number
  // without checking the size.
  while (static_cast<int>(numbers.size()) < 4 && start <= version.GetLength()) {
    int end = version.Find(u'.', start);
    if (end < 0) end = version.GetLength();
    int number = 0;
    // Other characters are skipped and do not end the number, so "2b1" reads as 21 and "x" as 0.
    for (int i = start; i < end; ++i)
      if (version[i] >= u'0' && version[i] <= u'9') number = number * 10 + (version[i] - u'0');
    numbers.push_back(number);
    start = end + 1;
  }
  return numbers;
}

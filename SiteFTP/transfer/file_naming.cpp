/*
 * Decides whether a new page or file name may be used, and repairs some that may not.
 * CheckNewPageName puts an address through its tests in turn (extension, characters, length, bare
 * extension, duplicate) and stops at the first failure, in some cases leaving a changed name for
 * the next try. ValidateNewFileName looks separately at characters from 128 up, which those tests
 * let through. Questions about existing items and the active page go to the installed
 * FileNamingSite. That pointer and the remembered template copy are shared by all callers without
 * a lock.
 */
#include "SiteFTP/transfer/file_naming.h"

#include "SiteFTP/transfer/document_extensions.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/net/verir/uri.h"
#include "platform/win/system/message_box.h"

namespace {

// The characters the file system itself forbids in names.
constexpr char16_t kFileSystemBadChars[] = u"\\/:*?\"<>|";
// Then those that some web server or browser treats specially.
constexpr char16_t kServerBadChars[] = u" ~`!@#$%^&()+={}[]';,\"";
// The 96 is written out here and must change together with kMostFileNameLength.
constexpr char16_t kNameTooLongText[] = u"The name is too long. A file or folder name may have at most 96 characters.";
constexpr char16_t kEmptyTemplateCopyName[] = u"~TLEmptyTemplate.htm";

// The first list holds the blank; the second, used to tell which character
// is wrong, does not.
CString BadCharsWithBlank() { return CString(kFileSystemBadChars) + kServerBadChars; }
// The + 1 skips the blank, which therefore has to stay first in kServerBadChars.
CString BadCharsWithoutBlank() { return CString(kFileSystemBadChars) + (kServerBadChars + 1); }

// Answers while no site is installed. Its -1 makes ValidateNewFileName refuse names with
// characters from 128 up without a message.
class PlainNamingSite : public FileNamingSite {
 public:
  bool ItemExists(const CString&) override { return false; }
  bool IsPageTypeName(const CString& name) override { return IsPageExtension(GetPathExtension(name, true)); }
  int ActivePageState() override { return -1; }
};

FileNamingSite* installedSite = nullptr;

CString& RememberedTemplateCopy() {
  static CString path;
  return path;
}

CString NamingText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

int Show(const CString& text, UINT type) { return AfxMessageBox(text, type); }

bool HasCharIn(const CString& text, char16_t low, char16_t high) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] >= low && text[i] <= high) return true;
  return false;
}

}  // namespace

FileNamingSite& GetFileNamingSite() {
  static PlainNamingSite plain;
  return installedSite ? *installedSite : plain;
}

// The site is not owned and must outlive its installation. The former one is returned so that it
// can be put back; null brings back the plain one.
FileNamingSite* SetFileNamingSite(FileNamingSite* site) {
  FileNamingSite* former = installedSite;
  installedSite = site;
  return former;
}

// Matched letters of either case fold to lower case, so 201 and 233 both give e; 223 is the
// exception and gives a capital.
char16_t FoldLatin1Letter(char16_t c) {
  if ((c >= 192 && c <= 197) || (c >= 224 && c <= 230)) return u'a';
  if (c == 199 || c == 231) return u'c';
  if ((c >= 200 && c <= 203) || (c >= 232 && c <= 235)) return u'e';
  if ((c >= 204 && c <= 207) || (c >= 236 && c <= 239)) return u'i';
  if (c == 208 || c == 240) return u'd';
  if (c == 209 || c == 241) return u'n';
  if ((c >= 210 && c <= 216) || (c >= 242 && c <= 248)) return u'o';
  if ((c >= 217 && c <= 220) || (c >= 249 && c <= 252)) return u'u';
  if (c == 221 || c == 222 || c == 253 || c == 254) return u'y';
  if (c == 223) return u'S';
  return c;
}

// Listed characters and 128 to 191 are dropped, 192 to 255 are folded and 256 up are kept: "Café
// #1.htm" becomes "Cafe1.htm". Slashes are dropped too, so pass one segment and not a whole
// address. The result can be empty.
void MakeSafeFileName(CString& name) {
  const CString bad = BadCharsWithBlank();
  CString safe;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (bad.Find(c) >= 0 || (c >= 128 && c <= 191)) continue;
    safe += c >= 192 && c <= 255 ? FoldLatin1Letter(c) : c;
  }
  name = safe;
}

// The loop goes on after a match, so badChar ends as the match that stands last in the list: a?b#c
// gives #. It is left untouched when nothing matches.
bool ContainsBadFileNameChar(const CString& name, CString* badChar) {
  const CString bad = BadCharsWithoutBlank();
  bool found = false;
  for (int i = 0; i < bad.GetLength(); ++i) {
    if (name.Find(bad[i]) < 0) continue;
    found = true;
    if (badChar) *badChar = CString(bad[i], 1);
  }
  return found;
}

bool HasNoBadFileNameChars(const CString& name) {
  const CString bad = BadCharsWithBlank();
  for (int i = 0; i < bad.GetLength(); ++i)
    if (name.Find(bad[i]) >= 0) return false;
  return true;
}

bool IsNameTooLong(const CString& name) { return name.GetLength() > kMostFileNameLength; }

// Six characters hold a dot and up to five more: page.shtml counts, page.backup does not.
bool HasShortExtension(const CString& name) { return name.Right(6).Find(u'.') >= 0; }

// A missing extension is added and accepted. One that is no page type gets the default added
// behind it and is refused: with .htm as default, notes gives notes.htm and true, while notes.xyz,
// if not a page type, gives notes.xyz.htm and false.
bool EnsurePageExtension(CString& name, const CString& defaultExtension) {
  const CString extension =
      defaultExtension.IsEmpty() ? NamingText(u"file state manager/html extension") : defaultExtension;
  if (!HasShortExtension(name)) {
    name += extension.View();
    return true;
  }
  if (!IsPageTypeName(name.Mid(name.ReverseFind(u'.')))) {
    name += extension.View();
    return false;
  }
  return true;
}

CString NameBeforeFirstDot(const CString& name) {
  const int dot = name.Find(u'.');
  return dot < 0 ? name : name.Left(dot);
}

bool IsPageTypeName(const CString& name) { return GetFileNamingSite().IsPageTypeName(name); }

bool IsImageExtension(const CString& extension) {
  const CString bare = !extension.IsEmpty() && extension[0] == u'.' ? extension.Mid(1) : extension;
  for (const char16_t* image : {u"jpg", u"jpeg", u"gif", u"bmp", u"png"})
    if (bare.CompareNoCase(image) == 0) return true;
  return false;
}

void TrimBracketedNumber(CString& name) {
  CString copy = name;
  bool cut = true;
  auto trim = [&](auto matches) {
    const int before = copy.GetLength();
    while (!copy.IsEmpty() && matches(copy[copy.GetLength() - 1])) copy = copy.Left(copy.GetLength() - 1);
    // Each of the three steps must remove something: for page[] the digit step removes nothing, so
    // the name stays as it was. From page[1][2] only the last bracket pair goes.
    cut = cut && copy.GetLength() < before;
  };
  trim([](char16_t c) { return c == u']'; });
  trim([](char16_t c) { return c >= u'0' && c <= u'9'; });
  trim([](char16_t c) { return c == u'['; });
  if (cut) name = copy;
}

void StripNonAsciiChars(CString& name) {
  CString kept;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 128) kept += name[i];
  name = kept;
}

bool CheckNewPageName(CString& name, const CString& source, bool checkDuplicates, bool fixedExtension,
                      const CString& defaultExtension) {
  if (fixedExtension) {
    const CString sourceExtension = GetExtensionIfShort(source, true);
    if (GetExtensionIfShort(name, true).CompareNoCase(sourceExtension) != 0) {
      Show(NamingText(u"workspace/publish from local fixed ext"), MB_OK | MB_ICONINFORMATION);
      // With source a.asp, the name b.htm becomes b.htm.asp, which passes this test on the next
      // call.
      name += sourceExtension.View();
      return false;
    }
  } else if (!EnsurePageExtension(name, defaultExtension)) {
    ShowExtensionFoundMessage(defaultExtension);
    return false;
  }
  if (name.IsEmpty()) return false;
  // The slash is itself a bad character, so only the part after the last one is tested. Without a
  // slash ReverseFind gives -1 and the cut is 0.
  const int cut = name.ReverseFind(u'/') + 1;
  CString segment = name.Mid(cut);
  if (!HasNoBadFileNameChars(segment)) {
    ShowBadFileCharsMessage();
    MakeSafeFileName(segment);
    name = name.Left(cut) + segment.View();
    return false;
  }
  if (IsNameTooLong(segment)) {
    ShowNameTooLongMessage();
    return false;
  }
  // Catches a bare .htm, which is also what EnsurePageExtension makes of an empty name when .htm
  // is the default.
  CString stem = segment;
  RemoveExtension(stem);
  if (stem.IsEmpty()) {
    ShowExtensionOnlyMessage();
    return false;
  }
  if (checkDuplicates && GetFileNamingSite().ItemExists(name)) {
    ShowDuplicateNameMessage();
    return false;
  }
  return true;
}

bool ValidateNewFileName(const CString& localPath) {
  if (localPath.IsEmpty()) return true;
  std::string native = pl::ToUtf8(localPath.View());
  for (char& c : native)
    if (c == '\\') c = '/';
  // Unescaping turns percent escapes into the characters tested below. It comes after the cut, so
  // an escaped slash does not split the name.
  const CString name = CString(pl::FromUtf8(QVVerIR::URI::Unescape(native.substr(native.rfind('/') + 1))));
  const char16_t* errorKey = nullptr;
  const char16_t* warningKey = nullptr;
  if (HasCharIn(name, 128, 255)) {
    errorKey = u"file naming/highascii filename error";
    warningKey = u"file naming/highascii filename warning";
  } else if (HasCharIn(name, 256, 0xFFFF)) {
    errorKey = u"file naming/doublebyte filename error";
    warningKey = u"file naming/doublebyte filename warning";
  } else {
    return true;
  }
  const int state = GetFileNamingSite().ActivePageState();
  if (state < 0) return false;
  // A new page (state 2) has no server name yet that others rely on.
  if (state == 2) {
    Show(NamingText(errorKey), MB_OK | MB_ICONERROR);
    return false;
  }
  return Show(NamingText(warningKey), MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool MakeEmptyTemplateCopy(const CString& templatePath, CString& copyPath) {
  if (templatePath.IsEmpty()) return true;
  // Only one path is remembered, so the earlier copy is deleted before its path is overwritten.
  DeleteEmptyTemplateCopy();
  CString& remembered = RememberedTemplateCopy();
  remembered = templatePath.Left(templatePath.ReverseFind(u'\\') + 1) + kEmptyTemplateCopyName;
  // FALSE lets an existing file of that name be overwritten. Both paths are set even when copying
  // fails.
  const bool copied = CopyFileW(templatePath, remembered, FALSE) != FALSE;
  copyPath = remembered;
  return copied;
}

bool DeleteEmptyTemplateCopy() {
  CString& remembered = RememberedTemplateCopy();
  if (remembered.IsEmpty() || GetFileAttributesW(remembered) == INVALID_FILE_ATTRIBUTES) return false;
  const bool deleted = DeleteFileW(remembered) != FALSE;
  // Forgotten after one attempt, whether or not the file could be deleted.
  remembered.Empty();
  return deleted;
}

void ShowNameTooLongMessage() { Show(CString(kNameTooLongText), MB_OK | MB_ICONERROR); }
void ShowExtensionOnlyMessage() { Show(NamingText(u"file naming/extension only warning"), MB_OK | MB_ICONERROR); }

void ShowBadFileCharsMessage() {
  CString text;
  // The characters go in as an argument and not as part of the format, because they include a
  // percent sign.
  text.Format(NamingText(u"file naming/bad file chars"), BadCharsWithBlank().GetString());
  Show(text, MB_OK | MB_ICONERROR);
}

void ShowExtensionFoundMessage(const CString& defaultExtension) {
  CString text;
  // Must pick the same extension as EnsurePageExtension, whose addition this message reports.
  const CString extension =
      defaultExtension.IsEmpty() ? NamingText(u"file state manager/html extension") : defaultExtension;
  text.Format(NamingText(u"file naming/extension found"), extension.GetString());
  Show(text, MB_OK | MB_ICONINFORMATION);
}

void ShowBadExtensionMessage() { Show(NamingText(u"file naming/bad extension"), MB_OK | MB_ICONINFORMATION); }
void ShowDuplicateNameMessage() { Show(NamingText(u"file naming/duplicate file name"), MB_OK | MB_ICONERROR); }

void ShowFolderPermissionWarning() { Show(NamingText(u"file naming/folder permission warning"), MB_OK | MB_ICONERROR); }

/*
 * Filters what the program sees in a folder by that folder's manifest. The first question about a
 * folder reads and parses its manifest into a map shared by the whole process, and later questions
 * use the kept copy, so a manifest edited during the run has no effect. Listings and single-file
 * checks both go through GetFolderManifest and then IsVisible. The map has no lock, so calls must
 * not overlap between threads.
 */
#include "foundation/config/folder_manifest.h"

#include <memory>
#include <unordered_map>

#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/files/file_names.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr std::u16string_view kExcludedMarker = u"<excluded-files>";
constexpr std::u16string_view kIncludedMarker = u"<included-files>";

// Nothing here erases an entry, so the manifest pointers handed out stay valid while the map
// lives.
std::unordered_map<std::u16string, std::unique_ptr<FolderManifest>>& ManifestCache() {
  static std::unordered_map<std::u16string, std::unique_ptr<FolderManifest>> cache;
  return cache;
}

void ReportMalformed(const char16_t* format, const CString& folder) {
  CString message;
  message.Format(format, folder.GetString());
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// A manifest line without its comment and trailing white space.
CString CleanLine(std::u16string_view line) {
  // Without a '#', find gives npos and the whole line is kept. "Menus.xml  # the menus" becomes
  // "Menus.xml"; leading spaces stay part of the name.
  CString clean(line.substr(0, line.find(u'#')));
  clean.TrimRight();
  return clean;
}

}  // namespace

bool FolderManifest::IsVisible(const CString& name) const {
  CString lower = name;
  lower.MakeLower();
  const bool listed = index_.count(std::u16string(lower.View())) > 0;
  // A listed name is visible in an included-only manifest and hidden in an excluding one; an
  // unlisted name is the reverse.
  return listed == (mode == kIncludedOnly);
}

void FolderManifest::AddName(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  // A name listed twice appears twice here but once in the index, which is what lookups use.
  names.push_back(lower);
  index_.insert(std::u16string(lower.View()));
}

const FolderManifest* GetFolderManifest(const CString& folder) {
  auto& cache = ManifestCache();
  // The key is the path as written, so another spelling of the same folder is read and kept
  // separately.
  const std::u16string key(folder.View());
  if (auto found = cache.find(key); found != cache.end()) return found->second.get();
  auto manifest = std::make_unique<FolderManifest>();
  CString text;
  if (ReadFolderManifestText(folder, text)) {
    ParseFolderManifest(folder, text, *manifest);
  } else {
    // A new manifest starts as included-only, which with no names would hide everything. Excluding
    // nothing shows everything.
    manifest->mode = FolderManifest::kExcluded;
  }
  return cache.emplace(key, std::move(manifest)).first->second.get();
}

HANDLE FindFirstAcceptedFile(const CString& pattern, DWORD /*type*/, DWORD /*creator*/, WORD /*flags*/,
                             WIN32_FIND_DATAW& entry, const FolderManifest*& manifest) {
  manifest = nullptr;
  HANDLE listing = FindFirstFileW(pattern, &entry);
  if (listing == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  const int slash = pattern.ReverseFind(u'\\');
  manifest = GetFolderManifest(slash < 0 ? pattern : pattern.Left(slash + 1));
  // The first entry is tested here because FindNextVisibleEntry advances before it looks.
  if (manifest->IsVisible(entry.cFileName) || FindNextVisibleEntry(listing, entry, *manifest)) return listing;
  // The caller gets no handle to close. The manifest stays set, which tells "all hidden" from
  // "nothing matched".
  FindClose(listing);
  return INVALID_HANDLE_VALUE;
}

bool FindNextVisibleEntry(HANDLE listing, WIN32_FIND_DATAW& entry, const FolderManifest& manifest) {
  while (FindNextFileW(listing, &entry)) {
    if (manifest.IsVisible(entry.cFileName)) return true;
  }
  return false;
}

bool FileExistsAndVisible(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  if (slash >= 0 && !GetFolderManifest(path.Left(slash + 1))->IsVisible(path.Mid(slash + 1))) return false;
  return FileExists(path);
}

bool ReadFolderManifestText(const CString& folder, CString& text) {
  const CString path = folder + kFolderManifestName;
  return FileExists(path) && ReadConfigurationFileText(path, text);
}

void ParseFolderManifest(const CString& folder, const CString& text, FolderManifest& manifest) {
  const std::u16string_view view = text.View();
  bool first = true;
  for (size_t start = 0; start < view.size();) {
    size_t end = view.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = view.size();
    const CString line = CleanLine(view.substr(start, end - start));
    // "\r\n" counts as one line break, a lone "\r" or "\n" as one too. At the end of the text,
    // start passes the size and ends the loop.
    start = end + (view.substr(end, 2) == u"\r\n" ? 2 : 1);
    const bool marker = line.View() == kExcludedMarker || line.View() == kIncludedMarker;
    if (first) {
      first = false;
      // Set before the marker check, so a malformed first line, even a blank or a comment, leaves
      // a manifest that hides nothing.
      manifest.mode = line.View() == kIncludedMarker ? FolderManifest::kIncludedOnly : FolderManifest::kExcluded;
      if (!marker) {
        ReportMalformed(u"Error in manifest file \"%s\": must begin with <excluded-files> or <included-files>", folder);
        return;
      }
    } else if (marker) {
      ReportMalformed(
          u"Error in manifest file \"%s\": <excluded-files> and <included-files> can only appear on first line",
          folder);
      return;
    } else if (!line.IsEmpty()) {
      manifest.AddName(line);
    }
  }
}

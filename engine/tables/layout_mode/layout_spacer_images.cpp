/*
 * Finds the spacer image a document uses and asks the user when none is known. Outside knowledge
 * comes through one shared table of function pointers; where a slot is null, a neutral answer or
 * the variables kept here stand in. ConfirmSpacerImage looks up the path, prompts if needed and
 * hands a choice of image to ChooseSpacerImage, which browses, writes the image when asked and
 * stores the link.
 */
#include "engine/tables/layout_mode/layout_spacer_images.h"

#include "engine/tables/layout_mode/spacer_gif.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/url_links.h"

namespace {

// The preferences' side until the application installs its own.
bool g_useSpacerImages = true;
CString g_preferencePath;

constexpr int kPromptCreate = 0;
constexpr int kPromptExisting = 1;
constexpr int kPromptWithout = 2;

int SiteIndexForPath(const CString& path) {
  const SpacerImageServices& s = GetSpacerImageServices();
  return s.findSiteIndexByLocalPath && !path.IsEmpty() ? s.findSiteIndexByLocalPath(path) : -1;
}

}  // namespace

// The table is built on the first call, so start-up code may install its functions in any order.
// Callers get the one shared object, not a copy.
SpacerImageServices& GetSpacerImageServices() {
  static SpacerImageServices services;
  return services;
}

bool UseSpacerImages() {
  const SpacerImageServices& s = GetSpacerImageServices();
  return s.useSpacerImages ? s.useSpacerImages() : g_useSpacerImages;
}

void SetUseSpacerImages(bool on) {
  const SpacerImageServices& s = GetSpacerImageServices();
  if (s.setUseSpacerImages)
    s.setUseSpacerImages(on);
  else
    g_useSpacerImages = on;
}

CString SpacerImagePathForDocument(const CString& documentPath) {
  const SpacerImageServices& s = GetSpacerImageServices();
  const int site = SiteIndexForPath(documentPath);
  // A document in a site never falls back to the preferences: a site without an image gives an
  // empty path.
  if (site >= 0) return s.siteSpacerImagePath ? s.siteSpacerImagePath(site) : CString();
  return s.preferenceSpacerImagePath ? s.preferenceSpacerImagePath() : g_preferencePath;
}

bool ConfirmSpacerImage(const CString& documentPath, bool quiet) {
  // Switching spacer images off silences quiet calls only; a call that is not quiet still prompts
  // when no path is known.
  if (!SpacerImagePathForDocument(documentPath).IsEmpty() || (quiet && !UseSpacerImages())) return true;
  const SpacerImageServices& s = GetSpacerImageServices();
  const int choice = s.promptForSpacerImage ? s.promptForSpacerImage(quiet) : kPromptWithout;
  if (choice < 0) return false;
  int site = SiteIndexForPath(documentPath);
  if (site < 0 && s.currentSiteIndex) site = s.currentSiteIndex();
  CString path;
  switch (choice) {
    case kPromptCreate: return ChooseSpacerImage(site, path, true, true);
    case kPromptExisting: return ChooseSpacerImage(site, path, true, false);
    // Any other answer that is not negative counts as doing without, which switches spacer images
    // off for later documents too.
    default: SetUseSpacerImages(false); return true;
  }
}

bool ChooseSpacerImage(int siteIndex, CString& path, bool store, bool create) {
  const SpacerImageServices& s = GetSpacerImageServices();
  const CString localRoot = siteIndex >= 0 && s.siteLocalRoot ? s.siteLocalRoot(siteIndex) : CString();
  CString root;
  if (!localRoot.IsEmpty()) PathToFileURL(localRoot, root);
  CString chosen;
  if (!s.browseForFileURL || !s.browseForFileURL(root, create, CString(u"spacer.gif"), chosen)) return false;
  CString resolved;
  if (MakeAbsoluteURL(nullptr, root.IsEmpty() ? nullptr : root.GetString(), chosen, resolved) != kResolved)
    return false;
  CString local;
  FileURLToPath(resolved, local);
  if (local.IsEmpty()) return false;
  // Only kFailed stops here; other results go on with the file at that place.
  if (create && WriteSpacerGif(local, 1, 1) == SpacerWriteResult::kFailed) return false;
  CString link;
  // The link is taken from the site root, or the absolute URL is kept when no relative link can be
  // made. The caller's path is first written here, so it is unchanged whenever false is returned.
  path = NeighbourMakeRelativeLinkPath(CString(), root, resolved, link, 0, 0) != 0 ? link : resolved;
  if (store) {
    if (siteIndex >= 0 && s.setSiteSpacerImagePath)
      s.setSiteSpacerImagePath(siteIndex, path);
    else if (s.setPreferenceSpacerImagePath)
      s.setPreferenceSpacerImagePath(path);
    else
      g_preferencePath = path;
  }
  return true;
}

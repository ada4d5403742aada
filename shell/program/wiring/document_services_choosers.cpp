/*
 * Supplies two file choosers to the view's commands through their service objects: one picks a
 * picture for the tracing image, the other a path for an XML file. Both write the path through a
 * reference, and unwiring sets both slots to null.
 */
#include "shell/program/wiring/document_services_choosers.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/tracing_commands.h"
#include "engine/view/view/corvel_view.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

// The image kind that always shows the picture preview.
constexpr int kPictureKind = 0;
// Returned when the view has no document, before any chooser is shown.
constexpr int kGaveUp = 2;

int ChoosePicture(CorvelView& view, CString& path) {
  const CorvelDoc* doc = view.GetCorvelDocument();
  if (!doc) return kGaveUp;
  // Browsing needs a folder to start from, so a document with an empty base address starts at "/".
  const CString folderURL = doc->GetBaseURL().IsEmpty() ? CString(u"/") : doc->GetBaseURL();
  return BrowseForFileURL(&view, kPictureKind, folderURL, doc->GetSiteRootURL(), CString(), path, 0,
                          kBrowseUseLastFolder, 0, nullptr, TRUE, FALSE, FALSE, 0, FALSE);
}

bool AskXmlSavePath(CString& path) {
  FileFilterList filters;
  filters.Init();
  filters.Add(u"XML", u"*.xml|TEXT");
  // The extra bar closes the filter list after its last pattern.
  filters.text += u"|";
  CPXFileDialog dialog(FALSE, u"xml", nullptr, OFN_HIDEREADONLY, filters.text.GetString(), nullptr);
  // On cancel the caller's path is left unchanged.
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

}  // namespace

void WireChooserServices() {
  GetTracingImageCommandServices().choosePicture = ChoosePicture;
  GetObjectCommandServices().askXmlSavePath = AskXmlSavePath;
}

void UnwireChooserServices() {
  GetTracingImageCommandServices().choosePicture = nullptr;
  GetObjectCommandServices().askXmlSavePath = nullptr;
}

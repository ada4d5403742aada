/*
 * Builds the page shown for a draft opened in an outside program. PrepareExternalEditPage readies
 * the content folder, looks up the editor for the address's extension, and fills the template with
 * the items from ExternalEditPageItems. The file name and program name are reduced to display form
 * first and escaped only when the items are written.
 */
#include "workflow/workspace/pages/external_edit_page.h"

#include "foundation/files/file_names.h"
#include "foundation/files/folder_trees.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/net/verir/uri.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/template_items.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr int kApplicationPlaces = 6;

const char16_t* KindParameter(ExternalEditKind kind) {
  switch (kind) {
    case ExternalEditKind::kSource: return u"isExtSourceEdit";
    case ExternalEditKind::kEmbeddedImage: return u"isEditEmbedImage";
    case ExternalEditKind::kOther: break;
  }
  return u"isDefault";
}

// The last segment of the address as written, escapes kept.
CString FileNameOf(const CString& address) {
  // The address is put through the URI parser first; if that fails, the text is cut as it stands.
  // Without a slash the search gives -1, so the cut starts at 0 and keeps the whole text.
  QVVerIR::URI uri;
  CString text = address;
  if (QVVerIR::URI::UnknownToURI(pl::ToUtf8(address.View()), uri)) text = CString(pl::FromUtf8(uri.ToString()));
  return text.Mid(text.ReverseFind(u'/') + 1);
}

}  // namespace

CString ExternalEditPageItems(const CString& fileName, const CString& application, ExternalEditKind kind) {
  TemplateItemsWriter items;
  // The page's own script reads which of the three it is; the value is
  // not what tells.
  items.Parameter(KindParameter(kind), false);
  items.Item(u"filename", EscapeMarkup(fileName));
  const CString name = EscapeMarkup(application);
  for (int place = 0; place < kApplicationPlaces; ++place) {
    // Numbered from zero, giving application0 to application5; the template has to use the same
    // names.
    CString item;
    item.Format(u"application%d", place);
    items.Item(item, name);
  }
  return items.Finish();
}

CString ApplicationDisplayName(const CString& programFile) {
  CString name = programFile;
  name.Replace(u'\\', u'/');
  name = name.Mid(name.ReverseFind(u'/') + 1);
  // Only the last extension goes, and only if something stands before the dot: "gimp-2.10" becomes
  // "gimp-2", while ".tool" is kept whole.
  if (const int dot = name.ReverseFind(u'.'); dot > 0) name = name.Left(dot);
  name.MakeLower();
  if (!name.IsEmpty()) name.SetAt(0, CString(name.Left(1)).MakeUpper()[0]);
  return name;
}

void WorkspaceManager::PrepareExternalEditPage(const CString& address, bool isExtSourceEdit, bool isEditEmbedImage) {
  const CString userFolder = GetExtEditContentFolder(false);
  PrepareContentFolder(GetExtEditContentFolder(true), userFolder, false);
  PrepareWelcomeContentOnce();
  CString editor;
  const CString extension = GetExtensionIfShort(address, true);
  // Without an extension, a matching editor or a program name, the page is still made, with the
  // application places empty.
  const bool found =
      !extension.IsEmpty() && GetPrefsModel().helperApps.FindEditorForExtension(extension, editor) && !editor.IsEmpty();
  // If both flags are set, the source edit wins.
  const ExternalEditKind kind = isExtSourceEdit    ? ExternalEditKind::kSource
                                : isEditEmbedImage ? ExternalEditKind::kEmbeddedImage
                                                   : ExternalEditKind::kOther;
  const CString page(pl::FileURLToPath(GetExternalEditPageURL().View()));
  GeneratePageFromTemplate(
      userFolder + u"externaledit.tlt", page,
      ExternalEditPageItems(FileNameOf(address), found ? ApplicationDisplayName(editor) : CString(), kind));
}

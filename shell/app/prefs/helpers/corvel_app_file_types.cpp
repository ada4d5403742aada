// The application's file-type lists, read from the configuration folder.
#include "foundation/config/app_folders.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/files/file_names.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/helpers/helper_app_prefs.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

constexpr const char16_t* kMediaExtensions[] = {u"GIF", u"JPG", u"JPEG", u"PNG", u"SPL",   u"SWF",
                                                u"DCR", u"DIR", u"DXR",  u"OCX", u"CLASS", u"AAM"};

// False when the file names no type (missing, or blank lines only).
bool ReadTypeFile(const char16_t* name, CStringList& lines) {
  // The lines stay in the list whatever the result is, so a caller may ignore the result and parse
  // them anyway.
  ReadConfigurationTextLines(GetAppConfigurationFolder() + name, lines);
  for (POSITION at = lines.GetHeadPosition(); at;) {
    CString line = lines.GetNext(at);
    if (!line.Trim().IsEmpty()) return true;
  }
  return false;
}

}  // namespace

// The lists are emptied first because filling adds to them, which makes a repeated load give the
// same result. Without a usable file the built-in types are taken and the media extensions stay
// empty.
void CorvelApp::LoadDocumentExtensions() {
  documentTypes.RemoveAll();
  mediaExtensions.RemoveAll();
  CStringList lines;
  if (!ReadTypeFile(u"Extensions.Txt", lines)) {
    FillBuiltInDocumentTypes(documentTypes);
    return;
  }
  // An extension may appear under several types here, and a search finds the first. The editable
  // types below keep one entry instead.
  ParseFileTypeLines(lines, false, documentTypes);
  for (const char16_t* extension : kMediaExtensions) mediaExtensions.Add(extension);
}

void CorvelApp::LoadEditableExtensions() {
  editableTypes.RemoveAll();
  CStringList lines;
  if (!ReadTypeFile(u"czExtensions.Txt", lines)) {
    FillBuiltInEditableTypes(editableTypes);
    return;
  }
  ParseFileTypeLines(lines, true, editableTypes);
}

void CorvelApp::LoadViewableExtensions() {
  viewableExtensions.RemoveAll();
  CStringList lines;
  // There is no built-in list to fall back on: a missing file leaves no viewable extensions.
  ReadTypeFile(u"ViewableExtTypes.txt", lines);
  ParseViewableExtensionLines(lines, viewableExtensions);
}

BOOL CorvelApp::IsDocumentExtension(const CString& extension) const {
  return FindExtension(documentTypes.extensions, extension) >= 0;
}

// The result is a place among the extensions, not a type number. With the built-in types "html"
// gives 1, while typeOfExtension holds 0 there. It is -1 when the extension is unknown.
int CorvelApp::FindDocumentExtension(const CString& extension) const {
  return FindExtension(documentTypes.extensions, extension);
}

BOOL CorvelApp::IsEditableExtension(const CString& extension) const {
  return FindExtension(editableTypes.extensions, extension) >= 0;
}

BOOL CorvelApp::IsViewableExtension(const CString& extension) const {
  if (extension.IsEmpty()) return FALSE;
  // This list keeps its entries with the dot, unlike the others, so "png" is compared as ".png".
  const CString dotted = extension[0] == u'.' ? extension : u"." + extension;
  for (INT_PTR i = 0; i < viewableExtensions.GetSize(); ++i) {
    if (viewableExtensions[i].CompareNoCase(dotted) == 0) return TRUE;
  }
  return FALSE;
}

BOOL CorvelApp::CanEditExternally(const CString& extension) const {
  if (Neighbours().RoleEditsTextOnlyInNonTemplates()) return FALSE;
  return FindExtension(externalEditorExtensions, extension) >= 0;
}

BOOL CorvelApp::IsEditableOrExternal(const CString& extension) const {
  return IsEditableExtension(extension) || CanEditExternally(extension);
}

void CorvelApp::LoadHelperAppExtensions() {
  externalEditorExtensions.RemoveAll();
  const HelperAppPrefs helpers = GetPrefsModel().helperApps;
  std::vector<CString> extensions;
  helpers.CollectHelperExtensions(extensions, false);
  for (const CString& extension : extensions) {
    CString editor;
    // An extension counts only while its editor's file exists. That is tested here and not at each
    // query, so a change of editors shows after the next load.
    if (!helpers.FindEditorForExtension(extension, editor) || !FileExists(editor)) continue;
    // Stored without the dot, because FindExtension removes it from the extension it looks for.
    externalEditorExtensions.Add(extension[0] == u'.' ? extension.Mid(1) : extension);
  }
}

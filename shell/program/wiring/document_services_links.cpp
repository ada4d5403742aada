/*
 * Decides where the selection's link opens and which program edits a file, by filling the object
 * command and outside editor slots. Editing first checks whether an editor is set up at all, and
 * just then hands the file to the view's selection. The launchers offer the same two sources that
 * check uses, the helper applications and the desktop's associations, so a change to one should be
 * matched in the other.
 */
#include "shell/program/wiring/document_services_links.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/selection/outside_editor_launchers.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"
#include "shell/app/outside/launch_and_edit.h"
#include "shell/app/prefs/helpers/shell_editors.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

void CheckOutEditedSiteFiles(const std::vector<CString>& files) {
  for (const CString& file : files) {
    // Files that lie in no site's local folder are passed over, so the list may mix site files
    // with others.
    if (CSiteInfo* site = CSites::Get().FindSiteByLocalPath(file)) site->CheckOutFile(file, true, false);
  }
}

// Neither the helper applications nor the desktop name an editor for the
// file's kind: the menu shows the helper applications instead of launching.
// Movies go to the animation editor, which the selection asks for itself.
bool NoEditorSetUpFor(const CString& path) {
  CString file = path;
  // A query or anchor would spoil the extension, so the path is cut at whichever comes first. For
  // "pic.gif?v=2" the cut is at 7, which leaves "pic.gif"; the dot is at 3, and the extension
  // becomes ".gif", with its dot.
  if (const int cut = file.FindOneOf(u"?#"); cut >= 0) file = file.Left(cut);
  const int dot = file.ReverseFind(u'.');
  const CString extension = dot < 0 ? CString() : file.Mid(dot);
  // An empty path also answers false, so it goes on to the selection's own launch and not to the
  // menu.
  if (path.IsEmpty() || IsMovieExtension(extension)) return false;
  CString editor;
  GetPrefsModel().helperApps.FindEditorForExtension(extension, editor);
  // The desktop is asked just when the helper applications name no editor, so the user's own
  // setting comes first.
  if (editor.IsEmpty()) GetAssociatedEditor(file, editor);
  return editor.IsEmpty();
}

}  // namespace

void WireLinkServices() {
  ObjectCommandServices& services = GetObjectCommandServices();
  services.followLink = [](CorvelView& view) { view.GetViewSelection()->FollowSelectedLink(&view); };
  services.openLinkedFile = [](const CString& path) { return LaunchAndEdit(path, EditRequest::kLink); };
  services.editInOutsideEditor = [](CorvelView& view, const CString& path, bool& noEditor) {
    if (NoEditorSetUpFor(path)) {
      // The flag is set just in this case and otherwise left alone, so the caller must start it as
      // false. It tells this 0 apart from a 0 returned by the launch itself.
      noEditor = true;
      return 0;
    }
    return view.GetViewSelection()->LaunchAndEdit(&view, path);
  };
  OutsideEditorLaunchers& launchers = GetOutsideEditorLaunchers();
  launchers.editorForExtension = [](const CString& extension, CString& editor) {
    return GetPrefsModel().helperApps.FindEditorForExtension(extension, editor);
  };
  launchers.associatedEditor = &GetAssociatedEditor;
  launchers.checkOutSiteFiles = &CheckOutEditedSiteFiles;
}

void UnwireLinkServices() {
  ObjectCommandServices& services = GetObjectCommandServices();
  services.followLink = nullptr;
  services.openLinkedFile = nullptr;
  services.editInOutsideEditor = nullptr;
  OutsideEditorLaunchers& launchers = GetOutsideEditorLaunchers();
  launchers.editorForExtension = nullptr;
  launchers.associatedEditor = nullptr;
  launchers.checkOutSiteFiles = nullptr;
}

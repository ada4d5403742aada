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
    if (CSiteInfo* site = CSites::Get().FindSiteByLocalPath(file)) site->CheckOutFile(file, true, false);
  }
}

}  // namespace

void WireLinkServices() {
  ObjectCommandServices& services = GetObjectCommandServices();
  services.followLink = [](CorvelView& view) { view.GetViewSelection()->FollowSelectedLink(&view); };
  services.openLinkedFile = [](const CString& path) { return LaunchAndEdit(path, EditRequest::kLink); };
  services.editInOutsideEditor = [](CorvelView& view, const CString& path, bool&) {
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

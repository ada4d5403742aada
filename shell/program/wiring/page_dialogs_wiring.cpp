#include "shell/program/wiring/page_dialogs_wiring.h"

#include "dialogs/images/alt_text_prompts.h"
#include "dialogs/images/image_properties_command.h"
#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/tables/table_property_sheet.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/drop/drop_services.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/editing/editing_natives.h"

void WirePageDialogs() {
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.showPictureProperties = ShowSelectedImageProperties;
  application.showTableProperties = [](CView* view) { ShowTableProperties(view, false); };
  application.showCellProperties = [](CView* view, bool) { ShowTableProperties(view, true); };
  GetObjectCommandServices().imageProperties = [](CorvelView& view, Run* image) {
    ShowImagePropertiesDialog(view, image);
  };
  GetDropServices().promptAltTextForRole = PromptAltTextForRole;
  GetDropServices().askImageAccessibility = AskDroppedImageAccessibility;
  GetEditingNeighbours().insertLinkDialog = [](CorvelDoc*) { ShowInsertLinkDialog(-1); };
  GetClipboardNeighbours().insertLinkDialog = ShowInsertLinkDialog;
}

void UnwirePageDialogs() {
  GetClipboardNeighbours().insertLinkDialog = nullptr;
  GetEditingNeighbours().insertLinkDialog = nullptr;
  GetDropServices().askImageAccessibility = nullptr;
  GetDropServices().promptAltTextForRole = nullptr;
  GetObjectCommandServices().imageProperties = nullptr;
  ApplicationNeighbours& application = GetApplicationNeighbours();
  application.showCellProperties = nullptr;
  application.showTableProperties = nullptr;
  application.showPictureProperties = nullptr;
}

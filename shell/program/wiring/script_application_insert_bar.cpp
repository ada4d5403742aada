#include "shell/program/wiring/script_application_insert_bar.h"

#include "platform/base/collections/afxcoll.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/chooser_natives.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/templates/template_natives.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/inserted_content.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"

namespace {

CString BaseName(const CString& fileName) {
  const int dot = fileName.ReverseFind(u'.');
  return dot < 0 ? fileName : fileName.Left(dot);
}

// While the object runs, its dialogs follow the show-dialogs-on-insert
// preference.
class ObjectDialogsAsPreferred {
 public:
  ObjectDialogsAsPreferred() : before_(ObjectDialogsEnabled()) {
    const auto preferred = GetApplicationNeighbours().showDialogsOnInsert;
    SetObjectDialogsEnabled(!preferred || preferred());
  }
  ~ObjectDialogsAsPreferred() { SetObjectDialogsEnabled(before_); }
  ObjectDialogsAsPreferred(const ObjectDialogsAsPreferred&) = delete;
  ObjectDialogsAsPreferred& operator=(const ObjectDialogsAsPreferred&) = delete;

 private:
  bool before_;
};

// The asset's address, and its text when given, reach the object as its
// asset arguments.
bool InsertAssetObject(const CString& kindName, const CString& address, const CString* text) {
  CPodFrame* bar = GetInsertBarFrame();
  CPodDoc* objects = bar ? bar->Doc() : nullptr;
  if (!objects) return false;
  CString fileName;
  for (const InsertBarCommand& entry : objects->Commands()) {
    if (BaseName(entry.fileName).CompareNoCase(kindName) == 0) {
      fileName = entry.fileName;
      break;
    }
  }
  CPod* button = fileName.IsEmpty() ? nullptr : objects->ButtonOfFileName(fileName);
  if (!button) return false;
  CStringArray arguments;
  arguments.Add(address);
  if (text) arguments.Add(*text);
  ObjectDialogsAsPreferred dialogs;
  ActivateButton(button, &arguments);
  return true;
}

// Markup that went in as one marker the view hides has had its caret placed
// inside it already; the inserted range becomes the selection otherwise.
bool InsertedRunsBecomeTheSelection(CorvelDoc* page, const RunRange& inserted) {
  const auto flags = GetInsertBarServices().viewDisplayFlags;
  RunPos caret;
  return !CheckInsertedContentVisibility(page, inserted, &caret, flags ? flags() : 0);
}

}  // namespace

void WireScriptAssetInsertion() {
  GetTemplateNeighbours().insertBarObject = InsertAssetObject;
  GetEditingNeighbours().checkInsertedRuns = InsertedRunsBecomeTheSelection;
}

void UnwireScriptAssetInsertion() {
  GetTemplateNeighbours().insertBarObject = nullptr;
  GetEditingNeighbours().checkInsertedRuns = nullptr;
}

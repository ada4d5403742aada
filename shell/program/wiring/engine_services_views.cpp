#include "shell/program/wiring/engine_services_views.h"

#include <set>
#include <string>

#include "engine/document/search_dialog/search_dialog.h"
#include "engine/layout/objects/plugin_services.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/view/selection/selection_validation.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/font_prefs.h"
#include "shell/dialogs/editors/dir_picker.h"

namespace {

// The views keep their styles' faces past an accepted preferences dialog,
// which replaces the records: the faces are kept for the whole run.
const char16_t* KeptFace(const CString& face) {
  static std::set<std::u16string> faces;
  return faces.insert(std::u16string(face.View())).first->c_str();
}

void WiredEncodingFonts(int codePage, EncodingFonts* fonts) {
  const FontPrefs* record = FontPrefsForCodePage(codePage);
  if (!record) return;
  if (!record->proportionalName.IsEmpty()) fonts->proportionalFace = KeptFace(record->proportionalName);
  if (record->proportionalCharSet >= 0) fonts->proportionalCharset = static_cast<BYTE>(record->proportionalCharSet);
  if (record->proportionalSize > 0) fonts->proportionalSize = record->proportionalSize;
  if (!record->fixedName.IsEmpty()) fonts->fixedFace = KeptFace(record->fixedName);
  if (record->fixedCharSet >= 0) fonts->fixedCharset = static_cast<BYTE>(record->fixedCharSet);
  if (record->fixedSize > 0) fonts->fixedSize = record->fixedSize;
}

CString WiredDrawingToolContent() {
  CorvelApp* app = GetCorvelApp();
  if (!app) return CString();
  CorvelApp::TrackingInfo info;
  app->GetTrackingInfo(info);
  return info.text;
}

bool WiredChooseSearchFolder(HWND owner, const CString& title, const CString& start, CString* chosen) {
  CorvelDirPicker picker(title, start, owner ? CWnd::FromHandle(owner) : nullptr);
  if (picker.DoModal() != IDOK) return false;
  *chosen = picker.GetFolderPath();
  return true;
}

// Once the view's page is laid out to its end, every object still on it has
// taken back the plug-in parked for it: the ones left over played objects
// the edit removed, and stop with them.
void ReleaseLeftOverPlugins(void* laidOut) {
  if (LivePluginHost* plugins = LivePluginHost::Installed())
    plugins->DestroyInstances(static_cast<CorvelView*>(laidOut)->m_hWnd);
}

}  // namespace

void WireViewNeighbours() {
  ViewServices& view = GetViewServices();
  view.encodingFonts = WiredEncodingFonts;
  view.drawingToolContent = WiredDrawingToolContent;
  view.layoutComplete = ReleaseLeftOverPlugins;
  GetViewSelectionServices().invalidateHeaderBar = [](CorvelView* shown, Run* table) {
    shown->InvalidateHeaderBar(table);
  };
  SearchDialogServices& search = SearchDialogServices::Get();
  search.chooseFolder = WiredChooseSearchFolder;
  search.showHelp = [](DWORD topic, UINT command) {
    if (CorvelApp* app = GetCorvelApp()) app->ShowHelp(topic, command);
  };
}

void UnwireViewNeighbours() {
  SearchDialogServices::Get() = SearchDialogServices{};
  GetViewSelectionServices().invalidateHeaderBar = nullptr;
  ViewServices& view = GetViewServices();
  view.encodingFonts = nullptr;
  view.drawingToolContent = nullptr;
  view.layoutComplete = nullptr;
}

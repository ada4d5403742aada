// The editing view's commands on the selected embedded object (play and
// stop plug-in content, edit a movie or an image in an outside editor,
// follow a link), its view-aid switches and the commands kept as empty
// entries.
#include "engine/layout/items/view_item.h"
#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/chartype.h"

namespace {

constexpr UINT kPlayPluginCommand = 32359;
constexpr UINT kStopPluginCommand = 32360;
constexpr UINT kStopPluginAltCommand = 20089;
constexpr UINT kPlayAllPluginsCommand = 32361;
constexpr UINT kStopAllPluginsCommand = 32362;
constexpr UINT kEditMovieCommand = 32066;
constexpr UINT kEditImageCommand = 32048;
constexpr UINT kFollowLinkCommand = 32149;
constexpr UINT kFollowLinkAltCommand = 32148;
constexpr UINT kTableBordersAidCommand = 30166;
constexpr UINT kImageMapsAidCommand = 30167;
constexpr UINT kLayerBordersAidCommand = 31400;
constexpr UINT kPrintCommand = 57607;
constexpr UINT kEmptyEnabledCommand = 32060;
constexpr UINT kEmptyDisabledCommand = 32142;
constexpr UINT kEmptyDisabledAltCommand = 32147;
// The preferences page where outside editors are set.
constexpr int kOutsideEditorsPage = 20521;

// The selected item when it hosts a plug-in and its run may be acted on.
ViewItemLivePlugin* SelectedPlugin(CorvelView& view) {
  ViewItem* item = view.GetViewSelection()->GetSelectedObjectItem();
  if (!item ||
      !(item->IsType(kItemLivePlugin) || item->IsType(kItemLivePluginAlt) || item->IsType(kItemLivePluginEmbed))) {
    return nullptr;
  }
  // An item of a fitting type but another class gives null as well, so callers need a single test.
  return dynamic_cast<ViewItemLivePlugin*>(item);
}

// The mark comes before the update, so that the update finds something to do. Without a selection
// manager nothing happens.
void AnnouncePluginChange() {
  if (CorvelSelectionManager* manager = ViewSelectionManager()) {
    manager->MarkDirty();
    manager->Update();
  }
}

void RunPlay(CorvelView& view, UINT) {
  ViewItemLivePlugin* item = SelectedPlugin(view);
  if (!item) return;
  item->Play(1);
  AnnouncePluginChange();
}

void RunStop(CorvelView& view, UINT) {
  ViewItemLivePlugin* item = SelectedPlugin(view);
  if (!item) return;
  item->Stop();
  AnnouncePluginChange();
}

// Plug-ins already running are left alone, and the change is announced once after the loop. With
// three items of which one runs, two are started and one announcement follows; with all three
// running there is none.
void RunPlayAll(CorvelView& view, UINT) {
  const std::vector<ViewItemLivePlugin*> items = view.GetPluginItems();
  bool started = false;
  for (ViewItemLivePlugin* item : items) {
    if (item->IsPluginRunning()) continue;
    item->Play(0);
    started = true;
  }
  if (started) AnnouncePluginChange();
}

void RunStopAll(CorvelView& view, UINT) { view.StopPlugins(true); }

void UpdatePlay(CorvelView& view, CCmdUI* ui) {
  ViewItemLivePlugin* item = SelectedPlugin(view);
  ui->Enable(item && !item->IsPluginRunning());
}

// For a selected plug-in exactly one of play and stop is enabled, by whether it runs; with none
// selected both are disabled.
void UpdateStop(CorvelView& view, CCmdUI* ui) {
  ViewItemLivePlugin* item = SelectedPlugin(view);
  ui->Enable(item && item->IsPluginRunning());
}

// The first SRC or MOVIE of the run.
CString SourceOrMovie(const Run* run) {
  CString path;
  run->GetAttributeInto(ATTR_SRC, u"", path, false);
  // MOVIE is read only when SRC is missing or empty.
  if (path.IsEmpty()) run->GetAttributeInto(ATTR_MOVIE, u"", path, false);
  return path;
}

// An OBJECT names its movie in a PARAM "src" or "movie" with a VALUE, or in
// an EMBED inside it.
CString MovieOfObject(Run* object) {
  // Children are taken in document order and the first path that is not empty wins. A PARAM
  // "movie" with an empty VALUE is passed over, and an EMBED after it with src="a.swf" gives
  // "a.swf". Deeper descendants are not searched.
  for (Run* child = object->FirstChildRaw(); child; child = child->NextRaw()) {
    CString found;
    if (IsRunTag(child, TAG_PARAM)) {
      // The null default tells a missing attribute from an empty one; a PARAM lacking NAME or
      // VALUE is skipped.
      const char16_t* name = child->GetAttribute(ATTR_NAME, nullptr, false);
      const char16_t* value = child->GetAttribute(ATTR_VALUE, nullptr, false);
      if (name && value &&
          (pl::CompareNoCase(std::u16string_view(name), u"src") == 0 ||
           pl::CompareNoCase(std::u16string_view(name), u"movie") == 0)) {
        found = value;
      }
    } else if (IsRunTag(child, TAG_EMBED)) {
      found = SourceOrMovie(child);
    }
    if (!found.IsEmpty()) return found;
  }
  return CString();
}

void RunEditMovie(CorvelView& view, UINT) {
  ViewItem* item = view.GetViewSelection()->GetSelectedObjectItem();
  // Differs from SelectedPlugin: any editable object will do here, since only its source run is
  // needed and nothing is played.
  if (!item || !(item->IsType(kItemLivePluginEmbed) || item->IsEditableObject() || item->IsType(kItemLivePlugin))) {
    return;
  }
  Run* run = item->GetSourceRun();
  if (!run) return;
  CString path = SourceOrMovie(run);
  // The run's own attributes come first; the children are searched only for an OBJECT that names
  // no path itself.
  if (path.IsEmpty() && IsRunTag(run, TAG_OBJECT)) path = MovieOfObject(run);
  if (path.IsEmpty()) return;
  // The editor is handed a path to a file, and a query is no part of a file name.
  StripURLQuery(path);
  // Needed for the call only; unlike the image command, this one does not go on to the
  // preferences.
  bool noEditor = false;
  if (auto edit = GetObjectCommandServices().editInOutsideEditor) edit(view, path, noEditor);
}

void RunEditImage(CorvelView& view, UINT) {
  ViewItem* item = view.GetViewSelection()->GetSelectedObjectItem();
  CString path;
  // Two kinds of selection give a path: a graphic by its SRC, and an INPUT without children by its
  // SRC when its TYPE is "image" in upper or lower case. Anything else leaves the path empty.
  if (item && item->IsType(kItemGraphic)) {
    if (Run* run = item->GetSourceRun()) run->GetAttributeInto(ATTR_SRC, u"", path, false);
  } else if (Run* run = item ? item->GetSourceRun() : nullptr; IsRunTag(run, TAG_INPUT) && !run->FirstChildRaw()) {
    CString type;
    run->GetAttributeInto(ATTR_TYPE, u"", type, false);
    if (pl::CompareNoCase(type.View(), u"image") == 0) run->GetAttributeInto(ATTR_SRC, u"", path, false);
  }
  // The slot is called even when the path is empty, so the preferences can open for a missing
  // editor with no image selected.
  const ObjectCommandServices& services = GetObjectCommandServices();
  bool noEditor = false;
  if (services.editInOutsideEditor) services.editInOutsideEditor(view, path, noEditor);
  if (noEditor && services.openPreferences) services.openPreferences(kOutsideEditorsPage);
}

void RunFollowLink(CorvelView& view, UINT id) {
  // The table sends 32148 here too, but only 32149 follows the link.
  if (id != kFollowLinkCommand) return;
  if (auto follow = GetObjectCommandServices().followLink) follow(view);
}

void UpdateFollowLink(CorvelView& view, CCmdUI* ui) {
  ui->Enable(view.GetViewSelection()->GetSelectedLinkRun(&view) != nullptr);
}

// While all aids are hidden none counts as shown, whatever its own switch says. The default case
// stands for the layer borders, the one other id the table sends here.
bool AidShown(CorvelView& view, UINT id) {
  if (view.HidesAllVisualAids()) return false;
  switch (id) {
    case kTableBordersAidCommand: return view.ShowsTableBorders();
    case kImageMapsAidCommand: return view.ShowsImageMaps();
    default: return view.ShowsLayerBorders();
  }
}

// An aid shown goes off; one not shown (its switch off, or all aids
// hidden) comes on.
void RunToggleAid(CorvelView& view, UINT id) {
  // With table borders switched on but all aids hidden, AidShown is false, so the switch is set to
  // true again rather than turned off.
  const bool on = !AidShown(view, id);
  switch (id) {
    case kTableBordersAidCommand: view.SetShowTableBorders(on); break;
    case kImageMapsAidCommand: view.SetShowImageMaps(on); break;
    default: view.SetShowLayerBorders(on); break;
  }
}

void UpdateAid(CorvelView& view, CCmdUI* ui) {
  // The check mark is set whether or not the item is enabled, so a disabled item still shows the
  // state of its aid.
  ui->Enable(!InHiddenStartFrame(view));
  ui->SetCheck(AidShown(view, ui->m_nID) ? 1 : 0);
}

// Gives the print command and the three empty ones a handler that changes nothing.
void RunEmptyObjectCommand(CorvelView&, UINT) {}

void UpdateEmptyEnabled(CorvelView&, CCmdUI* ui) { ui->Enable(TRUE); }

void UpdateEmptyDisabled(CorvelView&, CCmdUI* ui) { ui->Enable(FALSE); }

// Each row holds the first and last id of a range, the handler and the state function, null where
// there is none. The lower id must come first: follow link covers 32148 to 32149, and one aid row
// covers 30166 to 30167. A handler serving several ids tells them apart by the id it is given, so
// widening a range means checking its switch and its default case.
const ViewCommand kObjectCommands[] = {
    {kPlayPluginCommand, kPlayPluginCommand, RunPlay, UpdatePlay},
    {kStopPluginCommand, kStopPluginCommand, RunStop, UpdateStop},
    {kStopPluginAltCommand, kStopPluginAltCommand, RunStop, nullptr},
    {kPlayAllPluginsCommand, kPlayAllPluginsCommand, RunPlayAll, nullptr},
    {kStopAllPluginsCommand, kStopAllPluginsCommand, RunStopAll, nullptr},
    {kEditMovieCommand, kEditMovieCommand, RunEditMovie, nullptr},
    {kEditImageCommand, kEditImageCommand, RunEditImage, nullptr},
    {kFollowLinkAltCommand, kFollowLinkCommand, RunFollowLink, UpdateFollowLink},
    {kTableBordersAidCommand, kImageMapsAidCommand, RunToggleAid, UpdateAid},
    {kLayerBordersAidCommand, kLayerBordersAidCommand, RunToggleAid, UpdateAid},
    {kPrintCommand, kPrintCommand, RunEmptyObjectCommand, nullptr},
    {kEmptyEnabledCommand, kEmptyEnabledCommand, RunEmptyObjectCommand, UpdateEmptyEnabled},
    {kEmptyDisabledCommand, kEmptyDisabledCommand, RunEmptyObjectCommand, UpdateEmptyDisabled},
    {kEmptyDisabledAltCommand, kEmptyDisabledAltCommand, RunEmptyObjectCommand, UpdateEmptyDisabled},
};

}  // namespace

// The span refers to the constant table above, which lives as long as the program, so callers may
// keep it.
std::span<const ViewCommand> ObjectViewCommands() { return kObjectCommands; }

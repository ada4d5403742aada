/*
 * Connects this layer's classes, object creators and native functions to the script runtime, and
 * takes them out again. InstallScriptApi writes function pointers and function tables into shared
 * registries reached through accessor functions; it stores most of them for later use instead of
 * calling them. RemoveScriptApi first undoes the pieces that have their own removal, then empties
 * the registries and neighbour structs, and clears the main service table last. The neighbour
 * structs hold slots that other parts of the program can fill, so removal resets them whole,
 * whoever filled them. The two functions are a pair: what is added to one usually needs its
 * counterpart in the other.
 */
#include "script/api/script_api.h"

#include <memory>

#include "script/api/application/application_behavior_natives.h"
#include "script/api/application/application_class.h"
#include "script/api/application/application_commands.h"
#include "script/api/application/application_document_state.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/application_object.h"
#include "script/api/application/application_page_natives.h"
#include "script/api/application/autotest/autotest_natives.h"
#include "script/api/application/autotest/dialog_control_natives.h"
#include "script/api/application/autotest/test_failure_natives.h"
#include "script/api/application/browser_preview.h"
#include "script/api/application/document_file_natives.h"
#include "script/api/application/document_printer_natives.h"
#include "script/api/application/environment/chooser_natives.h"
#include "script/api/application/environment/document_creation_natives.h"
#include "script/api/application/environment/office_natives.h"
#include "script/api/application/environment/optional_dialog_natives.h"
#include "script/api/application/environment/outside_editor_natives.h"
#include "script/api/application/environment/path_natives.h"
#include "script/api/application/environment/preference_natives.h"
#include "script/api/application/environment/system_natives.h"
#include "script/api/application/environment/text_natives.h"
#include "script/api/application/environment/token_command_natives.h"
#include "script/api/application/interface/find_natives.h"
#include "script/api/application/interface/list_setting_natives.h"
#include "script/api/application/interface/menu_natives.h"
#include "script/api/application/interface/object_palette_class.h"
#include "script/api/application/interface/panel_natives.h"
#include "script/api/application/interface/popup_menu_class.h"
#include "script/api/application/interface/progress_natives.h"
#include "script/api/application/interface/window_natives.h"
#include "script/api/application/media_natives.h"
#include "script/api/application/open_document.h"
#include "script/api/application/open_with.h"
#include "script/api/application/paste_command.h"
#include "script/api/application/program_neighbour_slots.h"
#include "script/api/application/references/object_reference_natives.h"
#include "script/api/application/start_page_class.h"
#include "script/api/application/tasks_palette_class.h"
#include "script/api/application/tl_browser_class.h"
#include "script/api/application/trees/menu_tree_natives.h"
#include "script/api/commands/command_natives.h"
#include "script/api/commands/command_neighbours.h"
#include "script/api/commands/view_command_natives.h"
#include "script/api/document/document_class.h"
#include "script/api/document/document_functions.h"
#include "script/api/document/page_fact_natives.h"
#include "script/api/document/selection_natives.h"
#include "script/api/editing/clipboard_natives.h"
#include "script/api/editing/drop_rules.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/editing/formatting_natives.h"
#include "script/api/editing/key_natives.h"
#include "script/api/editing/link_natives.h"
#include "script/api/editing/selection_edit_natives.h"
#include "script/api/forms/form_classes.h"
#include "script/api/forms/plugin_properties.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/frame/global_names.h"
#include "script/api/frame/obj_window_init.h"
#include "script/api/frame/window_members.h"
#include "script/api/http/http_natives.h"
#include "script/api/images/image_edit_natives.h"
#include "script/api/images/image_editor.h"
#include "script/api/images/image_natives.h"
#include "script/api/nodes/node_classes.h"
#include "script/api/objects/page_objects.h"
#include "script/api/panels/panel_classes.h"
#include "script/api/panels/style_panel.h"
#include "script/api/roles/role_setting_natives.h"
#include "script/api/roles/role_settings.h"
#include "script/api/sites/application_site_natives.h"
#include "script/api/sites/site_class.h"
#include "script/api/sites/site_main_frame_neighbours.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/tables/layout_box_natives.h"
#include "script/api/templates/repeat_entry_buttons.h"
#include "script/api/templates/template_natives.h"
#include "script/api/views/program_view_slots.h"
#include "script/api/views/view_natives.h"
#include "script/api/window/window_natives.h"
#include "script/api/workflow/workflow_natives.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_native_guard.h"

namespace {

// The script kinds of comments, positioned DIV and SPAN elements, and layers.
constexpr int kCommentKind = 14;
// Like the value above, these two are used as indexes into nodeCreators, so they have to agree
// with the kind numbers the runtime looks up there.
constexpr int kLayerBoxKind = 12;
constexpr int kLayerKind = 11;

// Owned here so that the object lives exactly from the end of InstallScriptApi until
// RemoveScriptApi resets it; at other times the pointer is null.
std::unique_ptr<ObjWindowJSInit> g_objWindowInit;

}  // namespace

// Fills the tables in groups: class initializers, hooks for new windows, object creators, Document
// and application functions, neighbour slots, and last the window functions bound by name. A new
// group of natives is reachable from script only once its table is handed over here.
void InstallScriptApi() {
  // A reference, not a copy: all assignments through s below change the shared service table
  // itself.
  ScriptApiServices& s = GetScriptApiServices();
  // Turns the enumerator into an array index and returns the slot by reference, so that each line
  // below can assign to it. The array has to be large enough for the highest JSBuiltInClass value
  // used here.
  auto at = [&s](JSBuiltInClass cls) -> JSClassInitializer& { return s.classInitializers[static_cast<int>(cls)]; };
  // Each slot gets the address of an initializer and nothing is called yet, so the order of these
  // lines does not matter. Pairing a class with another's initializer would still compile, because
  // all the slots have the same type.
  at(JSBuiltInClass::kNode) = InitNodeJSClass;
  at(JSBuiltInClass::kElement) = InitElementJSClass;
  at(JSBuiltInClass::kText) = InitTextJSClass;
  at(JSBuiltInClass::kNodeList) = InitNodeListJSClass;
  at(JSBuiltInClass::kEvent) = InitEventJSClass;
  at(JSBuiltInClass::kNavigator) = InitNavigatorJSClass;
  at(JSBuiltInClass::kDocument) = InitDocumentJSClass;
  at(JSBuiltInClass::kTessaline) = InitTessalineJSClass;
  at(JSBuiltInClass::kComment) = InitCommentJSClass;
  at(JSBuiltInClass::kCSS) = InitCSSJSClass;
  at(JSBuiltInClass::kAttr) = InitAttrJSClass;
  at(JSBuiltInClass::kCSSStyleProps) = InitCSSStylePropsJSClass;
  at(JSBuiltInClass::kHTTP) = InitHTTPJSClass;
  at(JSBuiltInClass::kSite) = InitSiteJSClass;
  at(JSBuiltInClass::kTLBrowser) = InitTLBrowserJSClass;
  at(JSBuiltInClass::kForm) = InitFormJSClass;
  at(JSBuiltInClass::kFormElt) = InitFormEltJSClass;
  at(JSBuiltInClass::kFormBut) = InitFormButJSClass;
  at(JSBuiltInClass::kOption) = InitOptionJSClass;
  at(JSBuiltInClass::kSelect) = InitSelectJSClass;
  at(JSBuiltInClass::kLayer) = InitLayerJSClass;
  at(JSBuiltInClass::kImage) = InitImageJSClass;
  at(JSBuiltInClass::kPlugin) = InitPluginJSClass;
  at(JSBuiltInClass::kOptionsArray) = InitOptionsArrayJSClass;
  at(JSBuiltInClass::kTxtArea) = InitTxtAreaJSClass;
  at(JSBuiltInClass::kTagLibrary) = InitTagLibraryJSClass;
  at(JSBuiltInClass::kTreeControl) = InitTreeControlJSClass;
  at(JSBuiltInClass::kPopupMenu) = InitPopupMenuJSClass;
  at(JSBuiltInClass::kBehaviorPalette) = InitBehaviorPaletteJSClass;
  at(JSBuiltInClass::kCSSRuleTracker) = InitCSSRuleTrackerJSClass;
  at(JSBuiltInClass::kCSSStylePalette) = InitCSSStylePaletteJSClass;
  at(JSBuiltInClass::kObjectPalette) = InitObjectPaletteJSClass;
  // These three are stored as hooks as well. No window gets its members, global names or document
  // object at this point.
  s.defineWindowMembers = DefineWindowMembers;
  s.defineGlobalProperties = DefineJSGlobalProperties;
  s.newDocumentObject = NewWindowDocumentJSObject;
  // The creators of global objects are kept in a registry of their own, outside s. That is why
  // RemoveScriptApi calls ResetGlobalObjectCreators besides clearing the service table.
  SetGlobalObjectCreator(GlobalObject::kNavigator, NewNavigatorJSObject);
  SetGlobalObjectCreator(GlobalObject::kApplication, NewApplicationJSObject);
  SetGlobalObjectCreator(GlobalObject::kEvent, NewEventJSObject);
  SetGlobalObjectCreator(GlobalObject::kSite, NewSiteJSObject);
  SetGlobalObjectCreator(GlobalObject::kHTTP, NewHTTPJSObject);
  // Node objects are chosen by kind number: 14 leads to the comment creator, 12 to the CSS one and
  // 11 to the layer one.
  s.nodeCreators[kCommentKind] = NewCommentJSObject;
  s.nodeCreators[kLayerBoxKind] = NewCSSJSObject;
  s.nodeCreators[kLayerKind] = NewLayerJSObject;
  // Each call hands over one group of functions for Document objects. There is no removal for a
  // single group; ResetDocumentFunctions drops them all together.
  AddDocumentFunctions(SelectionDocumentFunctions());
  AddDocumentFunctions(EditingDocumentFunctions());
  AddDocumentFunctions(SelectionEditDocumentFunctions());
  AddDocumentFunctions(LinkDocumentFunctions());
  AddDocumentFunctions(CommandDocumentFunctions());
  AddDocumentFunctions(ViewCommandDocumentFunctions());
  AddDocumentFunctions(PageFactDocumentFunctions());
  AddDocumentFunctions(RoleSettingDocumentFunctions());
  AddDocumentFunctions(KeyDocumentFunctions());
  AddDocumentFunctions(FormattingDocumentFunctions());
  AddDocumentFunctions(ClipboardDocumentFunctions());
  AddDocumentFunctions(ImageDocumentFunctions());
  AddDocumentFunctions(ImageEditDocumentFunctions());
  AddDocumentFunctions(LayoutBoxDocumentFunctions());
  AddDocumentFunctions(ViewDocumentFunctions());
  AddDocumentFunctions(TemplateDocumentFunctions());
  // The same scheme for the application object, with ResetApplicationFunctions as the counterpart.
  // A function group meant for both objects would have to be handed over to both tables.
  AddApplicationFunctions(ImageEditApplicationFunctions());
  AddApplicationFunctions(WorkflowApplicationFunctions());
  AddApplicationFunctions(ApplicationDocumentPrinterFunctions());
  AddApplicationFunctions(ApplicationPageFunctions());
  AddApplicationFunctions(ApplicationDocumentFileFunctions());
  AddApplicationFunctions(ApplicationPasteFunctions());
  AddApplicationFunctions(ApplicationOpenDocumentFunctions());
  AddApplicationFunctions(ApplicationMediaFunctions());
  AddApplicationFunctions(ApplicationBehaviorFunctions());
  AddApplicationFunctions(ApplicationAutotestFunctions());
  AddApplicationFunctions(ApplicationDialogControlFunctions());
  AddApplicationFunctions(ApplicationTestFailureFunctions());
  AddApplicationFunctions(ApplicationOptionalDialogFunctions());
  AddApplicationFunctions(ApplicationOfficeFunctions());
  AddApplicationFunctions(ApplicationCommandFunctions());
  AddApplicationFunctions(ApplicationDocumentStateFunctions());
  AddApplicationFunctions(MenuTreeApplicationFunctions());
  AddApplicationFunctions(ObjectReferenceApplicationFunctions());
  AddApplicationFunctions(ApplicationTextFunctions());
  AddApplicationFunctions(ApplicationPathFunctions());
  AddApplicationFunctions(ApplicationPreferenceFunctions());
  AddApplicationFunctions(ApplicationSystemFunctions());
  AddApplicationFunctions(ApplicationPanelFunctions());
  AddApplicationFunctions(ApplicationWindowFunctions());
  AddApplicationFunctions(ApplicationMenuFunctions());
  AddApplicationFunctions(ApplicationProgressFunctions());
  // The progress dialog's functions go to a place of their own through a Set call, although the
  // application's progress functions are added just above.
  SetProgressDialogFunctions(ProgressDialogFunctions());
  AddApplicationFunctions(ApplicationTokenCommandFunctions());
  AddApplicationFunctions(ApplicationFindFunctions());
  AddApplicationFunctions(ApplicationListSettingFunctions());
  AddApplicationFunctions(ApplicationOutsideEditorFunctions());
  AddApplicationFunctions(ApplicationDocumentCreationFunctions());
  AddApplicationFunctions(ApplicationChooserFunctions());
  AddApplicationFunctions(ApplicationSiteFunctions());
  // From here on the slots through which layers reach each other are filled. They are separate
  // from the function tables above and are emptied separately on removal.
  InstallApplicationNeighbourSlots();
  // These two initializers sit in the neighbour struct and not in classInitializers, so clearing
  // the service table does not reach them; RemoveScriptApi sets both to null by hand.
  GetScriptApiNeighbours().initStartPageClass = InitStartPageJSClass;
  GetScriptApiNeighbours().initTasksPaletteClass = InitTasksPaletteJSClass;
  InstallProgramViewSlots();
  // This call and the next two each have a Remove twin, which RemoveScriptApi calls before
  // anything else.
  InstallSiteMainFrameNeighbours();
  InstallDropRules();
  InstallRepeatEntryButtons();
  // Window functions are bound to their natives by name, so the string has to match the name under
  // which the window's function is declared. JSGuardedNative wraps the native at compile time,
  // which keeps the guard in place without a table entry.
  SetWindowFunctionNative("getTokens", JSGuardedNative<GetTokensNative>);
  BindWindowBoxNatives();
  BindWindowViewNatives();
  BindObjectReferenceWindowNatives();
  BindChooserWindowNatives();
  // The window's open previews as browseDocument does.
  SetWindowFunctionNative("open", JSGuardedNative<BrowseDocument>);
  // Made last, when all the tables above are filled. On a repeated install the new object would be
  // constructed before the old one is destroyed, since the assignment happens after make_unique
  // returns.
  g_objWindowInit = std::make_unique<ObjWindowJSInit>();
}

// Goes from the pieces with their own removal to the plain tables, with the service table at the
// very end. Whatever still needs a slot or a service while it shuts down has to be placed above
// the line that empties it.
void RemoveScriptApi() {
  RemoveSiteMainFrameNeighbours();
  RemoveDropRules();
  RemoveRepeatEntryButtons();
  // Documents made by scripts are released while the function tables, the neighbour slots and the
  // services are still filled, so code that runs during their release finds the same surroundings
  // as before.
  ReleaseScriptMadeDocuments();
  // Destroyed before the window function table is cleared, the reverse of the order in which
  // InstallScriptApi set them up.
  g_objWindowInit.reset();
  // What the other owners bound into this layer's tables goes too.
  ResetGlobalObjectCreators();
  // Clears all names at once, "getTokens" and "open" as well as those bound by the four Bind
  // calls.
  ClearWindowFunctionNatives();
  ResetDocumentFunctions();
  ResetApplicationFunctions();
  // Each assignment of this form writes a default struct over the shared one. The struct stays at
  // its address, so references to it remain valid, but function pointers copied out of it earlier
  // are not affected.
  GetEditingNeighbours() = EditingNeighbours{};
  GetPageFactNeighbours() = PageFactNeighbours{};
  GetKeyMoveNeighbours() = KeyMoveNeighbours{};
  GetFormattingNeighbours() = FormattingNeighbours{};
  GetClipboardNeighbours() = ClipboardNeighbours{};
  GetImageEditorNeighbours() = ImageEditorNeighbours{};
  GetImageViewNeighbours() = ImageViewNeighbours{};
  GetLayoutBoxNeighbours() = LayoutBoxNeighbours{};
  GetFrameViewNeighbours() = FrameViewNeighbours{};
  GetToolbarNeighbours() = ToolbarNeighbours{};
  GetScriptViewServices() = ScriptViewServices{};
  // Only three members of this struct are cleared, one by one, and its other members keep their
  // values. A new slot set by InstallScriptApi therefore needs its own line here.
  GetScriptApiNeighbours().showViewSelection = nullptr;
  GetScriptApiNeighbours().initStartPageClass = nullptr;
  GetScriptApiNeighbours().initTasksPaletteClass = nullptr;
  GetTemplateNeighbours() = TemplateNeighbours{};
  GetRoleSettingsNeighbours() = RoleSettingsNeighbours{};
  // This and the similar calls below reset plain state, not slots. Without them a value set during
  // one run would still hold after a later install in the same process.
  SetTextOnlyOverride(false);
  GetBehaviorNeighbours() = BehaviorNeighbours{};
  GetBrowserNeighbours() = BrowserNeighbours{};
  GetTLBrowserNeighbours() = TLBrowserNeighbours{};
  GetStylePanelNeighbours() = StylePanelNeighbours{};
  GetStartPageNeighbours() = StartPageNeighbours{};
  GetPluginPropertyNeighbours() = PluginPropertyNeighbours{};
  ForgetInternetConnectionState();
  GetOpenWithNeighbours() = OpenWithNeighbours{};
  GetOpenDocumentNeighbours() = OpenDocumentNeighbours{};
  GetDocumentStateNeighbours() = DocumentStateNeighbours{};
  GetApplicationNeighbours() = ApplicationNeighbours{};
  // Again a single member: the other slots of the command neighbours are left as they are.
  GetCommandNeighbours().showsHeadView = nullptr;
  GetSiteScriptNeighbours() = SiteScriptNeighbours{};
  ResetStringBuffers();
  ResetGarbageCollectionSuspension();
  // With the two calls below this sets fixed starting values: empty paste settings, object dialogs
  // on and the action dialog off. The two flags differ, so a blanket reset to false would not do.
  SetPasteSettings(CString());
  SetObjectDialogsEnabled(true);
  SetActionDialogAllowed(false);
  // Last, because this drops the class initializers, the window hooks and the node creators in one
  // step. After it the runtime has nothing of this layer until InstallScriptApi runs again.
  GetScriptApiServices() = ScriptApiServices{};
}

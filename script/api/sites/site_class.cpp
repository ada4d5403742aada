/*
 * Puts together the one function table of the script class Site and uses it to set up the class
 * and its objects. The natives come as rows from three lists, for commands, panes and settings,
 * while the order is fixed here by name. The table is built on first use and then kept unchanged,
 * since the engine is given a bare pointer into it. The functions go onto the class's prototype,
 * and each object made here gets that prototype.
 */
#include "script/api/sites/site_class.h"

#include <string_view>
#include <vector>

#include "script/api/frame/native_stubs.h"
#include "script/api/sites/site_natives.h"
#include "script/runtime/js_classes.h"

namespace {

// Used both for the prototype and for the objects, so that the two are of the same class. It has
// no flags and no hooks of its own.
constexpr JSClass kSiteClass = {"Site", 0, nullptr, nullptr, nullptr, nullptr};

// Decides which functions scripts see and in what order. A row whose name is not listed here does
// not reach the table, so a new native needs an entry here as well as its row.
constexpr const char* kTableOrder[] = {
    "setAsHomePage",
    "deleteSelection",
    "invertSelection",
    "selectAll",
    "makeEditable",
    "renameSelection",
    "viewAsRoot",
    "changeLink",
    "changeLinkSitewide",
    "addLinkToNewFile",
    "newHomePage",
    "addLinkToExistingFile",
    "removeLink",
    "selectHomePage",
    "recreateCache",
    "defineSites",
    "newSite",
    "configureServerNew",
    "configureServer",
    "configureServerDelete",
    "getIsServerSite",
    "getCurrentServerSite",
    "setLayout",
    "synchronize",
    "cancelFTPCommand",
    "canShowPageTitles",
    "canOpen",
    "canAddLink",
    "canChangeLink",
    "canRemoveLink",
    "canFindLinkSource",
    "canRecreateCache",
    "canSynchronize",
    "canMakeEditable",
    "canSetLayout",
    "canConnect",
    "canViewAsRoot",
    "canRename",
    "canBrowseDocument",
    "browseDocument",
    "findLinkSource",
    "open",
    "getLinkVisibility",
    "getSites",
    "getRemoteRoot",
    "getLocalRootURL",
    "getLocalPathToFiles",
    "isSiteMode",
    "isExpanded",
    "expand",
    "getRemoteURL",
    "getCurrentSite",
    "setCurrentSite",
    "getConnectionState",
    "getSelection",
    "getRemoteSelection",
    "getShowToolTips",
    "getShowDependents",
    "getShowHiddenFiles",
    "getShowPageTitles",
    "setLinkVisibility",
    "refresh",
    "selectNewer",
    "setConnectionState",
    "setSelection",
    "setShowToolTips",
    "setShowDependents",
    "setShowHiddenFiles",
    "setShowPageTitles",
    "getAppServerAccessType",
    "getAppServerPathToFiles",
    "getServerModelNameForSite",
    "getServerDisplayNameForSite",
    "getAppURLPrefixForSite",
    "editColumns",
    "showMapOnly",
    "showMapAndFiles",
    "canRefresh",
    "canSelectNewer",
    "getFocus",
    "setFocus",
    "getCheckOutUserForFile",
    "remoteIsValid",
    "windowIsFrontmost",
    "findInSiteFiles",
    "canFindInSiteFiles",
    "locateInSite",
    "canLocateInSite",
    "get",
    "checkOut",
    "undoCheckOut",
    "put",
    "doRevertFileDlg",
    "canDoRevertFileDlg",
    "checkIn",
    "canGet",
    "canCheckOut",
    "canPut",
    "canCheckIn",
    "canUndoCheckOut",
    "getCheckOutUser",
    "sendFTPCommand",
    "setPermissions",
    "getPermissions",
    "makeNewTessalineFile",
    "makeNewFolder",
    "canMakeNewFile",
    "canMakeNewFolder",
    "canEditColumns",
    "canSelectCheckedOutFiles",
    "selectCheckedOutFiles",
    "getHomePage",
    "saveAsImage",
    "cloak",
    "uncloak",
    "uncloakAll",
    "canCloak",
    "canUncloak",
    "isCloaked",
    "getCloakingEnabled",
    "setCloakingEnabled",
    "showCloakingSettings",
    "importSite",
    "exportSite",
    "tryDefineOrEditSite",
    "getSiteForURL",
    "showExpandedView",
    "canShowExpandedView",
    "isActionPending",
    "showTestingServerBinDeployDialog",
    "getNeedToDeployTestingServerBin",
    "deployFilesToTestingServerBin",
};
// Catches a name added or lost by accident. It counts the names only and does not check that each
// has a row.
static_assert(std::size(kTableOrder) == 132);

// Compares the text of the names, not their addresses. The lists are searched in the order
// commands, panes, settings, and the first match wins. The result points into the list that holds
// the row.
const JSFunctionSpec* FindRow(std::string_view name) {
  for (auto rows : {SiteCommandFunctions(), SitePaneFunctions(), SiteSettingFunctions()}) {
    for (const JSFunctionSpec& row : rows) {
      if (name == row.name.string()) return &row;
    }
  }
  return nullptr;
}

std::vector<JSFunctionSpec> BuildTable() {
  std::vector<JSFunctionSpec> table;
  table.reserve(std::size(kTableOrder) + 1);
  for (const char* name : kTableOrder) {
    // A name without a row is left out and the next row moves up, because an empty row in the
    // middle would end the table for the engine.
    if (const JSFunctionSpec* row = FindRow(name)) table.push_back(*row);
  }
  // The engine is given no length and reads rows until this one.
  table.push_back(JS_FS_END);
  return table;
}

}  // namespace

const JSFunctionSpec* SiteFunctionTable() {
  // Built once; the vector is not touched afterwards, so the pointer from data() stays valid for
  // as long as the program runs.
  static const std::vector<JSFunctionSpec> table = BuildTable();
  return table.data();
}

JSObject* InitSiteJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject) {
  // The table is passed in the place for prototype functions; the nulls around it mean no
  // properties and no static members.
  return JS_InitClass(cx, window, nullptr, &kSiteClass, JSNativeReturnTrue, 0, nullptr, SiteFunctionTable(), nullptr,
                      nullptr);
}

JSObject* NewSiteJSObject(JSContext* cx, JS::HandleObject window) {
  // Rooted because creating the object can start a garbage collection. Without a prototype the
  // result is null rather than an object that lacks the functions.
  JS::RootedObject proto(cx, GetJSClassPrototype(window, JSBuiltInClass::kSite));
  return proto ? JS_NewObjectWithGivenProto(cx, &kSiteClass, proto) : nullptr;
}

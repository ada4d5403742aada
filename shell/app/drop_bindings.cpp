// What a drop on the editing view asks of the script layer and the
// application: the page scripts' office and conversion commands with their
// arguments, the translators' claim on inserted markup, and the extensions
// the program edits as pages, the page's folder on its site, and the site's
// file naming rules for a file dropped onto it, and the copy a site is
// given of a file from outside it. Office programs are never found here, so an office
// document asked for as content is offered through "DropOffice".
#include <algorithm>
#include <memory>

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/view/corvel_view.h"
#include "script/commands/run_js_command.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_strings.h"
#include "script/translators/translators.h"
#include "shell/app/corvel_app.h"
#include "shell/app/script_bindings.h"
#include "shell/controls/choosers/outside_file_links.h"

namespace {

bool ToDropScriptValue(JSContext* cx, JS::HandleValue value, DropScriptValue& out) {
  if (value.isNullOrUndefined()) {
    out = DropScriptValue::Null();
  } else if (value.isBoolean()) {
    out = DropScriptValue::Bool(value.toBoolean());
  } else if (value.isString()) {
    CString text;
    if (!JSStringToCString(value.toString(), text)) return false;
    out = DropScriptValue::Text(text);
  } else {
    // Kept rooted while the drop holds it.
    auto rooted = std::make_shared<JS::PersistentRootedValue>(cx, value);
    out = DropScriptValue{DropScriptValue::kScriptOwned, false, CString(), rooted};
  }
  return true;
}

bool FromDropScriptValue(JSContext* cx, const DropScriptValue& value, JS::MutableHandleValue out) {
  switch (value.kind) {
    case DropScriptValue::kNull: out.setNull(); return true;
    case DropScriptValue::kBool: out.setBoolean(value.flag); return true;
    case DropScriptValue::kText: {
      JSString* text = JSNewStringFromCString(cx, value.text);
      if (!text) return false;
      out.setString(text);
      return true;
    }
    case DropScriptValue::kScriptOwned:
      out.set(value.scriptOwned ? static_cast<JS::PersistentRootedValue*>(value.scriptOwned.get())->get()
                                : JS::NullValue());
      return true;
  }
  return false;
}

bool RunDropCommand(const char16_t* name, std::vector<DropCommandArgument>& args) {
  JSContext* cx = GetJSContext();
  JSObject* global = GetJSGlobalObject();
  if (!cx || !global) return false;
  JSAutoRealm realm(cx, global);
  JS::RootedValueVector values(cx);
  JS::RootedObjectVector arrays(cx);
  for (const DropCommandArgument& arg : args) {
    JS::RootedValue value(cx);
    if (!FromDropScriptValue(cx, arg.value, &value)) return false;
    if (arg.inArray) {
      JS::RootedObject array(cx, JS::NewArrayObject(cx, 1));
      if (!array || !JS_SetElement(cx, array, 0, value) || !arrays.append(array)) return false;
      value.setObject(*array);
    }
    if (!values.append(value)) return false;
  }
  RunJSCommandByName(CString(name), static_cast<int>(values.length()), values.begin());
  size_t nextArray = 0;
  for (DropCommandArgument& arg : args) {
    if (!arg.inArray) continue;
    JS::RootedObject array(cx, arrays[nextArray++]);
    JS::RootedValue left(cx);
    if (JS_GetElement(cx, array, 0, &left)) ToDropScriptValue(cx, left, arg.value);
  }
  JS_ClearPendingException(cx);
  return true;
}

// The folder the window's page has in its site's local location, with its
// final separator; empty when no site serves the page.
CString PageFolderOnSite(CorvelView* view) {
  FileStateManager* manager = view ? FileStateManager::FromFrame(view->GetParentFrame()) : nullptr;
  if (!manager) return CString();
  const CString address = manager->GetURL(false, true);
  CZSiteManager& sites = CZSiteManager::GetInstance();
  if (address.IsEmpty() || !sites.GetSiteForURL(address)) return CString();
  const CString local = sites.GetLocalPath(address, kLocationLocal);
  const int separator = std::max(local.ReverseFind(u'\\'), local.ReverseFind(u'/'));
  return separator < 0 ? CString() : local.Left(separator + 1);
}

bool ClaimedByTranslators(const CString& markup) { return IsTranslatableMarkup(markup, markup.GetLength()); }

bool EditedAsPage(const CString& extension) {
  const CorvelApp* app = GetCorvelApp();
  return app && app->IsEditableExtension(extension);
}

}  // namespace

namespace script_bindings {

void BindDropping() {
  DropServices& services = GetDropServices();
  services.runDropCommand = &RunDropCommand;
  services.isTranslatableMarkup = &ClaimedByTranslators;
  services.isEditableExtension = &EditedAsPage;
  services.validateNewFileName = &ValidateNewFileName;
  services.pageFolder = &PageFolderOnSite;
  services.linkOutsideFile = &LinkCopyOfOutsideFile;
}

void UnbindDropping() {
  DropServices& services = GetDropServices();
  services.runDropCommand = nullptr;
  services.isTranslatableMarkup = nullptr;
  services.isEditableExtension = nullptr;
  services.validateNewFileName = nullptr;
  services.pageFolder = nullptr;
  services.linkOutsideFile = nullptr;
}

}  // namespace script_bindings

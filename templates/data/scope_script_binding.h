// The script object of a template data scope: a proxy whose reads and
// writes of names go to the scope's parameters (a repeat entry also answers
// its row facts), kept alive while the scope lives and cut loose from it
// when the scope goes, after which every read of it fails.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class TemplateDataScope;

// The scope a scope object stands for; null for any other object and for an
// object whose scope is gone.
TemplateDataScope* ScopeOfScriptObject(JSObject* object);
// Defines the classes TemplateInstance and RepeatEntry on holder (a global),
// their prototypes children of one common prototype and both carrying the
// methods (the template programs' natives; the table must outlive them).
// Scope objects are made in the current realm, whose global must hold the
// classes.
bool InitTemplateInstanceJSClasses(JSContext* cx, JS::HandleObject holder, const JSFunctionSpec* methods);
// A script value as text, as String() makes it; empty when the engine cannot
// (the error is dropped). The program's text is UTF-16 like the engine's, so
// no character is lost to the scope's code page: the page's writer makes
// references of those its code page lacks.
CString ValueToText(JSContext* cx, JS::HandleValue value);

class ScopeScriptBinding {
 public:
  explicit ScopeScriptBinding(TemplateDataScope& scope) : scope_(scope) {}
  ~ScopeScriptBinding();
  ScopeScriptBinding(const ScopeScriptBinding&) = delete;
  ScopeScriptBinding& operator=(const ScopeScriptBinding&) = delete;

  // Made on first use; null when the engine cannot make it.
  JSObject* Object(JSContext* cx);
  void Unbind();

 private:
  TemplateDataScope& scope_;
  std::unique_ptr<JS::PersistentRooted<JSObject*>> object_;
};

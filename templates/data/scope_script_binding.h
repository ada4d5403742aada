// The script object of a template data scope: a proxy whose reads and
// writes of names go to the scope's parameters (a repeat entry also answers
// its row facts), kept alive while the scope lives and cut loose from it
// when the scope goes, after which every read of it fails.
#pragma once

#include <memory>

#include "script/runtime/js_api.h"

class TemplateDataScope;

// The scope a scope object stands for; null for any other object and for an
// object whose scope is gone.
TemplateDataScope* ScopeOfScriptObject(JSObject* object);
// The methods that every scope object made from now on carries (the
// template programs' natives); the table must outlive the objects.
void SetScopeScriptMethods(const JSFunctionSpec* methods);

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

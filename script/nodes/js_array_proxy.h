// A script array made by the program for a script, rooted while the proxy
// lives.
#pragma once

#include <span>

#include "platform/base/collections/afxcoll.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
struct Run;

class JSArrayProxy {
 public:
  // An empty array of length n.
  JSArrayProxy(JSContext* cx, int length);
  // One script string per text, in order.
  JSArrayProxy(JSContext* cx, const CStringList& texts);
  JSArrayProxy(JSContext* cx, const CStringArray& texts);
  JSArrayProxy(JSContext* cx, std::span<const CString> texts);
  JSArrayProxy(JSContext* cx, std::span<const int> numbers);
  // Element i is the script object of the i-th run; a run without one
  // leaves a hole.
  JSArrayProxy(JSContext* cx, std::span<Run* const> runs, CorvelDoc* document);
  JSArrayProxy(const JSArrayProxy&) = delete;
  JSArrayProxy& operator=(const JSArrayProxy&) = delete;
  ~JSArrayProxy();

  bool SetString(int index, const char16_t* text, CorvelDoc* document);
  bool SetValue(int index, JS::HandleValue value);
  JSObject* Array() const { return array_.get(); }

 private:
  void Make(int length);

  JSContext* cx_;
  JS::Heap<JSObject*> array_;
};

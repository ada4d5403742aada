// The one argument parser of the natives: a wide format of conversions, one
// output per conversion, arguments taken left to right. A conversion is "%",
// then optionally "*" (the argument may be missing), "0" (null leaves the
// output alone) and "@" (an array of that type), then a letter:
//   S  any value as text            @S  an array, its elements as texts
//   d  an integral number           @d  an array of integral numbers
//   B  any value as a boolean       O   an object, null refused
//   R  the node of a node object    N   the node, or null when there is none
// Other characters of the format are skipped. A missing optional argument
// ends the parse with success and leaves the later outputs as they were
// preset; a missing required one reports numbered text 3058 with the
// native's name, a refused one 3049 with the name and the position from 1.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CorvelDoc;
struct Run;

// One output of ParseJSArgs; made implicitly from the pointer a letter
// writes through.
class JSArgOut {
 public:
  enum class Kind { kText, kTextList, kInteger, kIntegerList, kBoolean, kObject, kNode };

  JSArgOut(CString* text) : kind_(Kind::kText), target_(text) {}
  JSArgOut(CStringArray* texts) : kind_(Kind::kTextList), target_(texts) {}
  JSArgOut(int* number) : kind_(Kind::kInteger), target_(number) {}
  JSArgOut(std::vector<int>* numbers) : kind_(Kind::kIntegerList), target_(numbers) {}
  JSArgOut(bool* flag) : kind_(Kind::kBoolean), target_(flag) {}
  JSArgOut(JS::RootedObject* object) : kind_(Kind::kObject), target_(object) {}
  JSArgOut(Run** node) : kind_(Kind::kNode), target_(node) {}

  Kind kind() const { return kind_; }
  template <typename T>
  T* As() const {
    return static_cast<T*>(target_);
  }

 private:
  Kind kind_;
  void* target_;
};

bool ParseJSArgList(JSContext* cx, unsigned argc, const JS::Value* argv, const char* nativeName, const char16_t* format,
                    std::span<const JSArgOut> outs);

template <typename... Outs>
bool ParseJSArgs(JSContext* cx, unsigned argc, const JS::Value* argv, const char* nativeName, const char16_t* format,
                 Outs... outs) {
  const std::array<JSArgOut, sizeof...(Outs)> list{JSArgOut(outs)...};
  return ParseJSArgList(cx, argc, argv, nativeName, format, list);
}

// The form the document and application objects' natives use: the document
// they act on (or none) and an option from 0 to 2 change nothing; texts are
// always taken as UTF-16 units.
template <typename... Outs>
bool ParseJSArgsForDocument(JSContext* cx, CorvelDoc*, int, unsigned argc, const JS::Value* argv,
                            const char* nativeName, const char16_t* format, Outs... outs) {
  return ParseJSArgs(cx, argc, argv, nativeName, format, outs...);
}

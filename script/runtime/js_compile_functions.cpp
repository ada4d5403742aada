/*
 * Finds the top-level function declarations of a script text and evaluates each of them alone in a
 * scope. FindDeclarations parses the text with Reflect.parse in a separate global, turns the
 * tree's line and column positions into text offsets and moves each start back to the keyword.
 * DefineTopLevelFunctions then compiles just those ranges, so the text's other statements do not
 * run here. ScopeDefinesFunctionsOnCompile reads the scope's flag for this;
 * DefineTopLevelFunctions does not test it itself.
 */
#include "script/runtime/js_compile_functions.h"

#include <string_view>
#include <vector>

#include "script/runtime/js_classes.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_roots.h"
#include "script/runtime/js_strings.h"

namespace {

// run is the engine run in which global was made; a global of an earlier run must not be used
// again.
struct ParserRealm {
  JS::Heap<JSObject*> global;
  unsigned run = 0;
};

ParserRealm& Parser() {
  // Never deleted, so the Heap pointer's destructor does not run at exit, when the engine may
  // already be gone.
  static auto* parser = new ParserRealm;
  return *parser;
}

// A global of its own with Reflect.parse, so that page scripts never see it.
JSObject* ParserGlobal(JSContext* cx) {
  ParserRealm& p = Parser();
  if (p.run == CurrentScriptEngineRun() && p.global) return p.global;
  JS::RootedObject sibling(cx, GetJSGlobalObject());
  JS::RootedObject global(cx, NewJSWindowGlobal(cx, nullptr, sibling));
  if (!global) return nullptr;
  {
    JSAutoRealm realm(cx, global);
    if (!JS_InitReflectParse(cx, global)) return nullptr;
  }
  // Reached only once the global has its parser. After a failure above, run is unchanged and the
  // next call tries again.
  if (p.run != CurrentScriptEngineRun()) {
    p.run = CurrentScriptEngineRun();
    JSAddRoot(&p.global, "ReflectParse");
  }
  p.global = global;
  return global;
}

// On failure out keeps its value and an exception may stay pending, in GetObject too;
// DefineTopLevelFunctions clears it after the search.
bool GetNumber(JSContext* cx, JS::HandleObject obj, const char* name, int& out) {
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, obj, name, &value) || !value.isNumber()) return false;
  out = static_cast<int>(value.toNumber());
  return true;
}

bool GetObject(JSContext* cx, JS::HandleObject obj, const char* name, JS::MutableHandleObject out) {
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, obj, name, &value) || !value.isObject()) return false;
  out.set(&value.toObject());
  return true;
}

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// The offsets at which the text's lines start, as the engine counts lines.
std::vector<int> LineStarts(const char16_t* text, int length) {
  std::vector<int> starts{0};
  for (int i = 0; i < length; ++i) {
    if (!IsLineBreak(text[i])) continue;
    // A CR LF pair is one break: "a\r\nb" gives the starts 0 and 3.
    if (text[i] == u'\r' && i + 1 < length && text[i + 1] == u'\n') ++i;
    starts.push_back(i + 1);
  }
  return starts;
}

// The text offset of a {line, column} position object.
bool OffsetOf(JSContext* cx, JS::HandleObject position, const std::vector<int>& lineStarts, int firstLine, int length,
              int& offset) {
  int line = 0, column = 0;
  if (!GetNumber(cx, position, "line", line) || !GetNumber(cx, position, "column", column)) return false;
  const int index = line - firstLine;
  if (index < 0 || index >= static_cast<int>(lineStarts.size())) return false;
  offset = lineStarts[index] + column;
  // An offset equal to length is valid, as an end position lies just behind the last character.
  return offset >= 0 && offset <= length;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0xA0 || IsLineBreak(c); }

bool IsIdentifierCodeUnit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' ||
         c > 0x7F;
}

int SkipSpaceBackward(const char16_t* text, int at) {
  while (at > 0 && IsSpace(text[at - 1])) --at;
  return at;
}

// Whether the word ends at `at` and stands alone.
bool WordEndsAt(const char16_t* text, int at, std::u16string_view word) {
  const int start = at - static_cast<int>(word.size());
  // start is tested first, so the view is not built in front of the text.
  return start >= 0 && std::u16string_view(text + start, word.size()) == word &&
         (start == 0 || !IsIdentifierCodeUnit(text[start - 1]));
}

// The engine places a declaration at its name; the declaration's text starts
// at its "function" keyword (with "async" before it, or "*" after it).
int DeclarationStart(const char16_t* text, int nameStart) {
  // In "async function f(){}" the name is at 15. Skipping the space gives 14, the keyword moves it
  // to 6, and "async", which ends at 5, moves it to 0. If anything but spaces and a star stands
  // between keyword and name, the result is -1.
  int at = SkipSpaceBackward(text, nameStart);
  if (at > 0 && text[at - 1] == u'*') at = SkipSpaceBackward(text, at - 1);
  if (!WordEndsAt(text, at, u"function")) return -1;
  at -= 8;
  const int beforeAsync = SkipSpaceBackward(text, at);
  if (beforeAsync < at && WordEndsAt(text, beforeAsync, u"async")) at = beforeAsync - 5;
  return at;
}

// start and end are offsets into the text, with end exclusive. line is the parser's line for the
// start position, in the caller's numbering.
struct Declaration {
  int start;
  int end;
  int line;
};

// The source ranges of the top-level function declarations of the text.
std::vector<Declaration> FindDeclarations(JSContext* cx, const char16_t* text, int length, int firstLine) {
  std::vector<Declaration> found;
  JS::RootedObject global(cx, ParserGlobal(cx));
  if (!global) return found;
  JSAutoRealm realm(cx, global);
  JS::RootedObject reflect(cx);
  JS::RootedValueArray<2> args(cx);
  JS::RootedObject options(cx, JS_NewPlainObject(cx));
  JSString* source = JS_NewUCStringCopyN(cx, text, static_cast<size_t>(length));
  if (!options || !source || !GetObject(cx, global, "Reflect", &reflect) ||
      !JS_DefineProperty(cx, options, "loc", JS::TrueHandleValue, JSPROP_ENUMERATE) ||
      !JS_DefineProperty(cx, options, "line", firstLine, JSPROP_ENUMERATE)) {
    return found;
  }
  args[0].setString(source);
  args[1].setObject(*options);
  JS::RootedValue ast(cx);
  // A syntax error makes parse throw, and the list stays empty.
  if (!JS_CallFunctionName(cx, reflect, "parse", args, &ast) || !ast.isObject()) return found;
  JS::RootedObject program(cx, &ast.toObject());
  JS::RootedObject body(cx);
  uint32_t count = 0;
  if (!GetObject(cx, program, "body", &body) || !JS::GetArrayLength(cx, body, &count)) return found;
  const std::vector<int> lineStarts = LineStarts(text, length);
  JS::RootedValue item(cx), type(cx);
  JS::RootedObject statement(cx), loc(cx), start(cx), end(cx);
  // Looks only at the program's direct statements; a function inside a block, or one assigned to a
  // variable, is not taken.
  for (uint32_t i = 0; i < count; ++i) {
    if (!JS_GetElement(cx, body, i, &item) || !item.isObject()) continue;
    statement = &item.toObject();
    CString typeName;
    if (!JS_GetProperty(cx, statement, "type", &type) || !JSValueToCString(cx, type, typeName) ||
        typeName != u"FunctionDeclaration") {
      continue;
    }
    Declaration d{};
    if (GetObject(cx, statement, "loc", &loc) && GetObject(cx, loc, "start", &start) &&
        GetObject(cx, loc, "end", &end) && OffsetOf(cx, start, lineStarts, firstLine, length, d.start) &&
        OffsetOf(cx, end, lineStarts, firstLine, length, d.end) && GetNumber(cx, start, "line", d.line)) {
      d.start = DeclarationStart(text, d.start);
      // Leaves out a declaration whose keyword was not found, for which the start is -1.
      if (d.start >= 0 && d.start < d.end) found.push_back(d);
    }
  }
  return found;
}

}  // namespace

bool ScopeDefinesFunctionsOnCompile(JSContext* cx, JS::HandleObject scope) {
  JSAutoRealm realm(cx, scope);
  JS::RootedValue flag(cx);
  if (!JS_GetProperty(cx, scope, "QV_defineFunctionsOnCompile", &flag)) {
    JS_ClearPendingException(cx);
    return false;
  }
  // Only the boolean true counts; a 1 or the string "true" does not.
  return flag.isTrue();
}

void DefineTopLevelFunctions(JSContext* cx, JS::HandleObject scope, const char16_t* text, int length,
                             const CString& fileName, int lineNumber) {
  if (!text || length <= 0) return;
  const int firstLine = lineNumber > 0 ? lineNumber : 1;
  const std::vector<Declaration> declarations = FindDeclarations(cx, text, length, firstLine);
  // A text that does not parse defines nothing here; its compilation reports
  // the error.
  JS_ClearPendingException(cx);
  // Must outlive the loop, because the compile options keep only the pointer to these characters.
  const std::string file = JSNameToUtf8(fileName.GetString());
  JSAutoRealm realm(cx, scope);
  const bool global = JS_IsGlobalObject(scope);
  JS::RootedValue ignored(cx);
  for (const Declaration& d : declarations) {
    JS::CompileOptions options(cx);
    options.setFileAndLine(file.c_str(), static_cast<unsigned>(d.line));
    // When the scope is a plain object instead of a global, the code has to be compiled for a
    // scope chain holding that object, as the second Evaluate below passes it.
    if (!global) options.setNonSyntacticScope(true);
    JS::SourceText<char16_t> source;
    // Borrowed means the source does not take ownership, so text has to stay valid until Evaluate
    // returns.
    if (!source.init(cx, text + d.start, static_cast<size_t>(d.end - d.start), JS::SourceOwnership::Borrowed)) break;
    bool ok;
    if (global) {
      ok = JS::Evaluate(cx, options, source, &ignored);
    } else {
      JS::RootedObjectVector chain(cx);
      ok = chain.append(scope) && JS::Evaluate(cx, chain, options, source, &ignored);
    }
    // A declaration that fails is dropped without a report, and the following ones are still
    // defined.
    if (!ok) JS_ClearPendingException(cx);
  }
}

/*
 * Walks a format and a native's arguments in step, converting each argument and storing it through
 * the matching typed output pointer. The main loop reads one conversion at a time, checks that the
 * output's kind fits the letter and passes the value on to the routine for that letter. The
 * routines answer with an outcome, and the loop turns a refusal into the numbered message and a
 * silent failure into a plain false. Outputs written before a failure keep their new values.
 */
#include "script/runtime/js_parse_args.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_classes.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"

namespace {

// One parsed conversion. The letter stays 0 when the format ends before one is found.
struct Conversion {
  bool optional = false;
  bool nullKeeps = false;
  bool array = false;
  char16_t letter = 0;
};

// Reads the conversion after a "%"; at points past it.
Conversion ReadConversion(const char16_t*& at) {
  Conversion c;
  // The marks are recognised in this order only: "%*0S" is optional and keeps on null, while in
  // "%0*S" the "*" would be taken as the letter.
  if (*at == u'*') c.optional = true, ++at;
  if (*at == u'0') c.nullKeeps = true, ++at;
  if (*at == u'@') c.array = true, ++at;
  if (*at) c.letter = *at++;
  return c;
}

// The engine keeps small integers as int32 but hands over the results of
// arithmetic (4/2) as doubles: an integral double in range counts too.
bool IntegralValue(const JS::Value& value, int& out) {
  if (value.isInt32()) {
    out = value.toInt32();
    return true;
  }
  if (!value.isDouble()) return false;
  const double d = value.toDouble();
  // The negated test also turns NaN away, and the range must be checked before the cast, which is
  // undefined for a double outside int. So 2.0 gives 2, 2.5 fails on trunc and 2147483648 on the
  // range.
  if (!(d >= INT32_MIN && d <= INT32_MAX) || std::trunc(d) != d) return false;
  out = static_cast<int>(d);
  return true;
}

// kDone also covers an output left alone on purpose. kRefused gets the wrong-type message unless
// an exception is already pending.
enum class Outcome { kDone, kRefused, kFailedSilently };

// Not an array: refused with a message; a length that cannot be read fails
// without one.
Outcome ArrayArgument(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject array, uint32_t& length) {
  bool isArray = false;
  if (!value.isObject() || !JS::IsArrayObject(cx, value, &isArray) || !isArray) return Outcome::kRefused;
  array.set(&value.toObject());
  return JS::GetArrayLength(cx, array, &length) ? Outcome::kDone : Outcome::kFailedSilently;
}

Outcome ConvertText(JSContext* cx, JS::HandleValue value, const Conversion& c, const JSArgOut& out) {
  if (c.nullKeeps && value.isNull()) return Outcome::kDone;
  CString text;
  if (!JSValueToCString(cx, value, text)) {
    // An exception from the value's own toString is dropped, otherwise it would still be pending
    // and suppress the wrong-type message.
    JS_ClearPendingException(cx);
    return Outcome::kRefused;
  }
  *out.As<CString>() = text;
  return Outcome::kDone;
}

Outcome ConvertTextList(JSContext* cx, JS::HandleValue value, const JSArgOut& out) {
  JS::RootedObject array(cx);
  uint32_t length = 0;
  if (const Outcome got = ArrayArgument(cx, value, &array, length); got != Outcome::kDone) return got;
  CStringArray& texts = *out.As<CStringArray>();
  JS::RootedValue element(cx);
  for (uint32_t i = 0; i < length; ++i) {
    CString text;
    if (JS_GetElement(cx, array, i, &element) && JSValueToCString(cx, element, text)) {
      texts.Add(text);
    } else {
      // The element is skipped, so the list can end up shorter than the array and later texts move
      // forward.
      JS_ClearPendingException(cx);
    }
  }
  return Outcome::kDone;
}

Outcome ConvertIntegerList(JSContext* cx, JS::HandleValue value, const JSArgOut& out) {
  JS::RootedObject array(cx);
  uint32_t length = 0;
  if (const Outcome got = ArrayArgument(cx, value, &array, length); got != Outcome::kDone) return got;
  std::vector<int>& numbers = *out.As<std::vector<int>>();
  JS::RootedValue element(cx);
  for (uint32_t i = 0; i < length; ++i) {
    int number = 0;
    // An element that cannot be read is skipped; one that is no integer ends
    // the parse.
    if (!JS_GetElement(cx, array, i, &element)) {
      JS_ClearPendingException(cx);
      continue;
    }
    // Numbers appended so far stay in the list: [1, 'a', 3] adds 1 and never reaches 3.
    if (!IntegralValue(element, number)) return Outcome::kFailedSilently;
    numbers.push_back(number);
  }
  return Outcome::kDone;
}

Outcome ConvertNode(JSContext* cx, JS::HandleValue value, bool required, const JSArgOut& out) {
  JS::RootedObject object(cx);
  if (value.isObject()) {
    object = &value.toObject();
  } else if (!value.isNullOrUndefined()) {
    // Primitives are boxed to take the same path as objects; 5 becomes an object with no node
    // behind it, which N accepts and R refuses.
    object = JS::ToObject(cx, value);
  }
  Run* node = object ? GetNativeFromJSObject(object, false) : nullptr;
  if (!node && required) {
    // A node object whose run has left its document says so (3050); any
    // other value is of the wrong type.
    if (object && JSGetPrivate(object)) GetNativeFromJSObject(object, true);
    return Outcome::kRefused;
  }
  *out.As<Run*>() = node;
  return Outcome::kDone;
}

// Any other letter takes its argument and no output.
bool HasOutput(char16_t letter) { return std::u16string_view(u"SdBORN").find(letter) != std::u16string_view::npos; }

// Protects the casts in Convert: an output holds an untyped pointer, so a letter paired with the
// wrong kind would write through the wrong type. The "@" changes the expected kind for S and d
// only.
bool KindFits(char16_t letter, bool array, JSArgOut::Kind kind) {
  using Kind = JSArgOut::Kind;
  switch (letter) {
    case u'S': return kind == (array ? Kind::kTextList : Kind::kText);
    case u'd': return kind == (array ? Kind::kIntegerList : Kind::kInteger);
    case u'B': return kind == Kind::kBoolean;
    case u'O': return kind == Kind::kObject;
    case u'R':
    case u'N': return kind == Kind::kNode;
    default: return true;
  }
}

Outcome Convert(JSContext* cx, JS::HandleValue value, const Conversion& c, const JSArgOut& out) {
  switch (c.letter) {
    case u'S': return c.array ? ConvertTextList(cx, value, out) : ConvertText(cx, value, c, out);
    case u'd':
      if (c.array) return ConvertIntegerList(cx, value, out);
      return IntegralValue(value, *out.As<int>()) ? Outcome::kDone : Outcome::kRefused;
    case u'B': *out.As<bool>() = JS::ToBoolean(value); return Outcome::kDone;
    case u'O': {
      // These two are turned away first because ToObject throws for them; other primitives are
      // boxed and accepted.
      if (value.isNullOrUndefined()) return Outcome::kRefused;
      JSObject* object = JS::ToObject(cx, value);
      if (!object) {
        JS_ClearPendingException(cx);
        return Outcome::kRefused;
      }
      out.As<JS::RootedObject>()->set(object);
      return Outcome::kDone;
    }
    case u'R': return ConvertNode(cx, value, true, out);
    case u'N': return ConvertNode(cx, value, false, out);
    default: return Outcome::kDone;
  }
}

}  // namespace

// Arguments and outputs are counted apart, because a letter without an output uses up an argument
// only: "%x%S" with 'a', 'b' puts "b" into the first output.
bool ParseJSArgList(JSContext* cx, unsigned argc, const JS::Value* argv, const char* nativeName, const char16_t* format,
                    std::span<const JSArgOut> outs) {
  unsigned next = 0;
  size_t outIndex = 0;
  for (const char16_t* at = format; *at;) {
    if (*at++ != u'%') continue;
    const Conversion c = ReadConversion(at);
    // A "%" with no letter after it ends the parse with success.
    if (!c.letter) break;
    const bool hasOutput = HasOutput(c.letter);
    if (hasOutput) {
      assert(outIndex < outs.size() && KindFits(c.letter, c.array, outs[outIndex].kind()));
      // Where assert is compiled out, a mismatch still fails here, without a message and before
      // this output is written.
      if (outIndex >= outs.size() || !KindFits(c.letter, c.array, outs[outIndex].kind())) return false;
    }
    // Fills the parameter for letters that have no output; Convert's default case does not touch
    // it.
    static const JSArgOut kNoOutput(static_cast<bool*>(nullptr));
    const JSArgOut& out = hasOutput ? outs[outIndex++] : kNoOutput;
    if (next >= argc) {
      // A missing optional argument ends the parse: it and every later
      // output stay as preset.
      if (c.optional) return true;
      JSReportErrorFormat(cx, kMsgWrongArgumentCount, nativeName);
      return false;
    }
    // Taken before the index moves on, so a bad second argument is reported as position 2.
    const int position = static_cast<int>(next) + 1;
    // The handle points straight into argv without rooting anything, so the slots must already be
    // traced by the collector, as a native's call arguments are.
    JS::HandleValue value = JS::HandleValue::fromMarkedLocation(&argv[next++]);
    switch (Convert(cx, value, c, out)) {
      case Outcome::kDone: break;
      case Outcome::kFailedSilently: JS_ClearPendingException(cx); return false;
      case Outcome::kRefused:
        // A node argument that left its document has said so (3050) already.
        if (!JS_IsExceptionPending(cx)) JSReportErrorFormat(cx, kMsgWrongArgumentType, nativeName, position);
        return false;
    }
  }
  return true;
}

/*
 * Gives scripts natives that look up, shorten, escape and collect texts, and gives other natives
 * two helpers for quoted parts and string arrays. A native reads its arguments first, does its
 * work on a CString and hands the text back through SetTextResult. The string buffers are the one
 * state kept between calls: a list for the whole program in which a buffer's number is its
 * position, so numbers stay good until the list is emptied.
 */
#include "script/api/application/environment/text_natives.h"

#include <algorithm>
#include <vector>

#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/menu_text.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/window_text_measure.h"
#include "foundation/urls/url_escape.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/window_paint.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/text_result.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

// The system's TrueType-only output precision.
constexpr BYTE kTrueTypeOnlyPrecision = 7;

std::vector<CString>& StringBuffers() {
  // Made on first use and never deleted, so no destructor runs at exit while something might still
  // use the list.
  static auto* buffers = new std::vector<CString>;
  return *buffers;
}

bool LoadString(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Counted by hand, so that an extra argument is an error too.
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"loadString");
    return false;
  }
  CString key, text;
  if (!JSValueToCString(cx, args[0], key)) return false;
  return SetTextResult(cx, GetLocalizedString(text, key.GetString()), args.rval());
}

bool ShortenString(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  int width = 0;
  bool keepEnd = false;
  if (!ParseJSArgs(cx, argc, args.array(), "shortenString", u"%S%d%B", &text, &width, &keepEnd)) return false;
  const auto formDialog = GetApplicationNeighbours().formDialogWindow;
  // An empty slot is an error the script sees; a slot that gives no window, or a window that
  // cannot be measured, yields an empty text.
  if (!formDialog) return ReportEmptySlot(cx, "ApplicationNeighbours.formDialogWindow", "shortenString");
  const HWND window = formDialog();
  if (!window) return SetTextResult(cx, CString(), args.rval());
  // Before the font table is set up there is no interface font, and the measure gets a null font.
  CFont* font = UIFontTable::Instance().IsInitialized() ? UIFontTable::Instance().GetFont(0, 0) : nullptr;
  const WindowTextMeasure measure(window, font ? font->m_hObject : nullptr);
  if (!measure.IsReady()) return SetTextResult(cx, CString(), args.rval());
  EllipsizeTextToWidth(measure, text, width, keepEnd);
  return SetTextResult(cx, text, args.rval());
}

// Serves both Latin-1 conversions: script strings and CString hold UTF-16, so there is nothing to
// convert. The value still becomes a text, so 12 comes back as "12".
bool SameText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  if (args.length() < 1 || !JSValueToCString(cx, args[0], text)) return false;
  return SetTextResult(cx, text, args.rval());
}

bool DoURLEncoding(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text, escaped;
  if (!ParseJSArgs(cx, argc, args.array(), "doURLEncoding", u"%S", &text)) return false;
  // 65001 is the UTF-8 code page, so a letter outside ASCII becomes one escape for each of its
  // bytes. Decoding has to name the same page to get the letter back.
  EscapeURL(text, escaped, false, 65001);
  return SetTextResult(cx, escaped, args.rval());
}

bool DoURLDecoding(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text, unescaped;
  if (!ParseJSArgs(cx, argc, args.array(), "doURLDecoding", u"%S", &text)) return false;
  UnescapeURL(text, unescaped, nullptr, 65001);
  return SetTextResult(cx, unescaped, args.rval());
}

// Whether the system makes a TrueType font of the face name; the font is
// not kept.
bool MakesFont(const CString& faceName) {
  LOGFONTW request{};
  request.lfOutPrecision = kTrueTypeOnlyPrecision;
  // One place is held back for the closing zero, which the zeroed structure already contains;
  // longer names are cut to fit.
  const int length = std::min(faceName.GetLength(), LF_FACESIZE - 1);
  std::copy_n(faceName.GetString(), length, request.lfFaceName);
  HFONT font = ::CreateFontIndirectW(&request);
  if (!font) return false;
  ::DeleteObject(font);
  return true;
}

bool GetFontStyles(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getFontStyles");
    return false;
  }
  // Other values are refused rather than converted, so getFontStyles(5) fails instead of asking
  // for a face named "5".
  if (!args[0].isString()) {
    JSReportErrorFormat(cx, kMsgWrongArgumentType, u"getFontStyles", 1);
    return false;
  }
  CString face;
  if (!JSValueToCString(cx, args[0], face)) return false;
  JS::RootedValueArray<3> styles(cx);
  // The order bold, italic, bold italic is what scripts index by. A style counts as present when a
  // font can be made under the face name with the style's words added.
  styles[0].setBoolean(MakesFont(face + u" Bold"));
  styles[1].setBoolean(MakesFont(face + u" Italic"));
  styles[2].setBoolean(MakesFont(face + u" Bold Italic"));
  JSObject* array = JS::NewArrayObject(cx, styles);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool ResetStringBuffersNative(JSContext*, unsigned argc, JS::Value* vp) {
  ResetStringBuffers();
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
  return true;
}

bool CreateStringBuffer(JSContext*, unsigned argc, JS::Value* vp) {
  StringBuffers().emplace_back();
  // The new buffer is the last one, so its number is the size less one: 0 for the first.
  JS::CallArgsFromVp(argc, vp).rval().setInt32(static_cast<int>(StringBuffers().size()) - 1);
  return true;
}

// Null for a number outside the list. The pointer holds only until a buffer is added or the list
// is emptied, since either may move or destroy the strings.
CString* BufferAt(int index) {
  std::vector<CString>& buffers = StringBuffers();
  return index >= 0 && static_cast<size_t>(index) < buffers.size() ? &buffers[static_cast<size_t>(index)] : nullptr;
}

bool GetStringBuffer(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int index = 0;
  if (!ParseJSArgs(cx, argc, args.array(), "getStringBuffer", u"%d", &index)) return false;
  const CString* buffer = BufferAt(index);
  if (!buffer) {
    // False tells a missing buffer apart from an empty one, which gives an empty text.
    args.rval().setBoolean(false);
    return true;
  }
  return SetTextResult(cx, *buffer, args.rval());
}

// One body for setting and appending; the flag picks the write and the name used in argument
// errors.
template <bool Append>
bool WriteStringBuffer(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  int index = 0;
  CString text;
  const char* name = Append ? "appendToStringBuffer" : "setStringBuffer";
  if (!ParseJSArgs(cx, argc, args.array(), name, u"%d%S", &index, &text)) return false;
  CString* buffer = BufferAt(index);
  if (buffer) {
    if (Append) {
      *buffer += text;
    } else {
      *buffer = text;
    }
  }
  args.rval().setBoolean(buffer != nullptr);
  return true;
}

constexpr JSFunctionSpec kTextFunctions[] = {
    JS_GUARDED_FN("loadString", LoadString, 1, 0),
    JS_GUARDED_FN("shortenString", ShortenString, 3, 0),
    JS_GUARDED_FN("nativeToLatin1", SameText, 1, 0),
    JS_GUARDED_FN("latin1ToNative", SameText, 1, 0),
    JS_GUARDED_FN("doURLEncoding", DoURLEncoding, 1, 0),
    JS_GUARDED_FN("doURLDecoding", DoURLDecoding, 1, 0),
    JS_GUARDED_FN("getFontStyles", GetFontStyles, 1, 0),
    JS_GUARDED_FN("resetStringBuffers", ResetStringBuffersNative, 0, 0),
    JS_GUARDED_FN("createStringBuffer", CreateStringBuffer, 0, 0),
    JS_GUARDED_FN("getStringBuffer", GetStringBuffer, 1, 0),
    JS_GUARDED_FN("setStringBuffer", WriteStringBuffer<false>, 2, 0),
    JS_GUARDED_FN("appendToStringBuffer", WriteStringBuffer<true>, 2, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationTextFunctions() { return kTextFunctions; }

// In "a'b'c" the inner pair at 2 and 4 is skipped and the answer is 6. In "it's" the quote at 3
// finds no partner, so it counts as a plain character and the answer is 5.
int FindClosingQuote(std::u16string_view text) {
  if (text.empty()) return -1;
  const char16_t open = text[0];
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      // A backslash at the very end moves the index past the text, which ends the loop with -1.
      ++i;
    } else if (c == open) {
      return static_cast<int>(i);
    } else if (c == u'"' || c == u'\'') {
      const int nested = FindClosingQuote(text.substr(i));
      // The nested answer counts from i, so the sum lands on the inner closing quote and the
      // loop's own step moves past it.
      if (nested > 0) i += static_cast<size_t>(nested);
    }
  }
  return -1;
}

bool SetStringListProperty(JSContext* cx, JS::HandleObject object, const char* name, const CStringArray& strings) {
  // Array and item are rooted because making the next string may start a collection.
  JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
  if (!array) return false;
  JS::RootedValue item(cx);
  for (int i = 0; i < strings.GetSize(); ++i) {
    JSString* string = JSNewStringFromCString(cx, strings[i]);
    if (!string) return false;
    item.setString(string);
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), item)) return false;
  }
  JS::RootedValue value(cx, JS::ObjectValue(*array));
  // The property is set last, so a failure while filling leaves the object as it was.
  return JS_SetProperty(cx, object, name, value);
}

// Numbers scripts still hold name nothing after this, or a newer buffer once the list grows again.
void ResetStringBuffers() { StringBuffers().clear(); }

/*
 * Finds the image sources by running the page's script in a temporary document, with a collector
 * function added at its end, and calling that function. The list comes back as one text, is split,
 * and each source that is not empty goes to the callback. Accepted changes are kept in the order
 * found and then made in the script text by one forward pass.
 */
#include "script/documents/timeline_images.h"

#include <utility>
#include <vector>

#include "script/runtime/js_arguments.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_error_log.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/script_host.h"

namespace {

// Appended to the page's script: every 'src' value of every timeline entry,
// each as ,"source".
constexpr char16_t kCollectImages[] =
    u"\nfunction QV_getTimelineImages() {\n"
    u"  QV_initTimelines();\n"
    u"  var found = '';\n"
    u"  var timelines = document.QV_Time;\n"
    u"  for (var t = 0; t < timelines.length; t++) {\n"
    u"    for (var e = 0; e < timelines[t].length; e++) {\n"
    u"      var values = timelines[t][e].values;\n"
    u"      if (!values) continue;\n"
    u"      for (var v = 0; v < values.length; v++) {\n"
    u"        if (values[v].prop != 'src') continue;\n"
    u"        for (var i = 0; i < values[v].length; i++) found += ',\"' + values[v][i] + '\"';\n"
    u"      }\n"
    u"    }\n"
    u"  }\n"
    u"  return found;\n"
    u"}\n";

// A scratch page document for the length of one look.
class ScratchDocument {
 public:
  // document_ is null when the host offers no way to make one; the collected list is then empty.
  ScratchDocument() {
    const ScriptHostServices& host = GetScriptHostServices();
    document_ = host.newPageDocument ? host.newPageDocument() : nullptr;
  }
  ~ScratchDocument() {
    const ScriptHostServices& host = GetScriptHostServices();
    if (document_ && host.closeDocument) host.closeDocument(document_);
  }
  // A copy would close the same document a second time.
  ScratchDocument(const ScratchDocument&) = delete;
  ScratchDocument& operator=(const ScratchDocument&) = delete;

  CorvelDoc* Get() const { return document_; }

 private:
  CorvelDoc* document_;
};

// The collected sources, ,"a.gif","b.gif"; empty when the script cannot run.
CString CollectTimelineImages(const CString& script) {
  const ScratchDocument scratch;
  JSContext* cx = GetJSContext();
  JSObject* scopeObject = scratch.Get() && cx ? FindJSScope(nullptr, scratch.Get()) : nullptr;
  if (!scopeObject) return CString();
  {
    JS::RootedObject scope(cx, scopeObject);
    // The page's own errors do not matter: only the timelines are read.
    EvaluateScriptText(nullptr, scope, script + kCollectImages, u"timelines", 1, CString());
    ClearJSErrorLog();
  }
  CString found;
  if (JSCallFunctionWithStrings(nullptr, scratch.Get(), u"QV_getTimelineImages", 0, nullptr, &found, false, false,
                                false, false, 0, 0) != 0) {
    found.Empty();
  }
  return found;
}

}  // namespace

bool QV_getTimelineImages(BehaviorLinkCallback callback, void* user, const CString& script, CString& out) {
  const CString found = CollectTimelineImages(script);
  if (found.IsEmpty()) return false;
  // The list begins with a comma, which Mid(1) drops: ,"a.gif","b.gif" becomes two arguments that
  // keep their quotes.
  const JSArgumentArray sources(found.Mid(1), -1);
  std::vector<std::pair<CString, CString>> moves;
  for (int i = 0; i < sources.GetSize(); ++i) {
    const CString& quoted = sources[i].text;
    // Two characters are only the quotes of an empty source. "a.gif" has 7, so its value is the 5
    // from index 1.
    if (quoted.GetLength() <= 2) continue;
    const CString value = quoted.Mid(1, quoted.GetLength() - 2);
    CString replacement;
    if (callback(kBehaviorArgumentDependent, -1, quoted.GetLength() - 2, value, replacement, user) &&
        replacement != value) {
      moves.emplace_back(value, replacement);
    }
  }
  if (moves.empty()) return false;
  // Text in front of the function stays as it is, even where it names the same image. Without the
  // function the whole script is searched.
  const int functionStart = script.Find(u"function QV_initTimelines()");
  const int kept = functionStart < 0 ? 0 : functionStart;
  CString rest = script.Mid(kept);
  int from = 0;
  for (const auto& [before, after] : moves) {
    const int at = rest.Find(before, from);
    if (at < 0) continue;
    rest = rest.Left(at) + after + rest.Mid(at + before.GetLength());
    // Going on behind the new text keeps it from being replaced again: a.gif at 40 changed to
    // img/a.gif continues at 49. A source that stands only before this point is not found and is
    // skipped.
    from = at + after.GetLength();
  }
  out = script.Left(kept) + rest;
  return true;
}

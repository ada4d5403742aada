// Cold compiling against warm decoding of the shipped configuration scripts
// (script files and the inline scripts of translator and command files), both
// ending with the script instantiated.
#include <benchmark/benchmark.h>
#include <js/experimental/JSStencil.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "script/documents/script_files.h"
#include "script/runtime/js_engine.h"

namespace {

// The text of every inline SCRIPT element of an HTML file.
void AddInlineScripts(const std::string& html, std::vector<CString>& texts) {
  for (std::size_t open = html.find("<script>"); open != std::string::npos; open = html.find("<script>", open)) {
    open += 8;
    const std::size_t close = html.find("</script>", open);
    if (close == std::string::npos) return;
    texts.emplace_back(pl::FromUtf8(html.substr(open, close - open)).c_str());
  }
}

// The script files and the inline scripts of the HTML files (translators,
// commands) that the configuration ships.
std::vector<CString>& ShippedScripts() {
  static std::vector<CString> scripts = [] {
    std::vector<CString> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pl::SourceConfigDir())) {
      const auto extension = entry.path().extension();
      if (extension != ".js" && extension != ".htm" && extension != ".html") continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      if (extension == ".js") {
        texts.emplace_back(pl::FromUtf8(text.str()).c_str());
      } else {
        AddInlineScripts(text.str(), texts);
      }
    }
    return texts;
  }();
  return scripts;
}

void BM_CompileShippedScripts(benchmark::State& state) {
  JSContext* cx = GetJSContext();
  JS::RootedObject global(cx, GetJSGlobalObject());
  JSAutoRealm realm(cx, global);
  for (auto _ : state) {
    for (const CString& text : ShippedScripts()) {
      JS::CompileOptions options(cx);
      options.setFileAndLine("shipped.js", 1);
      JS::SourceText<char16_t> source;
      if (!source.init(cx, text.GetString(), text.GetLength(), JS::SourceOwnership::Borrowed)) continue;
      RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
      JS::InstantiateOptions instantiate;
      benchmark::DoNotOptimize(stencil ? JS::InstantiateGlobalStencil(cx, instantiate, stencil) : nullptr);
    }
  }
}
BENCHMARK(BM_CompileShippedScripts);

void BM_DecodeShippedScripts(benchmark::State& state) {
  JSContext* cx = GetJSContext();
  JS::RootedObject global(cx, GetJSGlobalObject());
  JSAutoRealm realm(cx, global);
  std::vector<CString> encoded;
  for (const CString& text : ShippedScripts()) {
    CString form;
    if (EncodeCompiledScript(cx, text, u"shipped.js", 1, false, form)) encoded.push_back(form);
  }
  for (auto _ : state) {
    for (const CString& form : encoded) benchmark::DoNotOptimize(DecodeCompiledScript(cx, form, nullptr));
  }
}
BENCHMARK(BM_DecodeShippedScripts);

}  // namespace

BENCHMARK_MAIN();

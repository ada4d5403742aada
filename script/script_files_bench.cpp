// Cold compiling against warm decoding of the shipped configuration scripts,
// both ending with the script instantiated.
#include <benchmark/benchmark.h>
#include <js/experimental/JSStencil.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/utf.h"
#include "script/js_engine.h"
#include "script/script_files.h"

namespace {

// The texts are gathered once, on the first call, and live until exit, so both benchmarks work on
// the same strings.
std::vector<CString>& ShippedScripts() {
  static std::vector<CString> scripts = [] {
    std::vector<CString> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUILLORY_SOURCE_CONFIG)) {
      if (entry.path().extension() != ".js") continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      texts.emplace_back(pl::FromUtf8(text.str()).c_str());
    }
    return texts;
  }();
  return scripts;
}

void BM_CompileShippedScripts(benchmark::State& state) {
  JSContext* cx = GetJSContext();
  JS::RootedObject global(cx, GetJSGlobalObject());
  // Instantiating a script needs a current realm; here it is that of the shared global.
  JSAutoRealm realm(cx, global);
  for (auto _ : state) {
    for (const CString& text : ShippedScripts()) {
      JS::CompileOptions options(cx);
      options.setFileAndLine("shipped.js", 1);
      JS::SourceText<char16_t> source;
      // Borrowed means that the engine does not own the characters: they stay in the static
      // vector, which outlives the compilation.
      if (!source.init(cx, text.GetString(), text.GetLength(), JS::SourceOwnership::Borrowed)) continue;
      RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, source);
      JS::InstantiateOptions instantiate;
      // A script that fails to compile passes null here and the loop goes on; the sink keeps the
      // compiler from dropping the result as unused.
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
  // Encoding is done before the timed loop, so the figure covers decoding alone.
  for (const CString& text : ShippedScripts()) {
    CString form;
    // A script that cannot be encoded is left out, so the loop decodes nothing but complete forms.
    if (EncodeCompiledScript(cx, text, u"shipped.js", 1, false, form)) encoded.push_back(form);
  }
  for (auto _ : state) {
    for (const CString& form : encoded) benchmark::DoNotOptimize(DecodeCompiledScript(cx, form, nullptr));
  }
}
BENCHMARK(BM_DecodeShippedScripts);

}  // namespace

BENCHMARK_MAIN();

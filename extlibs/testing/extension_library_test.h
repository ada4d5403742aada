// Tests of the extension libraries as the program loads them: each test
// copies the built libraries it uses into its own extension folder (a fresh
// copy is a fresh instance) and drives them from scripts.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "script/extensions/extension_test_fixture.h"

namespace extlib_test {

// A script string literal of a text.
inline std::u16string Quoted(const std::string& text) {
  std::u16string quoted = u"\"";
  for (char16_t c : pl::FromUtf8(text)) {
    if (c == u'\\' || c == u'"') quoted += u'\\';
    quoted += c;
  }
  return quoted + u"\"";
}

// The library as the build made it.
inline std::string BuiltLibrary(const std::string& name) { return pl::BuiltFile("Extensions") + "/" + name + ".so"; }

class ExtensionLibraryTest : public script_test::ExtensionTest {
 protected:
  void Install(const std::string& name) {
    std::filesystem::copy_file(BuiltLibrary(name), scratch_ / ("program/Extensions/" + name + ".so"));
  }

  // The script's value as text.
  std::string Run(const std::u16string& script) {
    return pl::ToUtf8(EvaluateToText(Page(), CString(script.c_str())).View());
  }

  // A file of the scratch folder in the form scripts name it.
  std::u16string WindowsPath(const std::string& relative) const { return pl::FromNative(scratch_ / relative); }
  std::u16string QuotedPath(const std::string& relative) const { return Quoted(pl::ToUtf8(WindowsPath(relative))); }

  // The script stops with an error: a native failed.
  bool Fails(const std::u16string& script) {
    return Evaluate(Page(), CString(script.c_str()), nullptr, u"test.js", false) != 0;
  }

 private:
  script_test::TestDocument* Page() {
    if (!page_) page_ = NewDocument();
    return page_;
  }

  script_test::TestDocument* page_ = nullptr;
};

}  // namespace extlib_test

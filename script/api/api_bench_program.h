// The program's services over the shipped configuration with the script API
// installed, and one page written for a benchmark, open for the whole run:
// what the script API's benchmarks run their scripts on.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/win/system/message_box.h"
#include "script/api/script_api.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/program_services.h"

namespace api_bench {

class BenchProgram {
 public:
  BenchProgram(const std::string& fileName, const std::string& markup) {
    std::u16string mountPoint(GetAppConfigurationFolder().View());
    mountPoint.pop_back();
    pl::MountFolder(mountPoint, pl::SourceConfigDir());
    StartProgramServices(problems_);
    InstallScriptApi();
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      std::fprintf(stderr, "%s\n", pl::ToUtf8(text.View()).c_str());
      return IDOK;
    };
    path_ = std::filesystem::temp_directory_path() / fileName;
    std::ofstream(path_) << markup;
    page_ = host::NewDocumentForOpening(false);
    host::OpenDocument(page_, CString(pl::FromUtf8(path_.string())));
    CString ignored;
    EnsureDocumentJSScope(page_, ignored);
  }
  ~BenchProgram() {
    host::CloseDocument(page_);
    RemoveScriptApi();
    StopProgramServices();
    std::filesystem::remove(path_);
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  CorvelDoc* Page() const { return page_; }

  // The script's result, as the page's own script.
  CString Run(const char16_t* script) {
    SetJSCurrentDocument(page_);
    CString result;
    JSEvaluateInDocument(nullptr, page_, script, u"bench.js", CString(), 1, u"bench", &result, 0, true, true, false,
                         true, 0, false);
    return result;
  }

 private:
  ConfigProblemLog problems_;
  std::filesystem::path path_;
  CorvelDoc* page_ = nullptr;
};

}  // namespace api_bench

// A translator: an HTML file of the configuration's "Translators" folder
// whose scripts describe it (getTranslatorInfo) and translate markup
// (translateMarkup, liveDataTranslateMarkup). Its command document is loaded
// on first need and never again once loading failed.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class ScriptRegExp;

// How a translator decides that it applies.
enum TranslatorMode : int {
  kTranslateByExtension = 0,
  kTranslateAllFiles = 1,
  kTranslateByExpression = 2,
  kTranslateByString = 3,
  kTranslateOnRequest = 4,  // only when asked for by title
};

struct TranslatorInfo {
  bool allFiles = false;
  CString className;
  std::vector<CString> extensions;
  std::vector<CString> runIfs;
  int priority = 50;  // lower runs first
  CString title;
  int mode = kTranslateOnRequest;
  int reserved = 0;
};

class JSFilterDoc {
 public:
  explicit JSFilterDoc(const CString& path);
  // Closes the document.
  ~JSFilterDoc();
  JSFilterDoc(const JSFilterDoc&) = delete;
  JSFilterDoc& operator=(const JSFilterDoc&) = delete;

  // Drops the document's scope and closes it; the translator keeps its
  // information and may be loaded again unless loading failed.
  void CloseDocument();

  TranslatorInfo info;
  CString path;
  CorvelDoc* document = nullptr;
  bool opened = false;
  bool openFailed = false;
  bool infoValid = false;
  // The run-if expressions compiled on first match, in their order.
  mutable std::vector<std::unique_ptr<ScriptRegExp>> runIfPatterns;
};

// One translation of one document: the document's markup, run through the
// translators in registry order (each working on the output of the ones
// before it), and the result applied to the document or handed back.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class JSFilterDoc;

class TranslationSession {
 public:
  // With takeMarkup the document is written out as markup (with the inverse
  // of the writer flag). The document's translation counter and the session
  // count are raised for the session's life.
  TranslationSession(const CString& url, CorvelDoc* document, bool takeMarkup, bool writerFlag, bool liveData);
  // Ends the translation and reports any translator errors.
  ~TranslationSession();
  TranslationSession(const TranslationSession&) = delete;
  TranslationSession& operator=(const TranslationSession&) = delete;

  bool IsUsable() const { return usable_; }
  bool IsTranslated() const { return translated_; }
  void SetMarkup(const CString& markup) { markup_ = markup; }
  // The translation is of the file at the path, whatever the document's
  // own path: the page being read from it.
  void UseFile(const CString& path);
  const CString& Markup() const { return markup_; }
  const CString& Path() const { return path_; }
  const CString& FileURL() const { return fileURL_; }
  const CString& Location() const { return location_; }

  // The chain. With apply the translated markup replaces the document's
  // content; otherwise (or when nothing was translated) the holder, when
  // given, receives the current markup.
  void TranslateAll(bool apply, CString* holder);
  // One translator on the current markup; true when it gave a result.
  bool TranslateWith(JSFilterDoc& translator);
  // Replaces the document's content from the current markup.
  void Apply();

 private:
  bool TranslateByAll();

  CString fileURL_;
  CString path_;
  CorvelDoc* document_;
  CString location_;
  bool usable_ = false;
  CString markup_;
  bool liveData_;
  bool translated_ = false;
};

// What translation and focus restoring need of the page documents.
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "script/commands/js_focus_restorer.h"
#include "script/runtime/script_host.h"
#include "script/translators/translation_host.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translators.h"
#include "shell/app/script_bindings.h"

namespace script_bindings {

void BindTranslation() {
  TranslationHostServices& t = GetTranslationHostServices();
  // Plain text, style sheets and XML are shown as source only: there is
  // nothing a translator could show in their place.
  t.takesTranslations = [](CorvelDoc* d) { return !d->IsSourceOnlyDocument(); };
  t.translationSwitch = [](CorvelDoc* d) { return d->IsTranslationEnabled(); };
  t.beginTranslation = [](CorvelDoc* d) { d->BeginTranslation(); };
  t.endTranslation = [](CorvelDoc* d) { d->EndTranslation(); };
  t.docTypePath = [](CorvelDoc* d) { return d->GetDocTypePath(); };
  t.saveState = [](CorvelDoc* d) { return d->SaveTranslationState(); };
  t.restoreState = [](CorvelDoc* d, DWORD_PTR token) { d->RestoreTranslationState(token); };
  t.sourceMode = [](CorvelDoc* d) { return d->IsSourceMode(); };
  t.setSourceMode = [](CorvelDoc* d, bool on) { d->SetSourceMode(on); };
  t.writeMarkup = [](CorvelDoc* d, bool untranslated, CString& markup) { return d->WriteSource(markup, untranslated); };
  t.suspendUpdate = [](CorvelDoc* d, bool suspend) {
    if (suspend) {
      d->BeginDeferredUpdate();
    } else {
      d->EndDeferredUpdate();
    }
  };
  // Translators rewrite their own output: the page's translator locks are
  // held open while it is replaced.
  t.replaceContentFromNewSource = [](CorvelDoc* d, const CString& markup) {
    d->LockRebuild();
    const bool replaced = d->ReplaceContentFromNewSource(markup);
    d->UnlockRebuild();
    return replaced;
  };

  GetDocumentCommandServices().runTranslators = [](CorvelDoc* d, bool apply, bool writerFlag, bool liveData) {
    BeginJSDeferredUpdates();
    const bool translated = TranslateDocument(host::Location(d), d, apply, writerFlag, nullptr, liveData);
    EndJSDeferredUpdates();
    return translated;
  };
  GetDocumentCommandServices().translateLoadedText = [](CorvelDoc* d, const CString& path, const CString& text,
                                                        CString& translated) {
    return TranslateLoadedMarkup(path, d, text, translated);
  };
  GetDocumentCommandServices().isTranslatableMarkup = [](const CString& text) {
    return ::IsTranslatableMarkup(text, text.GetLength());
  };

  // The rest of focus restoring follows the main window, its frames and
  // views, which a headless run does not have.
  GetFocusRestorerServices().isSourceOnly = [](CorvelDoc* d) { return d && d->IsSourceOnlyDocument(); };
}

}  // namespace script_bindings

/*
 * Registers the object for document-saved notifications on construction and removes it on
 * destruction, so none reaches a destroyed object. Loading and storing go through the design-note
 * list functions with one shared pair of keys.
 */
#include "shell/app/utilities/live_data_params.h"

#include "shell/app/corvel_app.h"
#include "shell/app/utilities/design_note_lists.h"

LiveDataParams::LiveDataParams(CZCorvelDoc* owner) : document(owner) {
  if (CorvelApp* app = GetCorvelApp()) app->AddDocumentSavedCallback(this, nullptr);
}

LiveDataParams::~LiveDataParams() {
  if (CorvelApp* app = GetCorvelApp()) app->RemoveDocumentSavedCallback(this);
}

void LiveDataParams::Notify(const AppNotification& notification, void*) {
  // Saves of other documents are announced here too, and a save without a path has no file to take
  // the notes.
  if (notification.document == document && !notification.path.IsEmpty()) Store(notification.path);
}

void LiveDataParams::Load(const CString& file) {
  ReadDesignNoteStringList(file, params, kLiveDataCountKey, kLiveDataItemKeyFormat);
}

void LiveDataParams::Store(const CString& file) const {
  WriteDesignNoteStringList(params, kLiveDataItemKeyFormat, file, kLiveDataCountKey);
}

/*
 * Packs the details of a document or view event into an AppNotification and passes it to that
 * event's callback list. A save goes further: once the callbacks have run, the services handle the
 * frameset and then refresh the frames.
 */
#include "shell/app/corvel_app.h"

void CorvelApp::NotifyDocumentSaved(CZCorvelDoc* document, const CString& path, const CString& text, int first,
                                    int second) {
  AppNotification notification;
  notification.document = document;
  notification.path = path;
  notification.text = text;
  notification.first = first;
  notification.second = second;
  // Callbacks see the save before the frameset and frame updates below.
  documentSavedCallbacks.NotifyAll(notification);
  Services().FramesetDocumentSaved(document, path);
  Services().RefreshFrames();
}

void CorvelApp::NotifyViewClosing(void* view) {
  AppNotification notification;
  notification.view = view;
  viewClosingCallbacks.NotifyAll(notification);
}

// Nothing registers for opened documents; the list is walked all the same.
void CorvelApp::NotifyDocumentOpened(CZCorvelDoc* document) {
  AppNotification notification;
  notification.document = document;
  documentOpenedCallbacks.NotifyAll(notification);
}

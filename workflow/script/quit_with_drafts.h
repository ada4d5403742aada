// Whether the program may end while drafts are open. Drafts stay on the
// local disk between runs, so they only earn a reminder; a page of a
// direct-edit site is edited in place and is closed properly first, the
// user saving or dropping its changes.
#pragma once

// 1 to go on quitting, 0 to stay: the reminder answered No, or the close
// of a direct-edit page cancelled.
int ConfirmQuitWithOpenDrafts();

// Whether dialogs and panels built from templates take the application's
// own dialog font instead of their templates': for interface languages and
// systems whose template font cannot show their texts, and whenever the
// application says so (its default dialog face is the newer shell dialog
// face, or the user needs larger fonts).
#pragma once

bool UseCustomDialogFont();
void SetUseCustomDialogFont(bool use);

// The HTML form dialogs as the program's commands, insert-bar objects and
// scripts reach them; the form view as the extensions' panels show their
// pages in it and scripts reach its timers and HTTP requests.
#pragma once

void WireFormDialogs();
void UnwireFormDialogs();

// The browser dialog in the program: its toolbars come from the program's
// script toolbar set, and the link dialog's browse button and the workflow
// console's view-draft action open it.
#pragma once

void WireBrowserDialog();
void UnwireBrowserDialog();

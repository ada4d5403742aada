// The browse buttons of the site definition's pages and wizard steps: a
// flat button showing a folder, pressed or not.
#pragma once

class CButtonBitmapMasked;

// Without the program's picture store the button keeps its caption.
void ShowFolderBrowsePictures(CButtonBitmapMasked& button);

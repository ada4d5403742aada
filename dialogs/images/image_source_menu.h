// Where an image browse button looks for a picture: the pop-up that offers
// the user's computer or the site (the site greyed while working offline),
// and the file chooser for images on the computer.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CWnd;

// The pop-up below the button; the id of the entry chosen, 0 for none.
UINT ChooseImageSource(CWnd* owner, CWnd* button, UINT onComputer, UINT onWebsite);
// The file chooser for images, from the user's documents folder, relative
// to the page; true, with the chosen address, when a file was chosen.
bool BrowseImageOnComputer(CWnd* owner, CorvelDoc* page, CString& address);

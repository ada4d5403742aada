// The page the style dialogs work on: the scripts' current page, else the
// page of the active editing view.
#pragma once

class CorvelDoc;

CorvelDoc* StyleDialogPage();

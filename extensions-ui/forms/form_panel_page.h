// The page view of the extensions' panels: the panel's UI document shown as a
// live form, whose controls run the page's scripts and whose timers the panel
// counts.
#pragma once

#include <memory>

class PanelPageView;

// The three options are the form's two script permissions and whether it
// hands double clicks on to the panel.
std::unique_ptr<PanelPageView> MakeFormPanelPage(int mayEdit, int mayOpenDocuments, int forwardDoubleClicks);

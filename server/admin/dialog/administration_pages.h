// The administration dialog's pages, registered in the order the dialog
// creates them.
#pragma once

void RegisterAdministrationPages();

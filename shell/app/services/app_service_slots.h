// The slots of the foundation's neighbour tables that the application
// object fills: the data folders and the site of a URL; and the help that
// the shared dialogs ask for; the link hooks; the documents' test for the
// application's temporary files; and the snapping of the floating panels.
#pragma once

void InstallAppServiceSlots();
void RemoveAppServiceSlots();

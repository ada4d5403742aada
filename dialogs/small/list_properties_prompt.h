// The list properties dialog as the list-item command asks for it.
#pragma once

class ListPropertiesDialog;

// One program-wide answerer: the command runs one dialog at a time.
ListPropertiesDialog* ProgramListPropertiesDialog();

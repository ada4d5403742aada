// The page documents the user has open: those the application's document
// templates hold. Saving a file reloads the other copies of it among these.
#pragma once

#include <vector>

class CorvelDoc;

std::vector<CorvelDoc*> OpenPageDocuments();

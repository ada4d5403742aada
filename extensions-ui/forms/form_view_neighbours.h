// What scripts reach of the form view that shows their document: its timers
// (window.setTimeout, setInterval) and its script HTTP requests.
#pragma once

void InstallFormViewNeighbours();
void RemoveFormViewNeighbours();

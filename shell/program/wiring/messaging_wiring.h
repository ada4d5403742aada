// Messaging's part of the program: the message store the sites make their
// managers and access objects with, the kinds of message the workflow
// exchanges, the drafts the status bar and the drafts page show (inbox and
// sent list), and the draft tracking the script API asks about.
#pragma once

class FrameNeighbours;

void WireMessaging();
void UnwireMessaging();
// The window routines' neighbours: the program's, with the main window's
// workflow message opening the console and the site files panel shown
// through the site window's entry points.
FrameNeighbours& ConsoleFrameNeighboursOfProgram();

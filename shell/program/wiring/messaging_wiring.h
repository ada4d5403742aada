// Messaging's part of the program: the message store the sites make their
// managers and access objects with, the kinds of message the workflow
// exchanges, the drafts the status bar and the drafts page show (inbox and
// sent list), and the draft tracking the script API asks about.
#pragma once

void WireMessaging();
void UnwireMessaging();

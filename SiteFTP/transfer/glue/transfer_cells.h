// Program-wide cells the transfers share with the site file views and
// their listeners: the cloaking bypass of one get, put or undo command, the
// put's save answer and saving flag around event 45, and the quiet count
// that keeps message boxes away during automated runs.
#pragma once

// While set, folder walks apply no cloaking tests.
bool IsCloakingBypassed();
void SetCloakingBypass(bool bypass);

// What a listener that saved an open document leaves: kSaveCancelled stops
// the put; the site's own put of a document sets kSaveDone first.
constexpr int kSaveDone = 1;
constexpr int kSaveCancelled = 2;
int GetSaveAnswer();
void SetSaveAnswer(int answer);
bool IsSaving();
void SetSaving(bool saving);

// Message boxes are shown only while the count is below 1.
int GetQuietCount();
void SetQuietCount(int count);
bool MayShowMessages();

#pragma once

#include <QString>

class QWidget;

// The suite's file and message dialogs. Every page, wherever it sits in the
// scaled scene, asks through these, so that each dialog opens as a real
// top-level window over the suite, painted in the window's dark look, titled
// like the window and usable with the keyboard alone.

// The suite's top-level window for a widget anywhere inside it (through the
// scene that scales the content), or the widget's own window.
QWidget *DialogOwner(QWidget *from);

// The folder a file dialog starts in: the last folder a file was chosen in
// during this run, else the user's documents folder.
QString DialogStartFolder();

// Asks for a file to open; empty when cancelled.
QString AskOpenFile(QWidget *from, const QString &filter);
// Asks where to save, offering suggestedName (a bare file name) in the start
// folder; the extension is added when the user types a name without one.
// Empty when cancelled.
QString AskSaveFile(QWidget *from, const QString &filter, const QString &suggestedName,
                    const QString &extension = {});

// A message with one OK button, modal over the suite.
void ShowSuiteMessage(QWidget *from, const QString &message);

// A question with "Sim" and "Não" (the safe answer, also Escape's); true for "Sim".
bool AskSuiteConfirmation(QWidget *from, const QString &question);

// The dark look of the dialogs above.
QString DialogStyleSheet();

// A file name made safe to suggest: characters no file system takes become '_'.
QString SafeFileName(const QString &name);

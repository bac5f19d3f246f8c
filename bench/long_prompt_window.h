#pragma once

#include "app/running_app.h"

#include <QPlainTextEdit>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ComposerTextEditor;
class WorkspaceScopedApp;

namespace bench {

// The prompts the long-prompt benchmarks type into, each the one open prompt of a task of its own.
enum class LongPrompt {
    // About 2 KB of sentences: what typing costs when the text costs nothing.
    small,
    // 200,000 short lines (about 2.3 MB).
    shortLines,
    // 20,000,000 characters in lines of about 80.
    large,
    // One line of 1,000,000 characters, which the text widget lays out whole on every keystroke.
    oneLine,
};

// Made once per run.
const QString& longPromptText(LongPrompt prompt);
const char* longPromptName(LongPrompt prompt);

// Types one character at the caret, as a key press and release.
void typeCharacter(QWidget& editor);
// Puts the caret in the middle of the editor's text.
void placeCaretInTheMiddle(QPlainTextEdit& editor);
// Puts the caret in the middle of the next line (after the last, the first). A keystroke benchmark moves on
// after kKeysPerLine characters, so that no line grows long over a run: the program's prompt is
// kept from one repetition to the next, whose middle lies in what the last one typed, and a line
// typed into again and again would make every keystroke lay out more of it.
constexpr int kKeysPerLine = 32;
void placeCaretOnTheNextLine(QPlainTextEdit& editor);

// The resident memory of the process in megabytes, after handing freed memory back to the system
// (so that what an earlier step freed does not count).
double residentMegabytes();

// The program's window at 1440 x 900 over a library of one project whose tasks each hold one of
// the prompts above as their open prompt, generated before the program opens it.
class LongPromptWindow {
public:
    explicit LongPromptWindow(const std::vector<LongPrompt>& prompts);
    ~LongPromptWindow();

    // The run's window over a task for each prompt, made at the first use and kept until the
    // application goes.
    static LongPromptWindow& shared();

    // Why the window cannot be used; empty when it can.
    const QString& error() const { return error_; }

    // The task's prompt opened in the workspace's composer and its text shown; none when that did
    // not happen.
    ComposerTextEditor* openInWorkspace(LongPrompt prompt);
    // The same in notepad mode: the task's tab selected and its open prompt's block shown.
    ComposerTextEditor* openInNotepad(LongPrompt prompt);
    // Each of the above, then settled.
    ComposerTextEditor* showInWorkspace(LongPrompt prompt);
    ComposerTextEditor* showInNotepad(LongPrompt prompt);
    ComposerTextEditor* open(LongPrompt prompt, bool notepad)
    {
        return notepad ? openInNotepad(prompt) : openInWorkspace(prompt);
    }
    ComposerTextEditor* show(LongPrompt prompt, bool notepad)
    {
        return notepad ? showInNotepad(prompt) : showInWorkspace(prompt);
    }
    // Waits, once the autosave has written, until the database worker has run what the write queued
    // (the watches over the prompt's row) and the window has taken their news; the checkpoint and the
    // full-text row, due later, are left waiting.
    void followWrite();
    // Waits until what typing started (the autosave, the full-text row, notepad's measurement) has
    // run, so that it does not run into the next measurement.
    void settle();

    WorkspaceScopedApp& app() const { return *app_; }
    QWidget& window() const { return *running_.window; }

private:
    void generate(const QString& preferencesPath);
    bool setNotepadMode(bool notepad);
    bool waitForText(ComposerTextEditor* editor, LongPrompt prompt);

    std::vector<LongPrompt> prompts_;
    QStringList conversationIds_;
    testing::RunningApp running_;
    WorkspaceScopedApp* app_ = nullptr;
    QString error_;
};

// A bare QPlainTextEdit with the composer's typeface, shown at `size` and holding `text`.
struct BarePlainTextEdit {
    BarePlainTextEdit(const QString& text, QSize size);
    QPlainTextEdit editor;
};

} // namespace bench
} // namespace quillory

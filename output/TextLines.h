#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

// The lines of a text as the original's string lists divide it: CR LF, a
// lone CR and a lone LF each end a line, and an empty last line (the one
// after a final line break) is not counted. An empty text has no lines.
QStringList TextLines(const QString& text);

// The lines of a memo in that sense, with its characters as typed (no
// space for a no-break space, as Qt's plain text would give).
QStringList MemoTextLines(const QPlainTextEdit* memo);
// Replaces a memo's text by the lines, each ended by a line break, as the
// original's memo holds a list it was given.
void SetMemoTextLines(QPlainTextEdit* memo, const QStringList& lines);
// The memo's text with its line breaks as CR LF, as the original stores it.
QString MemoTextCRLF(const QPlainTextEdit* memo);

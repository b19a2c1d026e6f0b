/*
 * Splits text and memo contents into lines by one common rule and writes lines back into a memo so
 * that reading them returns the same list.
 */
#include "output/TextLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>

QStringList TextLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            lines << line;
            line.clear();
            // CR LF counts as one break; without the skip "a CR LF b" would give an extra empty
            // line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

static QString rawText(const QPlainTextEdit* memo)
{
    QStringList blocks;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        blocks << b.text();
    QString text = blocks.join('\n');
    // A soft break (Shift+Enter) stays within its block as a separator character; here it becomes
    // an ordinary line end.
    text.replace(QChar::LineSeparator, QChar('\n'));
    return text;
}

QStringList MemoTextLines(const QPlainTextEdit* memo)
{
    return TextLines(rawText(memo));
}

void SetMemoTextLines(QPlainTextEdit* memo, const QStringList& lines)
{
    // The final break preserves an empty last line, which TextLines would otherwise drop.
    memo->setPlainText(lines.isEmpty() ? QString() : lines.join('\n') + '\n');
}

QString MemoTextCRLF(const QPlainTextEdit* memo)
{
    return rawText(memo).replace(QChar('\n'), QStringLiteral("\r\n"));
}

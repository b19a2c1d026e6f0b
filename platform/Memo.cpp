#include "platform/Memo.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>
#include <climits>

namespace {

// A line break is the two characters CR LF on the original.
int limitLength(const QString& text)
{
    // The size already counts a break once, and the count adds its second character: "a\nb" gives
    // 3 + 1 = 4.
    return int(text.size() + text.count('\n'));
}

QString plain(QString s)
{
    // CR LF must go first; otherwise its CR would become a break of its own and double the line.
    // The paragraph separator is what Qt's selectedText uses between lines.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    s.replace(QChar::ParagraphSeparator, QChar('\n'));
    return s;
}

// The longest head of s that fits into room characters, never half a line break.
QString fitting(const QString& s, int room)
{
    int used = 0, i = 0;
    for (; i < s.size(); ++i) {
        // For "ab\ncd" and room 3, the two letters use 2 and the break would make 4, so the result
        // is "ab".
        int cost = s[i] == '\n' ? 2 : 1;
        if (used + cost > room)
            break;
        used += cost;
    }
    return s.left(i);
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(1);
    SetWordWrap(true);
}

bool TMemo::WordWrap() const
{
    return lineWrapMode() == QPlainTextEdit::WidgetWidth;
}

void TMemo::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A word longer than the line breaks inside it, as the original's memo does.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

int TMemo::TextLength() const
{
    return limitLength(toPlainText());
}

void TMemo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join('\n'));
}

int TMemo::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    QString selected = plain(textCursor().selectedText());
    // With a limit of 10 and 9 characters of which 4 are selected, 5 may come in. The result is
    // negative when the text is already over the limit, so callers that cut text raise it to 0.
    return m_maxLength - (TextLength() - limitLength(selected));
}

bool TMemo::accepts(const QString& piece) const
{
    if (!m_validator || piece.isEmpty())
        return true;
    // The validator takes its arguments by reference and may change them, so it gets copies and
    // its changes are dropped. Intermediate counts as accepted.
    QString s = piece;
    int pos = int(s.size());
    return m_validator->validate(s, pos) != QValidator::Invalid;
}

void TMemo::keyPressEvent(QKeyEvent* e)
{
    QString typed = e->text();
    bool isBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    bool isTab = e->key() == Qt::Key_Tab && WantTabs() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys that insert nothing, such as the arrows or Backspace, skip both checks and so still
    // work in a full memo. Breaks and tabs skip the validator but not the limit.
    bool inserts = isBreak || isTab || (!typed.isEmpty() && typed[0].isPrint() && !(e->modifiers() & Qt::ControlModifier));
    if (inserts && !isBreak && !isTab && !accepts(typed)) {
        QApplication::beep();
        e->accept();
        return;
    }
    if (inserts && m_maxLength > 0) {
        // With one character left, a letter still goes in but Enter is refused.
        int cost = isBreak ? 2 : int(typed.size());
        if (cost > room()) {
            QApplication::beep();
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    // Only text comes into a memo. With nothing textual on the clipboard (an
    // empty one on X hands over data of no format at all, on which Qt's own
    // paste falls over) a paste does nothing, and keeps the selection.
    if (!source || !source->hasText())
        return;
    const QString text = plain(source->text());
    if (!accepts(text)) {
        QApplication::beep();
        return;
    }
    // Pasted text is cut to what still fits.
    const QString fit = m_maxLength > 0 ? fitting(text, std::max(0, room())) : text;
    if (fit.isEmpty()) {
        if (!text.isEmpty())
            QApplication::beep();
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(fit);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::inputMethodEvent(QInputMethodEvent* e)
{
    if (!accepts(e->commitString())) {
        QApplication::beep();
        // The same event without its commit string keeps the composition display in step with the
        // input method while the text is refused.
        QInputMethodEvent refused(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&refused);
        return;
    }
    if (m_maxLength > 0 && !e->commitString().isEmpty()) {
        QString text = fitting(plain(e->commitString()), std::max(0, room()));
        if (text != e->commitString()) {
            QInputMethodEvent cut(e->preeditString(), e->attributes());
            // The replacement range is passed on so that the shortened text replaces the same
            // characters as the full one would.
            cut.setCommitString(text, e->replacementStart(), e->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(e);
}

QStringList TMemo::Lines() const
{
    // Laid out here as the memo lays out its text, at the width it shows the
    // text at, so the lines are right before the memo is first shown too.
    QStringList out;
    const QTextDocument* doc = document();
    const qreal width = contentsRect().width() - 2 * doc->documentMargin();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        // An empty paragraph still gives one entry.
        if (!WordWrap() || text.isEmpty() || width <= 0) {
            out << text;
            continue;
        }
        QTextLayout layout(text, doc->defaultFont());
        layout.setTextOption(doc->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            // The width must be set before the line's length is read, since it decides where the
            // line ends.
            line.setLineWidth(width);
            out << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

int TMemo::LineCount() const
{
    return int(Lines().size());
}

QString TMemo::Line(int i) const
{
    // Fetched once, because each call of Lines lays out the whole text again.
    QStringList lines = Lines();
    if (i < 0 || i >= lines.size())
        return QString();
    return lines[i].left(255);
}

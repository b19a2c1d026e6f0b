#include "platform/MaskEdit.h"

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
}

void TMaskEdit::SetEditMask(const QString& mask)
{
    m_editMask = mask;
    m_positions.clear();
    const QStringList sections = mask.split(';');
    const QString body = sections.value(0);
    m_blank = sections.size() > 2 && !sections[2].isEmpty() ? sections[2][0] : QChar('_');

    QString qtMask;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        QChar literal;
        QChar qt;
        switch (c.unicode()) {
        case '!': // blanks lead or trail: every position is kept here anyway
        case '>':
        case '<':
            continue;
        // Qt's optional kinds: Qt would move a character given for an
        // empty required position to a later one; the original leaves
        // required positions to its own check on leaving the field.
        case '0':
        case '9': qt = '0'; break;
        case 'L':
        case 'l': qt = 'a'; break;
        case 'A':
        case 'a': qt = 'n'; break;
        case 'C':
        case 'c': qt = 'x'; break;
        case '/': literal = '.'; break;
        case ':': literal = ':'; break;
        case '\\':
            if (i + 1 < body.size())
                literal = body[++i];
            break;
        default: literal = c; break;
        }
        if (literal.isNull() && qt.isNull())
            continue;
        m_positions.append({literal, literal.isNull() ? c : QChar()});
        if (literal.isNull()) {
            qtMask += qt;
        } else {
            qtMask += '\\';
            qtMask += literal;
        }
    }
    setInputMask(qtMask + ';' + m_blank);
}

bool TMaskEdit::fits(const Position& p, QChar c) const
{
    switch (p.kind.unicode()) {
    case '0':
    case '9': return c.isDigit();
    case 'L':
    case 'l': return c.isLetter();
    case 'A':
    case 'a': return c.isLetterOrNumber();
    default: return c != ' ' && c != m_blank && c.isPrint();
    }
}

QString TMaskEdit::Text() const
{
    if (m_positions.isEmpty())
        return text();
    QString shown = displayText();
    for (int i = 0; i < shown.size() && i < m_positions.size(); ++i)
        if (m_positions[i].literal.isNull() && shown[i] == m_blank)
            shown[i] = ' ';
    return shown;
}

void TMaskEdit::SetText(const QString& S)
{
    if (m_positions.isEmpty()) {
        setText(S);
        return;
    }
    // Qt keeps a position empty when it is given the blank character there.
    QString s;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position& p = m_positions[i];
        if (!p.literal.isNull())
            s += p.literal;
        else if (i < S.size() && fits(p, S[i]))
            s += S[i];
        else
            s += m_blank;
    }
    setText(s);
}

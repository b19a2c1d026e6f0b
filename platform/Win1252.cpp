#include "platform/Win1252.h"

QString FromWin1252(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray ToWin1252(const QString& text)
{
    return text.toLatin1();
}

#pragma once

#include <QByteArray>
#include <QString>

QString FromWin1252(const QByteArray& bytes);
QByteArray ToWin1252(const QString& text);

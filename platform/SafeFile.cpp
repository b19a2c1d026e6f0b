#include "platform/SafeFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Qt's own error strings are English; the user gets a German reason.
QString reason(QFileDevice::FileError e)
{
    switch (e) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("Der Zugriff wurde verweigert.");
    case QFileDevice::ResourceError:
        return QStringLiteral("Auf dem Datenträger ist nicht genug Platz.");
    case QFileDevice::OpenError:
        return QStringLiteral("Die Datei lässt sich nicht öffnen.");
    case QFileDevice::RenameError:
        return QStringLiteral("Die alte Datei lässt sich nicht ersetzen.");
    case QFileDevice::ReadError:
        return QStringLiteral("Beim Lesen ist ein Fehler aufgetreten.");
    default:
        return QStringLiteral("Beim Schreiben ist ein Fehler aufgetreten.");
    }
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool WriteFileWhole(const QString& fileName, const QByteArray& data, QString* error)
{
    QSaveFile file(fileName);
    // Never fall back to writing the target in place.
    file.setDirectWriteFallback(false);
    const QString head = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.\n").arg(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, head + reason(file.error()));
    if (file.write(data) != data.size()) {
        const QFileDevice::FileError e = file.error();
        file.cancelWriting();
        return fail(error, head + reason(e));
    }
    if (!file.commit())
        return fail(error, head + reason(file.error()));
    return true;
}

bool ReadFileWhole(const QString& fileName, qint64 maxSize, QByteArray* data, QString* error)
{
    QFile file(fileName);
    const QString head = QStringLiteral("Die Datei %1 konnte nicht gelesen werden.\n").arg(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, head + reason(file.error()));
    if (file.size() > maxSize)
        return fail(error, head + QStringLiteral("Sie ist zu groß."));
    // In pieces, so a file that is not what its size said (a device, a
    // growing file) cannot make us take more than maxSize.
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return fail(error, head + reason(QFileDevice::ReadError));
        if (n == 0)
            break;
        if (bytes.size() + n > maxSize)
            return fail(error, head + QStringLiteral("Sie ist zu groß."));
        bytes.append(chunk, n);
    }
    *data = std::move(bytes);
    return true;
}

#pragma once

#include <QString>
#include <exception>

// The class library's exceptions: the message is German and is what the
// error boundary shows in its box.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A number conversion failed.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file operation failed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The silent exception: ends the command without a message (the user
// declined to go on).
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Vorgang abgebrochen")) {}
};

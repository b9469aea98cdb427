#pragma once

#include <QString>
#include <exception>

// The root of every error the program raises. Handlers let these escape to
// the one guard that shows them in the standard error box; the message is
// what the user reads, so it is kept as the text the error box shows.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Declares an error class that differs from its base only by its name, so a
// handler or a test can tell the failures apart.
#define PENDRAL_DECLARE_ERROR(Name, Base)          \
    class Name : public Base {                     \
    public:                                        \
        using Base::Base;                          \
    }

#pragma once

#include <QString>
#include <exception>

// The exception the system raises: a message for the user and the name of the error's class, which
// the error log records.
class AppError : public std::exception {
public:
    explicit AppError(QString message, QString className = QStringLiteral("AppError"));
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }
    const QString& className() const { return className_; }

    // A failure of what the user asked a window to do (a save, a deletion): the error handler shows it
    // even in a program that does not show its errors, or the user would take it for done.
    AppError& paraUsuario() {
        paraUsuario_ = true;
        return *this;
    }
    bool avisaUsuario() const { return paraUsuario_; }

private:
    QString message_;
    QString className_;
    QByteArray utf8_;
    bool paraUsuario_ = false;
};

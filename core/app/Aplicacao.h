#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The programs' application. An exception that escapes an event handler ends in notify(), and one
// thrown in a slot is handed over by protege(); both go to the error handler (the data module's
// GravaErro), so no other error box comes up and the program goes on.
class TAplicacao : public QApplication {
    Q_OBJECT

public:
    using TratadorErros = std::function<void(QObject* sender, const std::exception& erro)>;

    TAplicacao(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The application's title: the module code and the program's name. Kept apart from the
    // application name, which must stay the program file's name (the single-instance lock checks it).
    static void setTitulo(const QString& titulo);
    static QString titulo();

    // An empty handler leaves the errors to the log of Qt's messages.
    static void setTratadorErros(TratadorErros tratador);
    static void trataErro(QObject* sender, const std::exception& erro);

    // Runs a slot's work; what it throws goes to the error handler with sender as its sender.
    template <class Funcao> static void protege(QObject* sender, Funcao&& funcao) {
        try {
            funcao();
        } catch (const std::exception& erro) {
            trataErro(sender, erro);
        } catch (...) {
            trataDesconhecido(sender);
        }
    }

    // Asks the application to end: sets DM1::Terminando and leaves the main loop when it runs.
    static void termina();

    // The main loop; pedeEncerramento() tells by it whether the program is still starting.
    static int exec();
    // The system (SIGTERM, the session's end) or the program itself asked to quit: the main window
    // leaves through its exit path without asking. During start-up the program ends as a second
    // instance does, closing what is open without asking either.
    static void pedeEncerramento();
    // Whether a quit was asked for (the Quit event came), as opposed to the user closing the window.
    static bool encerramentoPedido();

protected:
    bool event(QEvent* event) override;

private:
    static void trataDesconhecido(QObject* sender);
};

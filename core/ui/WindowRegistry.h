#pragma once

#include "core/base/AppError.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// The programs' windows, one instance of each, named as the rest of the system knows them ("FrmLoc",
// "FrmCadCargo"). Start-up registers them in the program's order and creates them; the whole program
// reuses the same instances; leaving the program destroys them, last created first.
// The program must call destroiTodas() before its QApplication goes.
class WindowRegistry {
public:
    using Fabrica = std::function<std::unique_ptr<QWidget>()>;

    WindowRegistry() = default;
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // The program's registry.
    static WindowRegistry& instance();

    // A name can be registered once; the window is made by fabrica when first needed.
    void registra(const QString& nome, Fabrica fabrica);
    // A window that already exists; the registry takes it over.
    void registra(const QString& nome, std::unique_ptr<QWidget> janela);
    template <class T> void registra(const QString& nome) {
        registra(nome, Fabrica([] { return std::unique_ptr<QWidget>(std::make_unique<T>()); }));
    }

    bool existe(const QString& nome) const;
    // The registered names, in registration order.
    QStringList nomes() const;
    int quantidade() const { return int(entradas_.size()); }

    // Creates, in registration order, every window not created yet; aCadaJanela is called after each
    // registered window with its name, so that the splash can advance its bar.
    void criaTodas(const std::function<void(const QString& nome)>& aCadaJanela = {});

    // The window of that name, created on first use. AppError for a name never registered.
    QWidget& janela(const QString& nome);
    // The window of that name as its class. AppError when it is of another class.
    template <class T> T& get(const QString& nome) {
        if (auto* janelaTipada = qobject_cast<T*>(&janela(nome)))
            return *janelaTipada;
        throw AppError(QStringLiteral("A janela %1 não é da classe %2.")
                           .arg(nome, QLatin1String(T::staticMetaObject.className())));
    }

    // Destroys every window, last created first, and forgets every name.
    void destroiTodas();

private:
    struct Entrada {
        QString nome;
        Fabrica fabrica;
        std::unique_ptr<QWidget> janela;
    };
    Entrada& entrada(const QString& nome);
    Entrada* procura(const QString& nome);
    QWidget& cria(Entrada& entrada);
    QWidget& adota(Entrada& entrada, std::unique_ptr<QWidget> janela);

    std::vector<Entrada> entradas_;
    std::vector<QString> ordemCriacao_;
};

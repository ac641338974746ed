#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct zip;

// A package opened to read its entries one at a time, each decrypted with the package password and
// stopped as soon as it passes the size the caller allows: a package from outside cannot fill the disk
// or the memory, whatever its headers claim. Only entries encrypted as the package format asks (WinZip
// AES-256) are read. Every failure raises AppError with its reason in the system's words.
class LeitorPacote {
public:
    struct Entrada {
        QString nome;
        bool cifrada = false; // AES-256, as packages are
    };

    explicit LeitorPacote(const QString& pacote);
    ~LeitorPacote();
    LeitorPacote(const LeitorPacote&) = delete;
    LeitorPacote& operator=(const LeitorPacote&) = delete;

    const QList<Entrada>& entradas() const { return entradas_; }
    // The index of the entry of that name; -1 when there is none.
    int indice(const QString& nome) const;

    // The entry's bytes, at most limite of them.
    QByteArray le(int indice, qint64 limite, const QByteArray& senha);
    // Reads the whole entry, keeping nothing, and returns its size: whether it opens, decrypts, checks
    // and stays within limite.
    qint64 confere(int indice, qint64 limite, const QByteArray& senha);
    // Writes the entry into destino, which appears only when the whole entry was read and at most
    // limite bytes long; returns the SHA-256 of its bytes (hexadecimal, lower case).
    QByteArray extrai(int indice, const QString& destino, qint64 limite, const QByteArray& senha);

    // The reason for a zip library's error code, in the system's words.
    static QString motivo(int codigo);

private:
    void le(int indice, qint64 limite, const QByteArray& senha,
            const std::function<void(const char*, qint64)>& recebe);
    bool autentica(int indice, const QByteArray& senha);

    zip* arquivo_ = nullptr;
    QList<Entrada> entradas_;
};

#pragma once

#include <QObject>
#include <QString>

// A download into a file that the server cannot make endless: it stops past a size limit (also when
// the server announces more), when the server sends nothing for a while, or when cancela() is called
// (from the event loop that the download runs while it waits). The file appears only when the whole
// download came; otherwise it stays as it was.
class Descarga : public QObject {
    Q_OBJECT

public:
    enum class Resultado { Baixado, Falhou, Excedeu, Cancelado };

    // limite: the most bytes taken (0 or less: no limit); silencioMs: how long the server may send
    // nothing.
    explicit Descarga(qint64 limite = 0, int silencioMs = 30000, QObject* parent = nullptr);

    Resultado baixa(const QString& url, const QString& arquivo);

    // Stops the download under way; baixa() then returns Cancelado.
    void cancela();

    // Why the last download failed, for the log.
    QString motivo() const { return motivo_; }

Q_SIGNALS:
    void recebidos(qint64 bytes);
    void cancelar();

private:
    qint64 limite_;
    int silencioMs_;
    QString motivo_;
};

#pragma once

#include <QList>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariantList>

#include <memory>

class ConsultaLeitura;

// The rows of a read-only query (ConsultaLeitura) as the result of a QSqlQuery, so that a grid's model
// shows them as it scrolls: rows are read when first asked for and kept, so that the grid can go back.
class ResultadoLeitura : public QSqlResult {
public:
    // driver: the connection's (the grid asks it what it can do).
    ResultadoLeitura(const QSqlDriver* driver, std::unique_ptr<ConsultaLeitura> consulta);
    ~ResultadoLeitura() override;

    QSqlRecord record() const override { return registro_; }

protected:
    QVariant data(int coluna) override;
    bool isNull(int coluna) override;
    bool reset(const QString& sql) override;
    bool fetch(int linha) override;
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override;
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }

private:
    // Reads the next row; false after the last.
    bool le();

    std::unique_ptr<ConsultaLeitura> consulta_;
    QSqlRecord registro_;
    QList<QVariantList> linhas_;
    bool fim_ = false;
};

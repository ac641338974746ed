#pragma once

#include <QElapsedTimer>
#include <QString>

class TFrmEvolucao;

// The progress of an export run in the progress window (when the program has one) under the wait
// cursor: the outer bar counts sources, the inner one rows, without a maximum (sources are read as they
// come). Rows repaint the window at most every tenth of a second, so that a million of them are not
// slowed down by the painting.
class ProgressoExportacao {
public:
    ProgressoExportacao();
    ~ProgressoExportacao();
    ProgressoExportacao(const ProgressoExportacao&) = delete;
    ProgressoExportacao& operator=(const ProgressoExportacao&) = delete;

    // The outer bar; a text replaces the window's text.
    void externo(int valor, int maximo, const QString& texto = {});
    // The row being read.
    void interno(int linha);
    // The outer bar of a step of a long loop (a record), repainted like the rows: first, last and at most
    // every tenth of a second.
    void passo(int valor, int maximo, const QString& texto);

private:
    void mostra();

    TFrmEvolucao* janela_ = nullptr;
    QElapsedTimer desdePintura_;
    bool cursor_ = false;
};

#pragma once

#include "transfer/OrigemImportacao.h"

// An XML data packet, read whole by the table-file module; it takes no query.
class OrigemXml : public OrigemImportacao {
public:
    explicit OrigemXml(const QString& arquivo) : arquivo_(arquivo) {}
    bool usaConsulta() const override { return false; }
    void conecta(const QString&) override { ArquivoTabela::le(arquivo_); }
    ArquivoTabela le(const QString&) override { return ArquivoTabela::le(arquivo_); }

private:
    QString arquivo_;
};

#pragma once

#include "transfer/DadosConexao.h"
#include "transfer/OrigemImportacao.h"

// A Firebird database reached through a connection of its own (an empty server: the embedded engine).
// It only reads, in a read-only transaction that is rolled back: a copy of this system's database
// refuses commits from remote attachments that lack the session key.
class OrigemFirebird : public OrigemImportacao {
public:
    explicit OrigemFirebird(const DadosConexao& dados);
    void conecta(const QString& consulta) override;
    ArquivoTabela le(const QString& consulta) override;

private:
    DadosConexao dados_;
};

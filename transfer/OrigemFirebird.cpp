#include "transfer/OrigemFirebird.h"

#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"

namespace {

int proxima = 0;

void abre(Database& banco, const DadosConexao& dados) {
    ConnectionSettings conexao;
    conexao.server = dados.servidor.trimmed();
    conexao.port = dados.porta.trimmed().isEmpty() ? 3050 : dados.porta.trimmed().toInt();
    conexao.path = dados.banco;
    conexao.user = dados.usuario;
    conexao.password = dados.senha;
    banco.open(conexao);
}

} // namespace

OrigemFirebird::OrigemFirebird(const DadosConexao& dados) : dados_(dados) {
}

void OrigemFirebird::conecta(const QString&) {
    Database banco(QStringLiteral("importacao_firebird_%1").arg(++proxima));
    abre(banco, dados_);
}

ArquivoTabela OrigemFirebird::le(const QString& consulta) {
    Database banco(QStringLiteral("importacao_firebird_%1").arg(++proxima));
    abre(banco, dados_);
    ConsultaLeitura leitura(banco, consulta);
    ArquivoTabela tabela(leitura.campos());
    while (leitura.proxima())
        tabela.adiciona(leitura.linha());
    return tabela;
}

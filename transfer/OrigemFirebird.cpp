/*
 * Reads a Firebird source through a Database connection opened anew from the stored DadosConexao
 * for each conecta and le call. le runs the query and copies every row into an ArquivoTabela,
 * putting the database's exact text in place of time and date-time values wherever it gives one.
 */
#include "transfer/OrigemFirebird.h"

#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"

namespace {

// Makes each connection name unique; it is incremented before use, so the first name ends in 1.
int proxima = 0;

void abre(Database& banco, const DadosConexao& dados) {
    ConnectionSettings conexao;
    conexao.server = dados.servidor.trimmed();
    // A blank port falls back to 3050; text that is not a number gives toInt's 0.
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
    // Indexes of the time and date-time columns, gathered once so that the row loop looks only at
    // these.
    QList<int> momentos;
    for (int c = 0; c < leitura.campos().size(); ++c)
        if (leitura.campos().at(c).tipo == CampoTabela::Tipo::Hora ||
            leitura.campos().at(c).tipo == CampoTabela::Tipo::DataHora)
            momentos << c;
    while (leitura.proxima()) {
        QVariantList valores = leitura.linha();
        // A time with a fourth place of a second travels as the database's text, which the import hands
        // on as it is: a QTime would drop that place.
        for (int c : std::as_const(momentos))
            if (QString exato = leitura.momentoExato(c); !exato.isEmpty())
                valores[c] = std::move(exato);
        tabela.adiciona(std::move(valores));
    }
    return tabela;
}

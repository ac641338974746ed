/*
 * Reads and writes the pipe-separated connection descriptor. le takes server, user, password and
 * port off the front one at a time with corta, and everything after the fourth "|" is the
 * database. texto joins the fields back in the same order, with the password scrambled.
 */
#include "transfer/DadosConexao.h"

#include "core/base/Seguranca.h"

namespace {

// The text up to the next "|" (all of it when there is none), taken off the rest.
QString corta(QString& resto) {
    // With no "|" left, the whole rest is the field and the rest becomes empty, so any later
    // fields read as empty.
    const qsizetype barra = resto.indexOf(QLatin1Char('|'));
    const QString parte = barra < 0 ? resto : resto.left(barra);
    resto = barra < 0 ? QString() : resto.mid(barra + 1);
    return parte;
}

} // namespace

DadosConexao DadosConexao::le(const QString& descritor) {
    DadosConexao dados;
    const QChar tipo = descritor.isEmpty() ? QChar() : descritor.at(0);
    dados.tipo = tipo.isDigit() ? tipo.digitValue() : -1;
    // Skips the one-character kind and the "|" after it.
    QString resto = descritor.mid(2);
    dados.servidor = corta(resto);
    dados.usuario = corta(resto);
    // Stored scrambled, so it is unscrambled with the installation key on reading.
    dados.senha = Seguranca::desembaralhaSenha(corta(resto), Seguranca::chaveIni());
    dados.porta = corta(resto);
    dados.banco = resto;
    return dados;
}

QString DadosConexao::texto() const {
    const QString senhaGuardada =
        senha.isEmpty() ? QString() : Seguranca::embaralhaSenha(senha, Seguranca::chaveIni());
    return QString::number(tipo) + QLatin1Char('|') + servidor + QLatin1Char('|') + usuario +
           QLatin1Char('|') + senhaGuardada + QLatin1Char('|') + porta + QLatin1Char('|') + banco;
}

/*
 * Gives each column name a form no other column bears when compared without regard to case,
 * keeping the order and the count of the input. The first pass collects every name so that a
 * generated suffix never takes a name a later column bears as given.
 */
#include "core/data/NomesDistintos.h"

#include <QSet>

namespace NomesDistintos {

QStringList distintos(const QStringList& nomes) {
    QSet<QString> tomados;
    for (const QString& nome : nomes)
        tomados.insert(nome.toUpper());
    QSet<QString> dados;
    QStringList resultado;
    resultado.reserve(nomes.size());
    for (const QString& nome : nomes) {
        QString novo = nome;
        // Only a repeat of a name already handed out is changed; its first bearer keeps it. For
        // example, "NOME", "nome", "NOME_1" gives "NOME", "nome_2", "NOME_1": "nome_1" is skipped
        // because a column bears it. The new name keeps the case of the original.
        if (dados.contains(nome.toUpper())) {
            int n = 1;
            while (tomados.contains((nome + QStringLiteral("_%1").arg(n)).toUpper()))
                ++n;
            novo = nome + QStringLiteral("_%1").arg(n);
            tomados.insert(novo.toUpper());
        }
        dados.insert(novo.toUpper());
        resultado << novo;
    }
    return resultado;
}

void distingue(QList<CampoTabela>& campos) {
    QStringList nomes;
    for (const CampoTabela& campo : campos)
        nomes << campo.nome;
    // distintos() answers one name per input in the same order, so the names are written back by
    // position.
    const QStringList novos = distintos(nomes);
    for (qsizetype i = 0; i < campos.size(); ++i)
        campos[i].nome = novos.at(i);
}

} // namespace NomesDistintos

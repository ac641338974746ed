#include "core/app/RegistroScript.h"

#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"

namespace {

// A database made before the table came gets it here, as the owner that runs the scripts.
void garanteTabela(Database& db) {
    const QString existe =
        QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'SCRIPTS_ALTERACAO'");
    if (db.scalar(existe).toInt() > 0)
        return;
    try {
        db.exec(QStringLiteral(
            "CREATE TABLE SCRIPTS_ALTERACAO (DIGESTO CHAR(64) NOT NULL, EXECUCAO INTEGER NOT NULL, "
            "BLOCO INTEGER, COMANDOS INTEGER, PACOTE CHAR(64), CONCLUIDO TIMESTAMP, "
            "CONSTRAINT PK_SCRIPTS_ALTERACAO PRIMARY KEY (DIGESTO))"));
    } catch (const AppError&) {
        // Another program made it meanwhile.
        if (db.scalar(existe).toInt() == 0)
            throw;
    }
}

// A script cut off under the program's earlier version has its committed blocks written down one by one
// in BLOCOS_SCRIPT, by the same digest: the block after the last of them, 0 when none is there.
int blocoAnterior(LockingTransaction& transacao, const QString& digesto) {
    if (transacao
            .select(QStringLiteral("select 1 from rdb$relations where rdb$relation_name = 'BLOCOS_SCRIPT'"))
            .isEmpty())
        return 0;
    const QList<QVariantList> linhas = transacao.select(
        QStringLiteral("select max(BLOCO) + 1 from BLOCOS_SCRIPT where DIGESTO = ?"), {digesto});
    return linhas.isEmpty() ? 0 : linhas.constFirst().at(0).toInt();
}

// The time as text of its own length: read as text of a number's length it would not fit.
const QString linha =
    QStringLiteral("select EXECUCAO, BLOCO, COMANDOS, cast(CONCLUIDO as varchar(30)), PACOTE from "
                   "SCRIPTS_ALTERACAO where DIGESTO = ?");

} // namespace

RegistroScript::RegistroScript(QString digesto, QString pacote)
    : digesto_(std::move(digesto)), pacote_(std::move(pacote)) {
}

RegistroScript::Inicio RegistroScript::inicia(Database& db) {
    garanteTabela(db);
    Inicio inicio = Inicio::Novo;
    // Read without holding the row: a program running the script holds it for as long as a statement
    // runs, and its position is checked by the first transaction of the script anyway.
    const auto toma = [&](LockingTransaction& transacao) {
        QList<QVariantList> linhas = transacao.select(linha, {digesto_});
        posicao_ = {};
        inicio = Inicio::Novo;
        if (linhas.isEmpty()) {
            execucao_ = 1;
            posicao_.bloco = blocoAnterior(transacao, digesto_);
            inicio = posicao_.bloco > 0 ? Inicio::Retomado : Inicio::Novo;
            transacao.exec(
                QStringLiteral("insert into SCRIPTS_ALTERACAO (DIGESTO, EXECUCAO, BLOCO, COMANDOS) "
                               "values (?, 1, ?, 0)"),
                {digesto_, posicao_.bloco});
            return;
        }
        if (!linhas.constFirst().at(3).isNull() &&
            linhas.constFirst().at(4).toString().trimmed() == pacote_) {
            concluido_ = QDateTime::fromString(linhas.constFirst().at(3).toString().left(19),
                                               QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            inicio = Inicio::JaExecutado;
            return;
        }
        if (!linhas.constFirst().at(3).isNull()) {
            // The script sent again runs again; another program that does the same at once joins this run.
            transacao.exec(QStringLiteral("update SCRIPTS_ALTERACAO set EXECUCAO = EXECUCAO + 1, BLOCO = 0, "
                                          "COMANDOS = 0, PACOTE = null, CONCLUIDO = null where DIGESTO = ? "
                                          "and CONCLUIDO is not null"),
                           {digesto_});
            linhas = transacao.select(linha, {digesto_});
        } else {
            inicio = Inicio::Retomado;
        }
        const QVariantList& l = linhas.constFirst();
        execucao_ = l.at(0).toInt();
        posicao_ = {l.at(1).toInt(), l.at(2).toInt()};
    };
    try {
        LockingTransaction::run(db, toma);
    } catch (const AppError& erro) {
        // Two programs taking a new script at once: the second finds the first one's row.
        if (!Database::isUniqueViolation(erro, QStringLiteral("PK_SCRIPTS_ALTERACAO")))
            throw;
        LockingTransaction::run(db, toma);
    }
    return inicio;
}

void RegistroScript::confere(LockingTransaction& transacao) const {
    QList<QVariantList> linhas;
    try {
        linhas = transacao.select(linha + QStringLiteral(" with lock"), {digesto_});
    } catch (const AppError& erro) {
        // Held or changed by another program's transaction.
        if (Database::isConflict(erro))
            throw OutroPrograma(erro.message());
        throw;
    }
    if (linhas.isEmpty())
        throw OutroPrograma(QStringLiteral("O registro do script foi apagado."));
    const QVariantList& l = linhas.constFirst();
    if (l.at(0).toInt() != execucao_ || !l.at(3).isNull() || l.at(1).toInt() != posicao_.bloco ||
        l.at(2).toInt() != posicao_.comandos)
        throw OutroPrograma(QStringLiteral("Outro programa executou parte do script."));
}

void RegistroScript::grava(LockingTransaction& transacao, Posicao posicao) const {
    transacao.exec(QStringLiteral("update SCRIPTS_ALTERACAO set BLOCO = ?, COMANDOS = ? where DIGESTO = ?"),
                   {posicao.bloco, posicao.comandos, digesto_});
}

bool RegistroScript::retoma(Database& db) {
    bool segue = false;
    LockingTransaction::run(db, [&](LockingTransaction& transacao) {
        const QList<QVariantList> linhas = transacao.select(linha, {digesto_});
        segue = !linhas.isEmpty() && linhas.constFirst().at(0).toInt() == execucao_ &&
                linhas.constFirst().at(3).isNull();
        if (segue)
            posicao_ = {linhas.constFirst().at(1).toInt(), linhas.constFirst().at(2).toInt()};
    });
    return segue;
}

bool RegistroScript::conclui(Database& db) {
    for (;;) {
        try {
            LockingTransaction::run(db, [&](LockingTransaction& transacao) {
                confere(transacao);
                transacao.exec(QStringLiteral("update SCRIPTS_ALTERACAO set BLOCO = null, COMANDOS = null, "
                                              "PACOTE = ?, CONCLUIDO = current_timestamp where DIGESTO = ?"),
                               {pacote_, digesto_});
            });
            return true;
        } catch (const OutroPrograma&) {
            if (!retoma(db))
                return false;
        }
    }
}

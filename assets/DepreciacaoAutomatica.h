#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>

class Database;

// The monthly depreciation of every flagged asset of the database, whatever its institution or status:
// for each asset due, an entry for each month from the one after its latest entry (after its
// acquisition when it has none) to the current month, each of the monthly value, the last one only
// what is left above the residual value. The database writes them a group of assets at a time, each group
// in a locking transaction of its own (SP_DEPRECIA_VARUDEVUVU, first without locking each asset, again
// with the locks when an asset changed meanwhile), so that two terminals running at once never write one
// month twice. The entries carry the terminal's date; what is due follows the month of the server, read
// once per run.
class DepreciacaoAutomatica {
public:
    // Assets a locking transaction takes at a time: few enough that a second terminal waiting for them is
    // not kept waiting past the lock time-out, even when years of months are due.
    static constexpr int TamanhoGrupo = 500;

    // The first day of the server's current month.
    static QDate InicioMes(Database& db);

    DepreciacaoAutomatica(Database& db, const QDate& inicioMes, const QDate& data);

    // The assets due (the pending-assets query); kept for the run's first pass.
    bool haPendentes();
    // Passes over the assets due until none is left or a pass writes nothing; after each group the
    // lines of the entries written ("Inserindo depreciação automática para o item de roduvidiro ...")
    // go to linhas. What was written stays when a later group fails (AppError).
    void executa(const std::function<void(const QStringList&)>& linhas);

private:
    QList<qint64> pendentes();
    // One pass; the number of entries written.
    int deprecia(const QList<qint64>& ids, const std::function<void(const QStringList&)>& linhas);
    // The entries of the assets due with ids from de to ate, written in one transaction; what the
    // database returns for each.
    QList<QVariantList> escreveGrupo(qint64 de, qint64 ate);
    // One attempt at the group, with each asset locked before its months are worked out or without.
    QList<QVariantList> escreve(qint64 de, qint64 ate, bool trava);

    Database& db_;
    QDate inicioMes_;
    QDate data_;
    QList<qint64> ids_;
};

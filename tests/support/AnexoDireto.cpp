/*
 * Opens a Firebird attachment through the client library with a hand-built parameter buffer, and
 * runs statements on it in explicit transactions. The constructor records an attach failure in
 * falha_ instead of throwing. The confirma overloads report failures as message text, which erro()
 * builds from the shared status vector after each failed call.
 */
#include "tests/support/AnexoDireto.h"

#include <QStringList>

AnexoDireto::AnexoDireto(const ConnectionSettings& conexao, const QByteArray& processo,
                         const QByteArray& papel, bool semGatilhos) {
    QByteArray dpb(1, char(isc_dpb_version1));
    // Each item is a tag, a one-byte length and the value, so every value must fit in 255 bytes.
    const auto item = [&dpb](char tag, const QByteArray& valor) {
        dpb.append(tag).append(char(valor.size())).append(valor);
    };
    item(isc_dpb_user_name, conexao.user.toUtf8());
    item(isc_dpb_password, conexao.password.toUtf8());
    item(isc_dpb_process_name, processo);
    // An empty role is left out of the buffer entirely.
    if (!papel.isEmpty())
        item(isc_dpb_sql_role_name, papel);
    if (semGatilhos)
        item(isc_dpb_no_db_triggers, QByteArray(1, char(1)));
    const QByteArray nome = conexao.databaseName().toUtf8();
    if (isc_attach_database(status_, 0, nome.constData(), &db_, short(dpb.size()), dpb.constData()))
        falha_ = erro();
}

AnexoDireto::~AnexoDireto() {
    // db_ stays 0 when the attach failed, and then there is nothing to detach.
    if (db_)
        isc_detach_database(status_, &db_);
}

QString AnexoDireto::confirma(const QByteArray& sql) {
    return confirma(QByteArrayList{sql});
}

QString AnexoDireto::confirma(const QByteArrayList& sqls) {
    isc_tr_handle tr = 0;
    // If the transaction cannot start, its message is returned at once and no statement runs.
    if (isc_start_transaction(status_, &tr, 1, &db_, 0, nullptr))
        return erro();
    QStringList mensagens;
    for (const QByteArray& sql : sqls)
        if (isc_dsql_execute_immediate(status_, &db_, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
            mensagens << erro();
    if (isc_commit_transaction(status_, &tr)) {
        mensagens << erro();
        ISC_STATUS_ARRAY outro;
        // The rollback uses its own status array, so its outcome does not reach status_.
        isc_rollback_transaction(outro, &tr);
    }
    return mensagens.join(QLatin1Char('\n'));
}

QString AnexoDireto::erro() const {
    QStringList linhas;
    const ISC_STATUS* cursor = status_;
    char texto[1024];
    // Each fb_interpret call advances cursor to the next message and returns its length; 0 ends
    // the walk.
    while (fb_interpret(texto, sizeof texto, &cursor) > 0)
        linhas << QString::fromUtf8(texto);
    return linhas.join(QLatin1Char('\n'));
}

#include "core/security/Acesso.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/ValueText.h"
#include "core/data/Database.h"
#include "core/data/KeptReadTransaction.h"
#include "core/data/LockingTransaction.h"
#include "core/data/RecordEditor.h"

#include <QDateTime>
#include <QSqlQuery>

namespace Acesso {

namespace {

const QString quebra = QStringLiteral("\r\n");

bool isSecret(const QString& column) {
    return column.contains(QStringLiteral("SENHA"), Qt::CaseInsensitive);
}

QString insertText(const QString& texto, const QString& tabela) {
    QString descricao = QStringLiteral("Cadastrou registro na tabela \"") + tabela + QStringLiteral("\" ");
    if (!texto.trimmed().isEmpty())
        descricao += QLatin1Char('[') + texto + QLatin1Char(']');
    return descricao;
}

QString editText(const QString& texto, const RecordEditor& editor, const QString& tabela) {
    QString descricao =
        QStringLiteral("Alterou registro da tabela \"") + tabela + QStringLiteral("\" ") + quebra;
    if (!texto.trimmed().isEmpty())
        descricao += QStringLiteral("Detalhes: ") + texto.trimmed() + quebra + quebra;
    // The stored row read as the editor reads it, so that money and quantities compare exactly.
    RecordEditor stored(Database::principal(), editor.table(), editor.columns());
    const bool exists = stored.openById(editor.id());
    // Only what the save writes: a column the editor holds but does not write keeps its stored value,
    // however old the editor's copy is (a total the database keeps).
    for (const QString& column : editor.changedColumns()) {
        if (isSecret(column))
            continue;
        const QVariant before = exists ? stored.value(column) : QVariant();
        const QVariant after = editor.value(column);
        const int scale = editor.scale(column);
        const QString beforeText = ValueText::of(before, scale);
        const QString afterText = ValueText::of(after, scale);
        if (before.isNull() == after.isNull() && beforeText == afterText &&
            (before.typeId() != QMetaType::QByteArray || before == after))
            continue;
        descricao += QStringLiteral("Campo: ") + column + quebra + QStringLiteral("Valor anterior: ") +
                     beforeText + quebra + QStringLiteral("Valor novo: ") + afterText + quebra + quebra;
    }
    return descricao;
}

const QString insertSql =
    QStringLiteral("insert into acessos (modulo, data, terminal, usuario, descricao) values (?, ?, ?, ?, ?)");

// Nobody logged in (before login, after logoff) is always empty text, never null: one form to search.
QString usuario() {
    return DM1::NomeUsuario.isNull() ? QString::fromLatin1("") : DM1::NomeUsuario;
}

QVariantList rowValues(const QString& descricao) {
    return {DM1::Modulo, QDateTime::currentDateTime(), DM1::Terminal, usuario(), descricao};
}

void insertRow(const QString& descricao) {
    Database::principal().exec(insertSql, rowValues(descricao));
}

} // namespace

bool TemAcesso(const QString& controle, const QString& janela) {
    if (controle.isEmpty())
        return false;
    static const QString sql =
        QStringLiteral("select first 1 n.id from niveis_acesso n "
                       "inner join tipo_nivel_acesso tn on tn.id = n.idnivelacesso "
                       "inner join usuarios u on u.id = n.idusuario "
                       "where u.idinstituicao in (0, ?) and tn.modulo = ? and n.modulo in ('', ?) "
                       "and n.idusuario = ? and tn.formulario = ? and tn.controle = ?");
    const QVariantList params{DM1::IDInstituicao, DM1::Modulo, DM1::Modulo, DM1::IDUsuario, janela, controle};
    Database& db = Database::principal();
    // Every button asks: outside a transaction of the program the statement is kept prepared and read in
    // the connection's kept read transaction, which sees the rights committed by then.
    if (db.inTransaction())
        return db.scalar(sql, params).isValid();
    return KeptReadTransaction::scalar(db, sql, params).isValid();
}

void GravaAcesso(const QString& texto, const RecordEditor* editor, const QString& tabela) {
    QString descricao;
    try {
        if (editor != nullptr && editor->isInsert())
            descricao = insertText(texto, tabela);
        else if (editor != nullptr && editor->isEdit())
            descricao = editText(texto, *editor, tabela);
        else
            descricao = texto.trimmed();
        if (descricao.isEmpty())
            return;
        insertRow(descricao);
    } catch (const AppError& e) {
        insertRow(QStringLiteral("Erro ao gravar acesso!") + quebra + quebra + e.message());
    }
}

void GravaAcesso(LockingTransaction& transacao, const QString& texto) {
    const QString descricao = texto.trimmed();
    if (!descricao.isEmpty())
        transacao.exec(insertSql, rowValues(descricao));
}

} // namespace Acesso

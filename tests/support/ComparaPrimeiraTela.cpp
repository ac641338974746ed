/*
 * Drives the two sides of a first-screen benchmark. janela opens the list window through
 * PrimeiraTela and, from inside it, records the statement, its values and, when a column was set,
 * the first row's value. crua then reruns that statement for the same row count, so it needs a
 * janela call before it.
 */
#include "tests/support/ComparaPrimeiraTela.h"

#include "core/data/ListModel.h"
#include "core/windows/ListWindow.h"
#include "tests/support/PrimeiraTela.h"
#include "tests/support/PrimeiraTelaCrua.h"

#include <QRegularExpression>

ComparaPrimeiraTela::ComparaPrimeiraTela(TDM& dm, ConnectionSettings settings,
                                         std::function<std::unique_ptr<ListWindow>()> janela)
    : dm_(dm), settings_(std::move(settings)), factory_(std::move(janela)) {
}

double ComparaPrimeiraTela::janela() {
    double seconds = 0;
    rows_ = PrimeiraTela(dm_, settings_, factory_, seconds, [this](ListWindow& window) {
        sql_ = window.list().sql();
        params_ = window.list().params();
        if (!firstColumn_.isEmpty())
            first_ = window.list().value(0, firstColumn_).toString();
    });
    return seconds;
}

double ComparaPrimeiraTela::crua() {
    return PrimeiraTelaCrua(settings_, sql_, params_, rows_, true);
}

QByteArray ComparaPrimeiraTela::isqlScript() const {
    QString sql = sql_;
    // Each value fills the next '?' in order as a whole number: "where id = ? and t = ?" with {5,
    // 2} becomes "where id = 5 and t = 2".
    for (const QVariant& value : params_)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QString::number(value.toLongLong()));
    // Only a leading select is changed: with 20 rows, "select a from t" becomes "select first 20 a
    // from t".
    sql.replace(QRegularExpression(QStringLiteral("^select "), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("select first %1 ").arg(rows_));
    return sql.toUtf8() + ";\n";
}

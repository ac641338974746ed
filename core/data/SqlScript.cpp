#include "core/data/SqlScript.h"

#include <QRegularExpression>

namespace SqlScript {

namespace {

// Text with its comments taken out, to tell an empty statement from a real one and to see a
// terminator change behind a script's opening comment.
QString withoutComments(const QString& statement) {
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/|--[^\\n]*"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return QString(statement).remove(comments).trimmed();
}

bool onlyComments(const QString& statement) {
    return withoutComments(statement).isEmpty();
}

std::optional<QString> newTerminator(const QString& statement) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setTerm.match(withoutComments(statement));
    if (match.hasMatch())
        return match.captured(1);
    return std::nullopt;
}

} // namespace

std::optional<QStringList> divide(const QString& script, QString* error) {
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();
    while (i < n) {
        const QChar c = script.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = script.indexOf(c, i + 1);
            if (close < 0) {
                if (error)
                    *error = QStringLiteral("Texto entre aspas sem fechamento.");
                return std::nullopt;
            }
            i = close + 1; // a doubled quote inside is simply the next quoted run
            continue;
        }
        if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            const qsizetype eol = script.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && script.at(i + 1) == u'*') {
            const qsizetype close = script.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0) {
                if (error)
                    *error = QStringLiteral("Comentário sem fechamento.");
                return std::nullopt;
            }
            i = close + 2;
            continue;
        }
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            const QString statement = script.mid(start, i - start).trimmed();
            i += terminator.size();
            start = i;
            if (const auto term = newTerminator(statement))
                terminator = *term;
            else if (!onlyComments(statement))
                statements << statement;
            continue;
        }
        ++i;
    }
    const QString rest = script.mid(start).trimmed();
    if (!rest.isEmpty() && !onlyComments(rest) && !newTerminator(rest))
        statements << rest;
    return statements;
}

} // namespace SqlScript

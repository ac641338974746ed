/*
 * Splits a script into statements by scanning it once, character by character, and skipping quoted
 * runs and comments so that only a terminator outside them ends a statement. The add step turns
 * each span into a Comando, unless it is empty, holds only comments or is a SET TERM, which
 * changes the terminator for the rest of the scan instead. divide and commit both build on this
 * split.
 */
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

// Takes the text before the terminator. For example, "SET TERM ^ ;" arrives as "SET TERM ^" and
// makes "^" the terminator, and a later "SET TERM ; ^" arrives as "SET TERM ;" and restores ";".
std::optional<QString> newTerminator(const QString& statement) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setTerm.match(withoutComments(statement));
    if (match.hasMatch())
        return match.captured(1);
    return std::nullopt;
}

} // namespace

std::optional<QList<Comando>> comandos(const QString& script, QString* error) {
    QList<Comando> statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();
    // The statement from start to end, trimmed, with where it lies.
    const auto add = [&](qsizetype end, qsizetype after) {
        const QString raw = script.mid(start, end - start);
        const QString statement = raw.trimmed();
        if (const auto term = newTerminator(statement)) {
            terminator = *term;
            return;
        }
        if (onlyComments(statement))
            return;
        // inicio skips the raw span's leading whitespace. For example, raw "\n  select 1" starting
        // at 10 gives inicio 13.
        qsizetype lead = 0;
        while (lead < raw.size() && raw.at(lead).isSpace())
            ++lead;
        statements.append({statement, start + lead, after});
    };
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
        // terminator is read afresh on each step, so a SET TERM applies from the character after
        // its own terminator.
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            add(i, i + terminator.size());
            i += terminator.size();
            start = i;
            continue;
        }
        ++i;
    }
    // Text after the last terminator still counts, with fim at the script's end. Empty or
    // comment-only text is dropped.
    add(n, n);
    return statements;
}

std::optional<QStringList> divide(const QString& script, QString* error) {
    const auto lidos = comandos(script, error);
    if (!lidos)
        return std::nullopt;
    QStringList statements;
    for (const Comando& comando : *lidos)
        statements << comando.texto;
    return statements;
}

// The statement arrives without its terminator, so the pattern is matched against the whole
// comment-free text.
bool commit(const QString& statement) {
    static const QRegularExpression commit(QStringLiteral("^commit(\\s+work)?(\\s+retain(\\s+snapshot)?)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return commit.match(withoutComments(statement)).hasMatch();
}

} // namespace SqlScript

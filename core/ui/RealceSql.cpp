#include "core/ui/RealceSql.h"

namespace {

const char* const palavras[] = {
    "select",    "from",  "where",  "and",     "or",        "not",        "in",       "is",       "null",
    "as",        "join",  "left",   "right",   "inner",     "outer",      "full",     "on",       "order",
    "by",        "group", "having", "union",   "all",       "distinct",   "first",    "skip",     "rows",
    "insert",    "into",  "values", "update",  "set",       "delete",     "case",     "when",     "then",
    "else",      "end",   "cast",   "between", "like",      "containing", "starting", "with",     "exists",
    "asc",       "desc",  "count",  "sum",     "min",       "max",        "avg",      "coalesce", "extract",
    "substring", "upper", "lower",  "trim",    "returning", "limit"};

QTextCharFormat formato(const QColor& cor, bool negrito = false, bool italico = false) {
    QTextCharFormat f;
    f.setForeground(cor);
    if (negrito)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(italico);
    return f;
}

} // namespace

RealceSql::RealceSql(QTextDocument* documento) : QSyntaxHighlighter(documento) {
    QStringList lista;
    for (const char* palavra : palavras)
        lista << QString::fromLatin1(palavra);
    // Whole words only, in any letter case, so "Select" matches but "selection" does not.
    regras_.append(
        {QRegularExpression(QStringLiteral("\\b(") + lista.join(QLatin1Char('|')) + QStringLiteral(")\\b"),
                            QRegularExpression::CaseInsensitiveOption),
         formato(Qt::darkBlue, true)});
    regras_.append({QRegularExpression(QStringLiteral("\\b\\d+(\\.\\d+)?\\b")), formato(Qt::darkMagenta)});
    regras_.append({QRegularExpression(QStringLiteral("<[^<>\\s]+>")), formato(Qt::darkCyan, true)});
    // The closing quote is optional, so an unterminated text is coloured to the line's end.
    // Because this rule comes after key words and numbers, quoted text loses their colours.
    regras_.append({QRegularExpression(QStringLiteral("'[^']*'?")), formato(Qt::darkRed)});
    // This rule comes last, so everything after "--" on the line takes the comment format over the
    // earlier rules.
    regras_.append({QRegularExpression(QStringLiteral("--[^\\n]*")), formato(Qt::darkGreen, false, true)});
    comentario_ = formato(Qt::darkGreen, false, true);
}

void RealceSql::highlightBlock(const QString& texto) {
    for (const Regra& regra : std::as_const(regras_)) {
        auto it = regra.padrao.globalMatch(texto);
        while (it.hasNext()) {
            const auto achado = it.next();
            setFormat(int(achado.capturedStart()), int(achado.capturedLength()), regra.formato);
        }
    }
    // Block comments may run over several lines: state 1 is "inside one".
    setCurrentBlockState(0);
    // A line that continues an open comment is in the comment from column 0.
    qsizetype inicio = previousBlockState() == 1 ? 0 : texto.indexOf(QStringLiteral("/*"));
    while (inicio >= 0) {
        const qsizetype fim = texto.indexOf(QStringLiteral("*/"), inicio);
        qsizetype tamanho;
        if (fim < 0) {
            setCurrentBlockState(1);
            tamanho = texto.size() - inicio;
        } else {
            tamanho = fim - inicio + 2;
        }
        setFormat(int(inicio), int(tamanho), comentario_);
        // Looks for another comment after the closed one. After an unclosed one, inicio + tamanho
        // is the line's end, so the search fails and the loop stops.
        inicio = texto.indexOf(QStringLiteral("/*"), inicio + tamanho);
    }
}

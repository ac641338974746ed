/*
 * Turns a value read for an import token into what the database should get at the place the
 * statement gives it, either as a bound parameter (lugar, valor) or as literal text (literal).
 * tipado decides whether the place has a type to convert to. valor sends dates through momento,
 * which takes Qt date types or texts parsed by partes, and numbers through numero, which rewrites
 * decimals written with a comma; every other value travels as text. literal reuses valor for typed
 * places and writes the result quoted, cast, or bare when it is a number.
 */
#include "transfer/ParametroImportacao.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

using Kind = Database::Parameter::Kind;

QVariant nulo() {
    // A null carrying the QString type, the same type as every non-null value that valor returns.
    return QVariant(QMetaType::fromType<QString>());
}

// The value as a literal's text: ValorSQL's form inside quotes, its quotes single again.
QString texto(const QVariant& valor) {
    return FuncDB::ValorSQL(valor, true).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// A text as a literal of a script. The database reads no literal longer than a few thousand
// characters: a longer text is written in pieces joined into a text blob.
QString literalDeTexto(const QString& valor) {
    // With 4000 characters a piece, a 9000-character text becomes pieces of 4000, 4000 and 1000
    // characters. The cast of the first piece makes the whole join a text blob.
    constexpr qsizetype pedaco = 4000;
    const auto citado = [](QStringView t) {
        return QLatin1Char('\'') + t.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    };
    if (valor.size() <= pedaco)
        return citado(valor);
    QStringList pedacos;
    for (qsizetype i = 0; i < valor.size();) {
        qsizetype n = qMin(pedaco, valor.size() - i);
        // A piece that would end on the first half of a surrogate pair, with text still after it,
        // is cut one shorter, so the pair moves whole into the next piece.
        if (i + n < valor.size() && valor.at(i + n - 1).isHighSurrogate())
            --n; // never half a character
        pedacos << citado(QStringView(valor).mid(i, n));
        i += n;
    }
    return QStringLiteral("(cast(") + pedacos.first() +
           QStringLiteral(" as blob sub_type text character set utf8) || ") +
           pedacos.mid(1).join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString doisDigitos(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// A date and time read from a text: the date's and the time's SQL forms (empty when absent).
struct Partes {
    QString dia;
    QString hora;
};

bool hora(const QRegularExpressionMatch& m, int primeiro, QString& saida) {
    // No hours captured means no time was written: that counts as success, and saida is left as it
    // was.
    if (m.captured(primeiro).isEmpty())
        return true;
    const int h = m.captured(primeiro).toInt();
    const int min = m.captured(primeiro + 1).toInt();
    // Missing seconds read as 0, and the fraction is copied as written after a point, so "8:05"
    // gives "08:05:00" and "8:05:30,25" gives "08:05:30.25".
    const int s = m.captured(primeiro + 2).toInt();
    if (h > 23 || min > 59 || s > 59)
        return false;
    saida = doisDigitos(h) + QLatin1Char(':') + doisDigitos(min) + QLatin1Char(':') + doisDigitos(s);
    if (!m.captured(primeiro + 3).isEmpty())
        saida += QLatin1Char('.') + m.captured(primeiro + 3);
    return true;
}

bool dia(int ano, int mes, int d, QString& saida) {
    // QDate rejects dates such as 31/02 or a month 13; the year is padded to four digits.
    if (!QDate(ano, mes, d).isValid())
        return false;
    saida = QString::number(ano).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') + doisDigitos(mes) +
            QLatin1Char('-') + doisDigitos(d);
    return true;
}

// dd/mm/yyyy (the system's form) or yyyy-mm-dd, each with or without the time, or the time alone; none
// for any other text, also for a day or month that does not exist.
std::optional<Partes> partes(const QString& texto) {
    // Hours have one or two digits, minutes two, and seconds are optional; a fraction of one to
    // four digits may follow a point or a comma.
    static const QString tempo = QStringLiteral("(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,4}))?)?");
    static const QRegularExpression sistema(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:[ T]+") +
                                            tempo + QStringLiteral(")?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]+") + tempo +
                                        QStringLiteral(")?$"));
    static const QRegularExpression soHora(QLatin1Char('^') + tempo + QLatin1Char('$'));
    Partes p;
    // The patterns are tried in order. A text that matches the system's form with an invalid date
    // gets none and does not move on to the next pattern. "05/03/2024 14:30" gives the day
    // "2024-03-05" and the time "14:30:00": the day always comes first.
    if (const auto m = sistema.match(texto); m.hasMatch()) {
        if (dia(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), p.dia) &&
            hora(m, 4, p.hora))
            return p;
    } else if (const auto m = iso.match(texto); m.hasMatch()) {
        if (dia(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), p.dia) &&
            hora(m, 4, p.hora))
            return p;
    } else if (const auto m = soHora.match(texto); m.hasMatch()) {
        if (hora(m, 1, p.hora))
            return p;
    }
    return std::nullopt;
}

} // namespace

bool ParametroImportacao::tipado() const {
    // These kinds take a cast to their own SQL type; texts, blobs and Other stay as text.
    switch (tipo_.kind) {
    case Kind::Integer:
    case Kind::Exact:
    case Kind::Float:
    case Kind::Date:
    case Kind::Time:
    case Kind::Timestamp:
    case Kind::Boolean:
        return true;
    default:
        return false;
    }
}

QString ParametroImportacao::lugar(int largura) const {
    // An untyped place with width 0, or of kind Blob, takes a text blob. A typed place with width
    // 0 takes varchar(8191), then the cast to its type, for example cast(cast(? as varchar(8191)
    // character set utf8) as integer).
    if (!tipado() && (largura <= 0 || tipo_.kind == Kind::Blob))
        return QStringLiteral("cast(? as blob sub_type text character set utf8)");
    const QString texto = QStringLiteral("cast(? as varchar(%1) character set utf8)")
                              .arg(largura <= 0 ? larguraMaxima : largura);
    // Typed where it stands, so that a token in an expression (<ID> + 100) is the number it is.
    return tipado() ? QStringLiteral("cast(") + texto + QStringLiteral(" as ") + tipo_.sql + QLatin1Char(')')
                    : texto;
}

QVariant ParametroImportacao::valor(const QVariant& valor, const QString& nome) const {
    if (valor.isNull())
        return nulo();
    switch (tipo_.kind) {
    case Kind::Date:
    case Kind::Time:
    case Kind::Timestamp:
        return momento(valor, nome);
    case Kind::Integer:
    case Kind::Exact:
    case Kind::Float:
        return numero(valor);
    default:
        return texto(valor);
    }
}

QString ParametroImportacao::literal(const QVariant& valor, const QString& nome, bool entreAspas) const {
    // Untyped places take the value as a merged statement does.
    if (!tipado()) {
        if (valor.isNull())
            return QStringLiteral("NULL");
        const QString sql = FuncDB::ValorSQL(valor, false);
        // A quoted result means text, and the raw text is written through literalDeTexto so that a
        // long text is split; an unquoted value stays bare unless the token was in quotes.
        return entreAspas || sql.startsWith(QLatin1Char('\'')) ? literalDeTexto(texto(valor)) : sql;
    }
    const QVariant forma = this->valor(valor, nome);
    if (forma.isNull())
        return QStringLiteral("NULL");
    const QString texto = forma.toString();
    const QString citado = FuncDB::ValorSQL(texto, false);
    if (entreAspas)
        return citado;
    // Passes "12", "-3.5", ".5" and "1e10", but not "1,5": numero has already rewritten that form
    // as "1.5".
    static const QRegularExpression numeral(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const bool numerica =
        tipo_.kind == Kind::Integer || tipo_.kind == Kind::Exact || tipo_.kind == Kind::Float;
    if (numerica && numeral.match(texto).hasMatch())
        // In parentheses when signed: after a minus, a bare "-5" would open a comment.
        return texto.front().isDigit() || texto.front() == u'.' ? texto
                                                                : QLatin1Char('(') + texto + QLatin1Char(')');
    // A date, or a number place whose text is not a plain numeral, is cast, and the database
    // converts it or refuses it.
    return QStringLiteral("cast(") + citado + QStringLiteral(" as ") + tipo_.sql + QLatin1Char(')');
}

QVariant ParametroImportacao::momento(const QVariant& valor, const QString& nome) const {
    Partes p;
    // Qt date and time values skip the parsing; their times keep milliseconds.
    switch (valor.typeId()) {
    case QMetaType::QDate:
        p.dia = valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::QDateTime:
        p.dia = valor.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        p.hora = valor.toDateTime().time().toString(QStringLiteral("hh:mm:ss.zzz"));
        break;
    case QMetaType::QTime:
        p.hora = valor.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        break;
    default: {
        const QString escrito = valor.toString().trimmed();
        if (escrito.isEmpty())
            return nulo();
        const auto lidas = partes(escrito);
        // A time place needs a text with a time, and any other place needs a text with a date. So
        // "14:30" is refused for a date, and "05/03/2024" is refused for a time.
        if (!lidas || (tipo_.kind == Kind::Time ? lidas->hora.isEmpty() : lidas->dia.isEmpty()))
            throw AppError(
                (tipo_.kind == Kind::Time
                     ? QStringLiteral("O valor \"%1\" de <%2> não é uma hora (hh:mm:ss): o registro não foi "
                                      "gravado.")
                     : QStringLiteral(
                           "O valor \"%1\" de <%2> não é uma data (dd/mm/aaaa, com ou sem a hora): o "
                           "registro não foi gravado."))
                    .arg(escrito, nome));
        p = *lidas;
    }
    }
    // A date place drops any time. A time place given only a date gets midnight. A timestamp given
    // only a date gets the day alone.
    if (tipo_.kind == Kind::Date)
        return p.dia;
    if (tipo_.kind == Kind::Time)
        return p.hora.isEmpty() ? QStringLiteral("00:00:00") : p.hora;
    return p.hora.isEmpty() ? p.dia : p.dia + QLatin1Char(' ') + p.hora;
}

QVariant ParametroImportacao::numero(const QVariant& valor) const {
    // Values that are not texts, such as ints or doubles, go as their SQL form.
    if (valor.typeId() != QMetaType::QString)
        return texto(valor);
    // The system writes decimals with a comma (1.234,5 grouped); the database reads a point.
    static const QRegularExpression virgula(
        QStringLiteral("^[+-]?(\\d+|\\d{1,3}(\\.\\d{3})+),\\d+([eE][+-]?\\d+)?$"));
    const QString escrito = valor.toString().trimmed();
    if (escrito.isEmpty())
        return nulo();
    // "1.234,5" becomes "1234.5" and "1,5e3" becomes "1.5e3"; "1.234", with no comma, stays as it
    // is and is read as a point decimal.
    if (virgula.match(escrito).hasMatch())
        return QString(escrito).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return escrito;
}

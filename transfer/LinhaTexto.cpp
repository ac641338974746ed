/*
 * Turns one row into a line of a TXT or CSV export in Windows-1252. The constructor works out,
 * once per field list, which fields are left out, each decimal field's places and how the
 * separator is to be replaced. Each row then goes through monta, which calls escreveBruto or
 * escreve for each field and adds the blanks, quotes, separators and final CR LF around them.
 * Numbers and dates are written byte by byte by the helpers in the anonymous namespace, so the
 * common kinds need no QString on the way.
 */
#include "transfer/LinhaTexto.h"

#include "core/base/Decimal.h"
#include "core/base/ValueText.h"
#include "core/base/Win1252.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace {

// Writes valor in decimal, padded with leading zeros to at least largura digits: digitos(s, 7, 2)
// gives "07", and digitos(s, 123, 2) gives "123". Digits are collected backwards and then appended
// in reverse.
void digitos(QByteArray& saida, int valor, int largura) {
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = char('0' + valor % 10);
        valor /= 10;
    } while (valor > 0 || n < largura);
    while (n > 0)
        saida.append(buffer[--n]);
}

// units * 10^-escala with a decimal comma and every place ("-0,50", "12"), as the program shows numbers.
void decimal(QByteArray& saida, qint64 unidades, int escala) {
    char invertido[48];
    int n = 0;
    // The magnitude is taken in unsigned arithmetic, so the most negative qint64 still has a
    // magnitude.
    quint64 absoluto = unidades < 0 ? quint64(0) - quint64(unidades) : quint64(unidades);
    // The first escala digits are the fraction, least significant first. For unidades -50 and
    // escala 2 the loop gives "0", "5", then ",", then "0", and the reversed result is "-0,50".
    for (int casa = 0; casa < escala; ++casa, absoluto /= 10)
        invertido[n++] = char('0' + absoluto % 10);
    if (escala > 0)
        invertido[n++] = ',';
    // The do-loop writes at least one integer digit, so a value below one still gets its "0".
    do {
        invertido[n++] = char('0' + absoluto % 10);
        absoluto /= 10;
    } while (absoluto > 0);
    if (unidades < 0)
        saida.append('-');
    while (n > 0)
        saida.append(invertido[--n]);
}

// " hh:mm" of the minutes of a day.
void horaMinuto(QByteArray& saida, int minutos) {
    // The minutes are split into hours and remainder: 754 gives " 12:34".
    saida.append(' ');
    digitos(saida, minutos / 60, 2);
    saida.append(':');
    digitos(saida, minutos % 60, 2);
}

// "dd/mm/yyyy"; false for a year that does not have four digits (written the slow way).
bool data(QByteArray& saida, const QDate& dia) {
    int ano = 0, mes = 0, d = 0;
    dia.getDate(&ano, &mes, &d);
    // Returns before writing anything, so a refused date leaves saida untouched.
    if (ano < 1000 || ano > 9999)
        return false;
    digitos(saida, d, 2);
    saida.append('/');
    digitos(saida, mes, 2);
    saida.append('/');
    digitos(saida, ano, 4);
    return true;
}

// A double as the program shows it (decimal comma), in full: its shown form when that reads back as the
// same number in a few digits, else the shortest one that does, with an exponent where it needs one
// (a database reads 1,7976931348623157e+308, not three hundred digits).
QString duplo(double valor) {
    const QString mostrado = ValueText::of(valor);
    bool lido = false;
    // The shown form is kept only when it is at most 20 characters long and reads back, with its
    // comma as a point, as exactly the same double.
    if (mostrado.size() <= 20 &&
        QString(mostrado).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&lido) == valor && lido)
        return mostrado;
    // The fallback is the shortest round-trip form: 0.1 + 0.2 comes out as "0,30000000000000004".
    return QString::number(valor, 'g', QLocale::FloatingPointShortest)
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

LinhaTexto::LinhaTexto(const QList<CampoTabela>& campos, const QString& separador, Formato formato)
    : separador_(Win1252::fromUnicode(separador)), separadorTexto_(separador), csv_(formato == Formato::Csv) {
    // campos_ runs parallel to campos, so a field's index is the same in the query and here.
    // escala stays -1 for every kind but Decimal.
    for (const CampoTabela& c : campos)
        campos_.append({c.nome.startsWith(QStringLiteral("COMP_"), Qt::CaseInsensitive),
                        c.tipo == CampoTabela::Tipo::Decimal ? c.decimais : -1});
    // No replacement is set up for CSV, for an empty separator or for a blank one, so trocado() is
    // always false in those cases.
    if (csv_ || separador.isEmpty() || separador == QStringLiteral(" "))
        return;
    const bool simples =
        separador.size() == 1 && separador.at(0) != QLatin1Char('\r') && separador.at(0) != QLatin1Char('\n');
    if (!simples) {
        trocaTexto_ = true;
        return;
    }
    troca_ = true;
    // Both cases of a one-letter separator are replaced: with "X", both "x" and "X" inside a value
    // become blanks.
    trocados_[0] = separador.at(0).toLower().unicode();
    trocados_[1] = separador.at(0).toUpper().unicode();
}

template <typename Escreve> void LinhaTexto::monta(QByteArray& saida, Escreve&& escreve) const {
    const qsizetype ultimo = campos_.size() - 1;
    for (qsizetype i = 0; i <= ultimo; ++i) {
        const Campo& campo = campos_.at(i);
        // A COMP_ field writes neither a value nor its separator.
        if (campo.complementar)
            continue;
        const qsizetype antes = saida.size();
        escreve(int(i), campo);
        if (csv_)
            protege(saida, antes);
        // An empty value becomes one blank. In CSV this happens after protege, so the blank is
        // never quoted.
        if (saida.size() == antes)
            saida.append(' ');
        // The separator depends on the index and not on what was written. When the last field is
        // complementary, the last written field is still followed by a separator.
        if (i < ultimo)
            saida.append(separador_);
    }
    saida.append("\r\n", 2);
}

void LinhaTexto::acrescenta(const QVariantList& valores, QByteArray& saida) const {
    monta(saida, [&](int i, const Campo& campo) { escreve(valores.at(i), campo, saida); });
}

void LinhaTexto::acrescenta(const ConsultaLeitura& consulta, QByteArray& saida) const {
    monta(saida, [&](int i, const Campo& campo) {
        if (!escreveBruto(consulta.bruto(i), campo, saida))
            escreve(consulta.valor(i), campo, saida);
    });
}

bool LinhaTexto::escreveBruto(const ConsultaLeitura::Bruto& valor, const Campo& campo,
                              QByteArray& saida) const {
    using Tipo = ConsultaLeitura::Bruto::Tipo;
    switch (valor.tipo) {
    case Tipo::Nulo:
        return true;
    case Tipo::Inteiro:
        // Raw units are used only when their scale matches the field's. For a field with 2 places,
        // units 1250 at scale 2 give "12,50". Any other scale falls back to escreve with the
        // QVariant.
        if (valor.escala != qMax(campo.escala, 0))
            return false;
        decimal(saida, valor.unidades, valor.escala);
        return true;
    case Tipo::Momento:
        if (!data(saida, valor.dia))
            return false;
        // A midnight moment shows the date alone. Seconds are dropped: 45296000 ms is 754 minutes,
        // written as " 12:34".
        if (valor.milissegundos > 0)
            horaMinuto(saida, valor.milissegundos / 60000);
        return true;
    case Tipo::Texto: {
        // In CSV, bytes that are all ASCII go out as they are, and protege quotes them afterwards
        // if needed. Anything else is decoded and passed through texto for the byte conversion.
        const bool ascii =
            std::all_of(valor.utf8.begin(), valor.utf8.end(), [](char c) { return (c & 0x80) == 0; });
        if (csv_ && ascii)
            saida.append(valor.utf8);
        else
            texto(QString::fromUtf8(valor.utf8), saida);
        return true;
    }
    case Tipo::Outro:
        break;
    }
    return false;
}

void LinhaTexto::protege(QByteArray& saida, qsizetype inicio) const {
    const QByteArrayView escrito = QByteArrayView(saida).sliced(inicio);
    // The value is quoted when it starts with a double quote or contains the separator, a double
    // quote, CR or LF.
    bool aspas = escrito.startsWith('"') || escrito.contains(separador_);
    for (qsizetype i = 0; !aspas && i < escrito.size(); ++i)
        aspas = escrito[i] == '"' || escrito[i] == '\r' || escrito[i] == '\n';
    if (!aspas)
        return;
    // The value is copied before truncating, because the view points into saida. For example, a"b
    // becomes "a""b".
    const QByteArray valor = escrito.toByteArray();
    saida.truncate(inicio);
    saida.append('"');
    for (const char c : valor) {
        if (c == '"')
            saida.append('"');
        saida.append(c);
    }
    saida.append('"');
}

void LinhaTexto::escreve(const QVariant& v, const Campo& campo, QByteArray& saida) const {
    if (v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::QString:
        texto(*static_cast<const QString*>(v.constData()), saida);
        return;
    case QMetaType::LongLong:
        decimal(saida, v.toLongLong(), 0);
        return;
    case QMetaType::Int:
        decimal(saida, v.toInt(), 0);
        return;
    case QMetaType::QDate:
        if (data(saida, v.toDate()))
            return;
        break;
    case QMetaType::QDateTime: {
        const QDateTime momento = v.toDateTime();
        const QTime hora = momento.time();
        const qsizetype antes = saida.size();
        // If the year is outside four digits, the value falls through to the generic text at the
        // end.
        if (!data(saida, momento.date())) {
            saida.truncate(antes);
            break;
        }
        if (hora != QTime(0, 0))
            horaMinuto(saida, hora.hour() * 60 + hora.minute());
        return;
    }
    case QMetaType::Double:
        // Only CSV writes doubles in full. TXT writes them through ValueText with the field's
        // places.
        if (csv_) {
            texto(duplo(v.toDouble()), saida);
            return;
        }
        break;
    default:
        break;
    }
    texto(ValueText::of(v, campo.escala), saida);
}

void LinhaTexto::texto(QStringView texto, QByteArray& saida) const {
    // A separator of several characters is replaced as text, case-insensitively, after CR LF has
    // become a blank and lone CR and LF have been removed.
    if (trocaTexto_) {
        QString valor = texto.toString();
        valor.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        valor.remove(QLatin1Char('\r'));
        valor.remove(QLatin1Char('\n'));
        valor.replace(separadorTexto_, QStringLiteral(" "), Qt::CaseInsensitive);
        saida.append(Win1252::fromUnicode(valor));
        return;
    }
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x80) {
            if (csv_) {
                saida.append(char(c)); // kept whole: protege quotes the value
            } else if (c == u'\r') {
                if (i + 1 < n && texto[i + 1] == QLatin1Char('\n')) {
                    saida.append(' ');
                    ++i;
                }
            } else if (c == u'\n') {
                // taken out
            } else {
                saida.append(trocado(c) ? ' ' : char(c));
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && texto[i + 1].isLowSurrogate()) {
            saida.append('?');
            ++i;
        } else {
            saida.append(trocado(c) ? ' ' : Win1252::byteOf(c));
        }
    }
}

#include "core/app/Parametros.h"

#include "core/app/DM.h"
#include "core/app/LiteralSql.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/base/ValueText.h"
#include "core/data/CampoLista.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/FiltroLista.h"
#include "core/dialogs/FrmData.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmPeriodo.h"
#include "core/ui/SeletorData.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QTableView>
#include <functional>
#include <optional>
#include <utility>

namespace FuncDB {

namespace {

const QString formatoData = QStringLiteral("yyyy-MM-dd");
const QString interrogacao = QStringLiteral("<?>");

// A value put into the text must not be taken for a token (or end a "<SELECT ...>" one) by a later
// step: its "<" and ">" stay hidden as these two non-characters until the expansion ends.
const QChar menorOculto(0xFDD0);
const QChar maiorOculto(0xFDD1);

QString oculta(QString valor) {
    return valor.replace(QLatin1Char('<'), menorOculto).replace(QLatin1Char('>'), maiorOculto);
}

QString revela(QString texto) {
    return texto.replace(menorOculto, QLatin1Char('<')).replace(maiorOculto, QLatin1Char('>'));
}

// A number as SQL writes it: in brackets when signed and not inside quotes, since after a minus of the
// statement a bare "-5" would open a comment ("10 --5") that hides the rest of the line.
QString numeroSQL(const QString& numero, bool entreAspas) {
    const bool sinal = numero.startsWith(QLatin1Char('-')) || numero.startsWith(QLatin1Char('+'));
    return sinal && !entreAspas ? QLatin1Char('(') + numero + QLatin1Char(')') : numero;
}

QString dataEntreAspas(const QDate& data) {
    return QLatin1Char('\'') + data.toString(formatoData) + QLatin1Char('\'');
}

// Replaces every occurrence of the token (case ignored) in one pass from left to right, each with the
// value its place asks for. A value holding the token is never searched again.
void substitui(QString& texto, const QString& token, const std::function<QString(bool entreAspas)>& valor) {
    qsizetype at = texto.indexOf(token, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        const QString novo = oculta(valor(EntreAspas(texto, at)));
        texto.replace(at, token.size(), novo);
        at = texto.indexOf(token, at + novo.size(), Qt::CaseInsensitive);
    }
}

// A text from outside the template (the answer typed for a "<[label]>", the clipboard, ValRef) as it
// goes into the statement: a date dd/mm/yyyy or YYYY-MM-DD as a date (a quoted literal where the place
// is not between quotes already, never "2020-12-31" arithmetic); a number or a list of numbers
// ("1, 2, 3" for an "in (...)") as it stands; any other text as a text literal, so that it never
// becomes SQL of its own.
QString textoDeFora(const QString& texto, bool aspas) {
    static const QRegularExpression dataCurta(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    static const QRegularExpression dataSQL(QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})\\s*$"));
    static const QRegularExpression numeros(
        QStringLiteral("^\\s*[+-]?\\d+(\\.\\d+)?(\\s*,\\s*[+-]?\\d+(\\.\\d+)?)*\\s*$"));
    if (const QRegularExpressionMatch data = dataCurta.match(texto); data.hasMatch()) {
        const QDate dia(data.captured(3).toInt(), data.captured(2).toInt(), data.captured(1).toInt());
        if (dia.isValid())
            return ValorSQL(dia, aspas);
    }
    if (const QRegularExpressionMatch data = dataSQL.match(texto); data.hasMatch()) {
        const QDate dia(data.captured(1).toInt(), data.captured(2).toInt(), data.captured(3).toInt());
        if (dia.isValid())
            return ValorSQL(dia, aspas);
    }
    if (numeros.match(texto).hasMatch()) {
        if (aspas)
            return texto;
        // Each signed number of the list in brackets (numeroSQL).
        static const QRegularExpression comSinal(QStringLiteral("([+-]\\d+(?:\\.\\d+)?)"));
        return QString(texto).replace(comSinal, QStringLiteral("(\\1)"));
    }
    return ValorSQL(texto, aspas);
}

qsizetype ultimoBranco(const QString& texto) {
    for (qsizetype i = texto.size() - 1; i >= 0; --i)
        if (texto.at(i).isSpace())
            return i;
    return -1;
}

// The table and column compared on a "<?>" line: "where tabela.campo >= <?>" gives TABELA and CAMPO.
// The first operator of the list found anywhere before the token counts, so an earlier "=" on the
// line wins over a later "like".
std::pair<QString, QString> colunaComparada(const QString& linha) {
    QString antes = linha.left(linha.indexOf(interrogacao)).toLower();
    for (const char* operador : {"<>", "<=", ">=", "=", "<", ">", "like"}) {
        const qsizetype at = antes.indexOf(QLatin1String(operador));
        if (at >= 0) {
            antes.truncate(at);
            break;
        }
    }
    antes = antes.trimmed();
    const qsizetype separador = qMax(ultimoBranco(antes), antes.lastIndexOf(QLatin1Char('.')));
    const QString campo = antes.mid(separador + 1);
    const QString resto = separador < 0 ? QString() : antes.left(separador).trimmed();
    const QString tabela = resto.mid(ultimoBranco(resto) + 1);
    return {tabela.toUpper(), campo.toUpper()};
}

// A first-column value of the pick list: text blobs as their text, the rest as the database gave it,
// so that numbers and dates are written in the SQL form and not as the grid shows them.
QVariant valorDaLista(const QSqlField& campo, const QVariant& valor) {
    if (!valor.isNull() && valor.typeId() == QMetaType::QByteArray)
        return CampoLista::textoValor(campo, valor);
    return valor;
}

// The first column of the rows chosen in the open pick list: the marked ones in list order, or the
// cursor's when none is marked.
QVariantList primeiraColuna(const TFrmLoc& loc) {
    QVariantList valores;
    if (!loc.lista())
        return valores;
    QList<int> linhas;
    if (loc.MultiplaSelecao)
        for (const QModelIndex& celula : loc.DBGrid1->selectionModel()->selectedRows())
            linhas << celula.row();
    std::sort(linhas.begin(), linhas.end());
    if (linhas.isEmpty() && loc.DBGrid1->currentIndex().isValid())
        linhas << loc.DBGrid1->currentIndex().row();
    const QSqlField campo = loc.DataSource1->campo(0);
    for (const int linha : linhas)
        valores << valorDaLista(campo, loc.DataSource1->index(linha, 0).data(Qt::EditRole));
    return valores;
}

// Shows the pick list as set up by the caller. The values are read as it confirms, since its rows go
// when it closes. nullopt when cancelled; a confirmed empty list gives one null value.
std::optional<QVariantList> escolhe(TFrmLoc& loc) {
    QVariantList valores;
    const QMetaObject::Connection leitura =
        QObject::connect(&loc, &QDialog::accepted, &loc, [&] { valores = primeiraColuna(loc); });
    const auto desliga = qScopeGuard([&] { QObject::disconnect(leitura); });
    DM1::Cancelou = true;
    UiService::instance().executaModal(loc);
    if (DM1::Cancelou)
        return std::nullopt;
    if (valores.isEmpty())
        valores << QVariant();
    return valores;
}

TFrmLoc& listaDeEscolha() {
    return WindowRegistry::instance().get<TFrmLoc>(QStringLiteral("FrmLoc"));
}

// The lists of a template are read in the attachment that may only read: their SQL is the user's.
bool listaSoLeitura(TFrmLoc& loc) {
    try {
        loc.Banco = &Database::principal().leitura();
        return true;
    } catch (const AppError& e) {
        UiService::instance().erro(
            QStringLiteral("Erro ao executar a subconsulta para geração da lista!\r\n\r\n") + e.message());
        return false;
    }
}

// "<?>": each line that holds it asks for a value of the column it compares, and every copy of that
// line in the text takes the answer.
bool interrogacoes(QString& texto, bool teste) {
    if (teste) {
        // Between quotes it leaves an empty text; elsewhere NULL, so that "= <?>" on a number still opens.
        substitui(texto, interrogacao, [](bool aspas) { return aspas ? QString() : QStringLiteral("NULL"); });
        return true;
    }
    for (qsizetype at = texto.indexOf(interrogacao); at >= 0; at = texto.indexOf(interrogacao)) {
        const qsizetype inicio = texto.lastIndexOf(QLatin1Char('\n'), at) + 1;
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), at);
        if (fim < 0)
            fim = texto.size();
        const QString linha = texto.mid(inicio, fim - inicio);
        const auto [tabela, campo] = colunaComparada(linha);
        TFrmLoc& loc = listaDeEscolha();
        if (!listaSoLeitura(loc))
            return false;
        loc.SQL.clear();
        loc.MultiplaSelecao = false;
        loc.Tabela = tabela;
        loc.Campo = campo;
        const std::optional<QVariantList> valores = escolhe(loc);
        if (!valores)
            return false;
        QString nova;
        qsizetype de = 0;
        for (qsizetype p = linha.indexOf(interrogacao); p >= 0; p = linha.indexOf(interrogacao, de)) {
            nova += linha.mid(de, p - de) + oculta(ValorSQL(valores->first(), EntreAspas(texto, inicio + p)));
            de = p + interrogacao.size();
        }
        nova += linha.mid(de);
        texto = Funcoes::SubstituiTexto(texto, linha, nova);
    }
    return true;
}

void substituiSePresente(QString& texto, const QString& token, const QString& valor) {
    if (texto.contains(token))
        texto = Funcoes::SubstituiTexto(texto, token, valor);
}

// A session number, signed or not, written as its place reads it (numeroSQL).
void substituiNumero(QString& texto, const QString& token, qint64 numero) {
    if (texto.contains(token))
        substitui(texto, token, [&](bool aspas) { return ValorSQL(numero, aspas); });
}

QString areaDeTransferencia() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::clipboard()->text().replace(QLatin1Char('\''), QLatin1Char('"'));
}

// The current-record ids of the running program, in the order they are expanded.
QList<std::pair<const char*, qint64>> idsDoPrograma() {
    const QString modulo = DM1::Modulo.toUpper();
    if (modulo == QStringLiteral("MIREL"))
        return {{"<IDITEM>", DM1::IDItem},
                {"<IDALMOXARIFADO>", DM1::IDAlmoxarifado},
                {"<IDNOTAENTRADA>", DM1::IDNotaEntrada},
                {"<IDNOTASAIDA>", DM1::IDNotaSaida},
                {"<IDREQUISICAO>", DM1::IDRequisicao},
                {"<IDCOMPRA>", DM1::IDCompra}};
    if (modulo == QStringLiteral("TAVON"))
        return {{"<IDVEICULO>", DM1::IDVeiculo},
                {"<IDTIPOHISTORICO>", DM1::IDTipoHistorico},
                {"<IDHISTORICO>", DM1::IDHistorico},
                {"<IDROTA>", DM1::IDRota},
                {"<IDDEPARTAMENTO>", DM1::IDDepartamento}};
    if (modulo == QStringLiteral("VARUDEVUVU"))
        return {{"<IDVARUDEVUVU>", DM1::IDVarudevuvu}, {"<IDHISTORICO>", DM1::IDHistorico}};
    return {};
}

// The tokens that need no answer, up to the institution.
void valoresDaSessao(QString& texto, bool teste) {
    if (texto.contains(QStringLiteral("<CLIPBOARD>"))) {
        const QString copiado = areaDeTransferencia();
        substitui(texto, QStringLiteral("<CLIPBOARD>"),
                  [&](bool aspas) { return textoDeFora(copiado, aspas); });
    }
    substituiSePresente(texto, QStringLiteral("<MODULO>"), DM1::Modulo);
    substituiNumero(texto, QStringLiteral("<IDREF>"), teste ? 1 : DM1::IDRef);
    if (teste)
        substituiSePresente(texto, QStringLiteral("<VALREF>"), QStringLiteral("1"));
    else
        substitui(texto, QStringLiteral("<VALREF>"),
                  [](bool aspas) { return textoDeFora(DM1::ValRef, aspas); });
    QList<std::pair<const char*, qint64>> ids{{"<IDDEPARTAMENTO>", DM1::IDDepartamento},
                                              {"<IDFORNECEDOR>", DM1::IDFornecedor}};
    ids += idsDoPrograma();
    ids += {{"<IDFUNCIONARIO>", DM1::IDFuncionario}, {"<IDINSTITUICAO>", DM1::IDInstituicao}};
    for (const auto& [token, id] : ids)
        substituiNumero(texto, QLatin1String(token), teste ? 1 : id);
}

bool data(QString& texto, bool teste) {
    const QString token = QStringLiteral("<DATA>");
    if (!texto.contains(token))
        return true;
    QDate dia = QDate::currentDate();
    if (!teste) {
        auto& janela = WindowRegistry::instance().get<TFrmData>(QStringLiteral("FrmData"));
        janela.DataIni->setDate(dia);
        DM1::Cancelou = true;
        UiService::instance().executaModal(janela);
        if (DM1::Cancelou)
            return false;
        dia = janela.DataIni->date();
    }
    texto = Funcoes::SubstituiTexto(texto, token, dataEntreAspas(dia));
    return true;
}

// The period is asked once while DataInicial is null; the callers clear it before each run, so that a
// report and its sub-reports share one answer.
bool periodo(QString& texto, bool teste) {
    const QString inicial = QStringLiteral("<DATA INICIAL>");
    const QString final = QStringLiteral("<DATA FINAL>");
    if (!texto.contains(inicial) && !texto.contains(final))
        return true;
    const QDate hoje = QDate::currentDate();
    QDate de = hoje, ate = hoje;
    if (!teste) {
        if (DM1::DataInicial.isNull()) {
            auto& janela = WindowRegistry::instance().get<TFrmPeriodo>(QStringLiteral("FrmPeriodo"));
            janela.DataIni->setDate(QDate(hoje.year(), 1, 1));
            janela.DataFim->setDate(hoje.addDays(1));
            DM1::Cancelou = true;
            UiService::instance().executaModal(janela);
            if (DM1::Cancelou)
                return false;
            DM1::DataInicial = janela.DataIni->date().startOfDay();
            DM1::DataFinal = janela.DataFim->date().startOfDay();
        }
        de = DM1::DataInicial.date();
        ate = DM1::DataFinal.date();
    }
    texto = Funcoes::SubstituiTexto(texto, inicial, dataEntreAspas(de));
    texto = Funcoes::SubstituiTexto(texto, final, dataEntreAspas(ate));
    return true;
}

// The money decimal places of the program's settings row, as the row shows them; the run's value when
// the row has none.
QString decimalMonetario() {
    const QString coluna = QStringLiteral("DECIMALMONETARIO");
    if (DM && DM->TConfiguracoes && DM->TConfiguracoes->state() != RecordEditor::State::Inactive &&
        DM->TConfiguracoes->hasColumn(coluna)) {
        const QVariant valor = DM->TConfiguracoes->value(coluna);
        if (!valor.isNull())
            return ValueText::of(valor);
    }
    return QString::number(DM1::DecimaisMoeda);
}

// "<[label]>": each distinct label is asked once and fills every place it appears in. A cancelled box
// is an empty answer and the expansion goes on.
void rotulos(QString& texto, bool teste) {
    for (qsizetype inicio = texto.indexOf(QStringLiteral("<[")); inicio >= 0;
         inicio = texto.indexOf(QStringLiteral("<["), inicio)) {
        const qsizetype fim = texto.indexOf(QStringLiteral("]>"), inicio + 2);
        if (fim < 0)
            return;
        const QString token = texto.mid(inicio, fim + 2 - inicio);
        if (teste) {
            texto = Funcoes::SubstituiTexto(texto, token, QStringLiteral("01/01/1900"));
            continue;
        }
        const QString rotulo = revela(token.mid(2, token.size() - 4));
        const QString resposta = UiService::instance()
                                     .inputBox(QStringLiteral("Informação"), rotulo, QString())
                                     .value_or(QString());
        substitui(texto, token, [&](bool aspas) { return textoDeFora(resposta, aspas); });
    }
}

void sqlTemp(QString& texto) {
    const QString token = QStringLiteral("<SQLTEMP>");
    if (!texto.contains(token))
        return;
    if (DM1::SQLTemp.isEmpty())
        DM1::SQLTemp = QStringLiteral("SELECT '' AS DESCRICAO FROM RDB$DATABASE");
    texto = Funcoes::SubstituiTexto(texto, token, DM1::SQLTemp);
}

// "<SELECT ...>": the user picks from the statement's rows; one value, or several when " IN " comes
// just before it, one per line separated by ", ".
bool consultas(QString& texto, bool teste) {
    const QString inicioToken = QStringLiteral("<select");
    for (qsizetype at = texto.indexOf(inicioToken, 0, Qt::CaseInsensitive); at >= 0;
         at = texto.indexOf(inicioToken, at, Qt::CaseInsensitive)) {
        const qsizetype fim = texto.indexOf(QLatin1Char('>'), at);
        if (fim < 0)
            return true;
        const QString token = texto.mid(at, fim + 1 - at);
        if (teste) {
            texto = Funcoes::SubstituiTexto(texto, token, QStringLiteral("-1"));
            continue;
        }
        const qsizetype antes = qMax<qsizetype>(0, at - 8);
        TFrmLoc& loc = listaDeEscolha();
        if (!listaSoLeitura(loc))
            return false;
        loc.Tabela.clear();
        loc.Campo.clear();
        loc.MultiplaSelecao = texto.mid(antes, at - antes).contains(QStringLiteral(" IN "));
        loc.SQL = revela(token.mid(1, token.size() - 2));
        const std::optional<QVariantList> valores = escolhe(loc);
        if (!valores)
            return false;
        substitui(texto, token, [&](bool aspas) {
            QStringList escritos;
            for (const QVariant& valor : *valores)
                escritos << ValorSQL(valor, aspas);
            return escritos.join(QStringLiteral(", \n"));
        });
    }
    return true;
}

} // namespace

QString ValorSQL(const QVariant& valor, bool entreAspas) {
    if (valor.isNull())
        return entreAspas ? QString() : QStringLiteral("NULL");
    if (Decimal::holds(valor))
        return numeroSQL(valor.value<Decimal>().toText(), entreAspas);
    QString texto;
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return numeroSQL(valor.toString(), entreAspas);
    case QMetaType::Float:
    case QMetaType::Double:
        // The shortest text that reads back as the same double: fixed notation would write 1e-300 as
        // three hundred digits, which the database does not read as that number. Infinity and NaN are no
        // numbers SQL writes: as texts they fail where a number is due, never read as a name.
        if (!qIsFinite(valor.toDouble()))
            texto = QString::number(valor.toDouble());
        else
            return numeroSQL(QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest),
                             entreAspas);
        break;
    case QMetaType::QDate:
        texto = valor.toDate().toString(formatoData);
        break;
    case QMetaType::QDateTime: {
        const QDateTime momento = valor.toDateTime();
        texto = momento.toString(momento.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                       : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    }
    case QMetaType::QTime:
        texto = valor.toTime().toString(valor.toTime().msec() ? QStringLiteral("hh:mm:ss.zzz")
                                                              : QStringLiteral("hh:mm:ss"));
        break;
    default:
        texto = valor.toString();
    }
    texto.replace(QLatin1Char('\''), QStringLiteral("''"));
    return entreAspas ? texto : QLatin1Char('\'') + texto + QLatin1Char('\'');
}

QStringList SubstituiParametros(const QStringList& linhas, bool teste) {
    QString texto = linhas.join(QLatin1Char('\n'));
    if (!interrogacoes(texto, teste))
        return {};
    valoresDaSessao(texto, teste);
    if (!data(texto, teste) || !periodo(texto, teste))
        return {};
    substituiSePresente(texto, QStringLiteral("<DECIMALMONETARIO>"), decimalMonetario());
    rotulos(texto, teste);
    sqlTemp(texto);
    if (!consultas(texto, teste))
        return {};
    return revela(texto).split(QLatin1Char('\n'));
}

bool ValidaConsulta(const QStringList& linhas) {
    const QString sql = SubstituiParametros(linhas, true).join(QLatin1Char('\n'));
    try {
        if (!DM || !DM->ZConnection1.isOpen())
            throw AppError(QStringLiteral("Sem conexão com o banco de dados."));
        // Read-only, in the attachment that may only read: a statement that would write fails instead,
        // also one that writes in an autonomous transaction, which no rollback would undo, and one that
        // would move a sequence.
        ConsultaLeitura consulta(DM->ZConnection1.leitura(), sql, ConsultaLeitura::Comandos::SoConsultas);
        consulta.proxima();
        return true;
    } catch (const AppError& e) {
        UiService::instance().atencao(QStringLiteral("Consulta inválida!\r\n\r\n") + e.message());
        return false;
    }
}

} // namespace FuncDB

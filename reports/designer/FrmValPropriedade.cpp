/*
 * Edits one property value of a report object with one of three editors, chosen by the property
 * type. Types in textos get the line edit, types in numeros get the spin box, and the types with
 * choices get the combo. monta builds all three hidden and titles the window from
 * reltipopropriedade. The constructor reads the stored text, and preenche shows at most one editor
 * and records it in editor_. showEvent focuses that editor, and confirma reads it as text and
 * writes it through grava, setting gravou_. A type that preenche does not handle leaves
 * Editor::Nenhum, and confirma then closes without writing.
 */
#include "reports/designer/FrmValPropriedade.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"
#include "reports/designer/CamposConsulta.h"
#include "reports/designer/ObjetoRelatorio.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Turns the literal lists below into QStrings, read as Latin-1.
QStringList lista(std::initializer_list<const char*> valores) {
    QStringList nomes;
    for (const char* valor : valores)
        nomes << QString::fromLatin1(valor);
    return nomes;
}

// preenche uses these sets to pick the editor: textos gets the line edit and numeros the spin box.
// logicos gets a "True"/"False" list through valoresFixos.
const QSet<int> logicos = {2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 19, 21, 24, 30, 49};
const QSet<int> numeros = {8, 18, 20, 22, 23, 26, 28, 29, 31, 36, 41, 55};
const QSet<int> textos = {9, 27, 32, 35, 37, 52, 59};

// The lists that are the same for every object.
QStringList valoresFixos(int tipo) {
    switch (tipo) {
    case 1:
        return lista({"taLeftJustify", "taCenter", "taRightJustify"});
    case 7:
        return lista(
            {"btTitle", "btColumnHeader", "btColumnFooter", "btDetail", "btHeader", "btFooter", "btSummary"});
    case 25:
        return lista({"pbBeforePrint", "pbAfterPrint"});
    case 34:
        return lista({"faLeft", "faTop", "faRight", "faBottom"});
    case 40:
        return lista({"bcCodaBar", "bcCode128A", "bcCode2OF5Industry", "bcCode39", "bcEAN128A", "bcEAN13"});
    case 43:
        return lista({"poPortrait", "poLandscape"});
    case 46:
        return lista({"boNone", "boCode", "boType", "boBoth"});
    case 47:
        return lista({"dkRectangle", "dkLine", "dkTriangle", "dkElipse", "dkArrow"});
    case 48:
        return lista({"goInColumns", "goInRows"});
    case 54:
        return lista({"hsAsColumn", "hsHorizontally", "hsVertically", "hsRelatively", "hsCopyWidth",
                      "hsCopyHeight", "hsCopySize"});
    default:
        // Any other type gets an empty list, which in preenche means no editor is shown.
        return logicos.contains(tipo) ? lista({"True", "False"}) : QStringList();
    }
}

// The info a system info (14) or a result (17) shows.
QStringList informacoes(int tipoObjeto) {
    if (tipoObjeto == 14)
        return lista({"itDate", "itFullDate", "itHour", "itLastPageNumber", "itPageNumber", "itPagePreview",
                      "itRecNo", "itCarbonCopy", "itCopyNo"});
    if (tipoObjeto == 17)
        return lista({"riAverage", "riCount", "riFirst", "riFirstText", "riLast", "riLastText", "riMax",
                      "riMin", "riSimple", "riSum"});
    // Any other object type gets an empty list, so the combo opens empty.
    return {};
}

// A stored number as the whole number the box shows: a fraction is rounded; what is no number gives
// the default (the carbon copies, 55, take only whole numbers).
int numeroArmazenado(const QString& texto, int tipo) {
    const int padrao = tipo == 55 ? 1 : 0;
    bool inteiro = false;
    // A whole number is clamped to the spin box's symmetric range: " 12 " gives 12, and
    // "9999999999" gives 2147483647.
    const qint64 valor = texto.trimmed().toLongLong(&inteiro);
    if (inteiro)
        return int(
            std::clamp<qint64>(valor, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    if (tipo == 55)
        return padrao;
    bool numero = false;
    // A comma is taken as the decimal point: "2,6" gives 2.6, which rounds to 3. Text that is no
    // number, or a value at or beyond the int limit, gives the default.
    const double real =
        QString(texto.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numero);
    if (!numero || std::abs(real) >= std::numeric_limits<int>::max())
        return padrao;
    // lround rounds halves away from zero, so "-2,5" gives -3.
    return int(std::lround(real));
}

} // namespace

TFrmValPropriedade::TFrmValPropriedade(Database& banco, qint64 idObjeto, int idTipoPropriedade,
                                       QWidget* parent)
    : QDialog(parent), banco_(banco), objeto_(std::make_unique<ObjetoRelatorio>(banco, idObjeto)),
      tipo_(idTipoPropriedade) {
    monta();
    // The stored text is read after monta and before preenche, which relies on it.
    armazenado_ = objeto_->texto(tipo_);
    preenche(tipo_);
}

TFrmValPropriedade::~TFrmValPropriedade() = default;

bool TFrmValPropriedade::edita(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent) {
    TFrmValPropriedade janela(banco, idObjeto, idTipoPropriedade, parent);
    UiService::instance().executaModal(janela);
    return janela.gravou();
}

void TFrmValPropriedade::monta() {
    setObjectName(QStringLiteral("FrmValPropriedade"));
    // The title and the editors' tooltip come from the property type's row. If no row exists, both
    // stay empty.
    QSqlQuery q =
        banco_.exec(QStringLiteral("select nome, descricao from reltipopropriedade where id = ?"), {tipo_});
    const bool achou = q.next();
    setWindowTitle(achou ? q.value(0).toString() : QString());
    const QString dica = achou ? q.value(1).toString() : QString();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboSoLista::instala(ComboBox1);
    CurrencyEdit1 = new QSpinBox(this);
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    // The range is symmetric, so INT_MIN is left out; it matches the clamp in numeroArmazenado.
    CurrencyEdit1->setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    CurrencyEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    CurrencyEdit1->setAlignment(Qt::AlignRight);
    for (QWidget* editor : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox1),
                            static_cast<QWidget*>(CurrencyEdit1)}) {
        editor->setToolTip(dica);
        editor->setMinimumWidth(280);
        // All three editors start hidden, and preenche shows at most one of them.
        editor->hide();
    }
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));
    // Enter in any of the editors confirms.
    Button1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addWidget(ComboBox1);
    layout->addWidget(CurrencyEdit1);
    layout->addLayout(DialogoPadrao::rodape({Button1, Button2}));
    // With a fixed size, the dialog fits the one editor shown, because hidden widgets take no
    // space in the layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button1, &QPushButton::clicked, this, &TFrmValPropriedade::confirma);
    connect(Button2, &QPushButton::clicked, this, &TFrmValPropriedade::reject);
}

void TFrmValPropriedade::preenche(int tipo) {
    // The order of the checks matters: a type that is in a set is handled here before any of the
    // single types or the fixed lists below.
    if (textos.contains(tipo)) {
        editor_ = Editor::Texto;
        Edit1->setText(armazenado_);
        Edit1->show();
    } else if (numeros.contains(tipo)) {
        mostraNumero(tipo);
    } else if (tipo == 10) {
        // Type 10 lists the fields of the query that feeds the object, and type 17 lists the
        // installed font families.
        mostraLista(camposAlimentacao(), true);
    } else if (tipo == 17) {
        mostraLista(QFontDatabase::families(), true);
    } else if (tipo == 39) {
        // The choices depend on the object's own type, through informacoes.
        mostraLista(informacoes(objeto_->tipo()), true);
    } else if (tipo == 51) {
        // Passing false leaves the list with no selection, even when the stored value is in it.
        mostraLista(camposRelatorio(), false);
    } else if (tipo == 53) {
        const QString container = objeto_->container();
        // The object's container comes first, then its neighbours. An object with no container
        // gets an empty list.
        mostraLista(container.isEmpty() ? QStringList() : QStringList{container} + objeto_->vizinhos(), true);
    } else if (tipo == 56) {
        mostraLista(titulosRelatorios(), true);
    } else if (const QStringList valores = valoresFixos(tipo); !valores.isEmpty()) {
        // The barcode type starts without the stored one.
        mostraLista(valores, tipo != 40);
    }
}

void TFrmValPropriedade::mostraLista(const QStringList& valores, bool comValor) {
    editor_ = Editor::Lista;
    ComboBox1->addItems(valores);
    // indexOf returns -1 when the stored value is not in the list. Nothing is then selected,
    // currentText is empty and confirma stores an empty value.
    ComboBox1->setCurrentIndex(comValor ? int(valores.indexOf(armazenado_)) : -1);
    ComboBox1->show();
}

void TFrmValPropriedade::mostraNumero(int tipo) {
    editor_ = Editor::Numero;
    CurrencyEdit1->setValue(numeroArmazenado(armazenado_, tipo));
    CurrencyEdit1->show();
}

// The fields of the query that feeds the object: its sub-detail's own, else the report's.
QStringList TFrmValPropriedade::camposAlimentacao() {
    // When the object has a sub-detail, only that sub-detail's query is used: an empty one gives
    // no fields and no message, and the report's query is not tried.
    if (const auto subDetalhe = objeto_->sqlSubDetalhe())
        return subDetalhe->trimmed().isEmpty() ? QStringList()
                                               : CamposConsulta::nomesOuAviso(banco_, *subDetalhe);
    const QString sql = objeto_->sqlRelatorio();
    if (sql.trimmed().isEmpty()) {
        UiService::instance().informacao(QStringLiteral(
            "A consulta principal ainda não foi criada ou salva! Os campos podem não estar disponíveis!"));
        return {};
    }
    return CamposConsulta::nomesOuAviso(banco_, sql);
}

QStringList TFrmValPropriedade::camposRelatorio() {
    const QString sql = objeto_->sqlRelatorio();
    // Unlike camposAlimentacao, an empty main query here gives no message.
    return sql.trimmed().isEmpty() ? QStringList() : CamposConsulta::nomesOuAviso(banco_, sql);
}

QStringList TFrmValPropriedade::titulosRelatorios() {
    // The titles of the reports of the current module, in title order.
    QSqlQuery q = banco_.exec(
        QStringLiteral("select titulo from relatorios where modulo = ? order by titulo"), {DM1::Modulo});
    QStringList titulos;
    while (q.next())
        titulos << q.value(0).toString();
    return titulos;
}

void TFrmValPropriedade::showEvent(QShowEvent* event) {
    // The base handler runs first, then the shown editor takes the focus. selectAll lets typing
    // replace the stored value.
    QDialog::showEvent(event);
    switch (editor_) {
    case Editor::Texto:
        Edit1->setFocus();
        Edit1->selectAll();
        break;
    case Editor::Lista:
        ComboBox1->setFocus();
        break;
    case Editor::Numero:
        CurrencyEdit1->setFocus();
        CurrencyEdit1->selectAll();
        break;
    case Editor::Nenhum:
        break;
    }
}

void TFrmValPropriedade::confirma() {
    QString valor;
    switch (editor_) {
    case Editor::Texto:
        valor = Edit1->text();
        break;
    case Editor::Lista:
        valor = ComboBox1->currentText();
        break;
    case Editor::Numero:
        // The spin box value is stored as plain digits: 3 is stored as "3".
        valor = QString::number(CurrencyEdit1->value());
        break;
    case Editor::Nenhum:
        accept();
        return;
    }
    // The value is written even when it was not changed.
    objeto_->grava(tipo_, valor.toUtf8());
    gravou_ = true;
    accept();
}

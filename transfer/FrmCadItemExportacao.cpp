/*
 * Edits one data source of an export, stored in itens_exportacao, through the EditWindow's field
 * binder and record editor. The order box drives the master list: prepare, and every exit from the
 * order box, reload the master combo with this export's sources of lower order, and the chosen
 * master decides whether the relation box is enabled. The statement is kept in the SQL editor
 * rather than in a bound field, so setFixedColumns copies it to the row, and afterSave and prepare
 * reset its changed flag. The Exibir and ClipBoard buttons expand parameters through FuncDB before
 * running or copying the statement, while Validar checks the raw text.
 */
#include "transfer/FrmCadItemExportacao.h"

#include "core/app/Parametros.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/EditorSql.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "reports/designer/ExibeConsulta.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Shown by all three test buttons when the editor holds only whitespace.
const QString semConsulta = QStringLiteral("A fonte de dados ainda não foi definida!");

// Gives the button an object name that matches the member it is stored in, the same way the other
// controls are named below.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

} // namespace

// Every control is created as a child of body() in the initializer list, in the same order as the
// members are declared, so all pointers are valid before the bindings and connections below.
TFrmCadItemExportacao::TFrmCadItemExportacao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadItemExportacao"), QStringLiteral("Fontes de dados para exportação"),
                 QStringLiteral("itens_exportacao"), parent),
      Label1(new QLabel(QStringLiteral("Campos iniciados em \"comp_\" serão utilizados para informações "
                                       "complementares e descartados na geração do arquivo"),
                        body())),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))), DBEdit2(lineEdit(QStringLiteral("DBEdit2"))),
      ComboBox1(new QComboBox(body())), RxDBLookupCombo1(new QComboBox(body())),
      DBEdit3(lineEdit(QStringLiteral("DBEdit3"))), AdvMemo1(new EditorSql(body())),
      Button3(botao(body(), QStringLiteral("Button3"), QStringLiteral("Validar"))),
      Button4(botao(body(), QStringLiteral("Button4"), QStringLiteral("Exibir"))),
      Button5(botao(body(), QStringLiteral("Button5"), QStringLiteral("ClipBoard"))) {
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item index is the value stored in nulos: 0 is Permitir, 1 is Informar and 2 is Não
    // permitir.
    ComboBox1->addItems(
        {QStringLiteral("Permitir"), QStringLiteral("Informar"), QStringLiteral("Não permitir")});
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setMinimumSize(620, 260);
    // Only these three boxes are bound; nulos, idmestre and sql come from combos or the SQL editor
    // and are moved through editor() by hand.
    fields().bind(DBEdit1, QStringLiteral("ordem"), FieldBinder::Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("descricao"));
    fields().bind(DBEdit3, QStringLiteral("relacaomestre"));
    connect(DBEdit1, &QLineEdit::editingFinished, this, &TFrmCadItemExportacao::DBEdit1Exit);
    // activated fires only on a user choice, so the setCurrentIndex calls in prepare and
    // carregaMestres do not write back to the row.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int indice) { editor().setValue(QStringLiteral("nulos"), indice); });
    connect(RxDBLookupCombo1, &QComboBox::activated, this, &TFrmCadItemExportacao::RxDBLookupCombo1Change);
    connect(Button3, &QPushButton::clicked, this, &TFrmCadItemExportacao::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmCadItemExportacao::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFrmCadItemExportacao::Button5Click);

    // Four-column grid with labels in columns 0 and 2 and inputs in 1 and 3; column 3 takes the
    // spare width.
    auto* grade = new QGridLayout(body());
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(Label1, 0, 0, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Ordem:"), body()), 1, 0);
    grade->addWidget(DBEdit1, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição:"), body()), 1, 2);
    grade->addWidget(DBEdit2, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Campos nulos:"), body()), 2, 0);
    grade->addWidget(ComboBox1, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Consulta mestre:"), body()), 2, 2);
    grade->addWidget(RxDBLookupCombo1, 2, 3);
    grade->addWidget(new QLabel(QStringLiteral("Relação (CampoDetalhe=CampoMestre):"), body()), 3, 0, 1, 2);
    grade->addWidget(DBEdit3, 3, 2, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Consulta:"), body()), 4, 0);
    grade->addWidget(AdvMemo1, 5, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Button3, Button4, Button5})
        botoes->addWidget(b);
    botoes->addStretch();
    grade->addLayout(botoes, 6, 0, 1, 4);
    grade->setColumnStretch(3, 1);
}

// carregaMestres, validate and DBEdit1Exit filter by exportacao_, and tipoArquivo_ decides whether
// the master combo is enabled, so both must be set before prepare runs.
void TFrmCadItemExportacao::setExportacao(qint64 id, int tipoArquivo) {
    exportacao_ = id;
    tipoArquivo_ = tipoArquivo;
}

// With no rows max(ordem) is null, the case yields 0 and the result is 1; with orders 1, 2 and 5
// it gives 6. A negative maximum also falls back to 0.
int TFrmCadItemExportacao::ProximaOrdem(qint64 exportacao) {
    return Database::principal()
               .scalar(QStringLiteral("select (case when max(ordem) >= 0 then max(ordem) else 0 end) from "
                                      "itens_exportacao where idexportacao = ?"),
                       {exportacao})
               .toInt() +
           1;
}

// An empty or non-numeric box gives 0, which the callers treat as "no order yet".
int TFrmCadItemExportacao::ordem() const {
    return DBEdit1->text().trimmed().toInt();
}

void TFrmCadItemExportacao::prepare() {
    const QVariant nulos = editor().value(QStringLiteral("nulos"));
    // A null nulos leaves the combo with no selection (index -1), which validate then rejects.
    ComboBox1->setCurrentIndex(nulos.isNull() ? -1 : nulos.toInt());
    carregaMestres();
    // The statement is a text blob, which comes as its UTF-8 bytes.
    const QVariant sql = editor().value(QStringLiteral("sql"));
    AdvMemo1->setPlainText(sql.typeId() == QMetaType::QByteArray ? QString::fromUtf8(sql.toByteArray())
                                                                 : sql.toString());
    // Cleared after loading, so setFixedColumns and done react only to edits made afterwards.
    AdvMemo1->setModificado(false);
    DBEdit1->setFocus();
}

void TFrmCadItemExportacao::carregaMestres() {
    RxDBLookupCombo1->clear();
    // Item 0 is a blank entry with data 0, which stands for no master.
    RxDBLookupCombo1->addItem(QString(), 0);
    // Only sources of the same export with a lower order are listed, so a master comes before its
    // detail; with order 3, the sources at orders 1 and 2 appear.
    QSqlQuery q = Database::principal().exec(
        QStringLiteral(
            "select id, descricao from itens_exportacao where idexportacao = ? and ordem < ? order by "
            "ordem"),
        {exportacao_, ordem()});
    while (q.next())
        RxDBLookupCombo1->addItem(q.value(1).toString(), q.value(0).toLongLong());
    const qint64 mestre = editor().value(QStringLiteral("idmestre")).toLongLong();
    // findData returns -1 when the stored master is not in the list, for example once its order is
    // no longer lower, and std::max then selects the blank entry.
    RxDBLookupCombo1->setCurrentIndex(std::max(0, RxDBLookupCombo1->findData(mestre)));
    // The XML files ignore master links: only TXT and CSV have them.
    RxDBLookupCombo1->setEnabled(tipoArquivo_ == 1 || tipoArquivo_ == 2);
    habilitaRelacao();
}

void TFrmCadItemExportacao::habilitaRelacao() {
    // A master counts only when idmestre is above 0; both 0 and null mean none.
    const bool temMestre = editor().value(QStringLiteral("idmestre")).toLongLong() > 0;
    DBEdit3->setEnabled(RxDBLookupCombo1->isEnabled() && temMestre);
    // Removing the master also removes the relation, both from the box and from the row, so no
    // relation is saved without a master.
    if (!temMestre && !DBEdit3->text().isEmpty()) {
        DBEdit3->clear();
        editor().setValue(QStringLiteral("relacaomestre"), QVariant());
    }
}

void TFrmCadItemExportacao::DBEdit1Exit() {
    if (ordem() <= 0)
        DBEdit1->setText(QString::number(ProximaOrdem(exportacao_)));
    // The list's filter depends on the order, so the list is rebuilt on every exit, even when the
    // order was kept.
    carregaMestres();
}

void TFrmCadItemExportacao::RxDBLookupCombo1Change(int indice) {
    const qint64 mestre = RxDBLookupCombo1->itemData(indice).toLongLong();
    // The blank entry and any data that is not positive store 0 rather than null.
    editor().setValue(QStringLiteral("idmestre"), mestre > 0 ? QVariant(mestre) : QVariant(0));
    habilitaRelacao();
}

// The checks run in this order and stop at the first failure; fail shows the message and focuses
// the given box.
bool TFrmCadItemExportacao::validate() {
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return fail(QStringLiteral("Informe a descrição para o item da exportação!"), DBEdit2);
    const QVariant nulos = editor().value(QStringLiteral("nulos"));
    // Index -1 (no selection) is rejected here as well as a null value.
    if (nulos.isNull() || nulos.toInt() < 0)
        return fail(QStringLiteral("Informe o tipo de tratamento para valores nulos!"), ComboBox1);
    if (AdvMemo1->toPlainText().trimmed().isEmpty())
        return fail(QStringLiteral("Informe a consulta para a fonte de dados!"), AdvMemo1);
    // A missing order takes the next free one and is written to the row explicitly before the
    // checks below read it.
    if (ordem() <= 0) {
        DBEdit1Exit();
        editor().setValue(QStringLiteral("ordem"), ordem());
    }
    const int minha = ordem();
    // Rejects another source of this export that has the same order.
    if (findOther(QStringLiteral("select id from itens_exportacao where idexportacao = ? and ordem = ?"),
                  {exportacao_, minha})
            .isValid())
        return fail(
            QStringLiteral("Já existe uma outra fonte de dados com a mesma ordem para esta exportação!"),
            DBEdit1);
    Database& db = Database::principal();
    // When idmestre is 0 no row matches, so this check passes.
    QSqlQuery mestre = db.exec(QStringLiteral("select ordem, descricao from itens_exportacao where id = ?"),
                               {editor().value(QStringLiteral("idmestre")).toLongLong()});
    // Example: a master at order 5 with this source at order 3 fails, because the master would
    // come after its detail.
    if (mestre.next() && mestre.value(0).toInt() > minha)
        return fail(QStringLiteral("ATENÇÃO: foi selecionada como fonte de dados mestre a consulta \"") +
                        mestre.value(1).toString() + QStringLiteral("\", com uma ordem superior (") +
                        mestre.value(0).toString() + QStringLiteral(") à ordem da fonte atual (") +
                        QString::number(minha) +
                        QStringLiteral("! Reveja a ordem da fonte atual posicionando-a após a fonte mestre."),
                    DBEdit1);
    // Only an existing row can already be someone's master. Example: moving this source to order 4
    // while one of its details sits at order 3 fails.
    if (editor().isEdit()) {
        QSqlQuery detalhe = db.exec(
            QStringLiteral("select ordem, descricao from itens_exportacao where idmestre = ? and ordem < ?"),
            {editor().id(), minha});
        if (detalhe.next())
            return fail(QStringLiteral("ATENÇÃO: a consulta detalhe \"") + detalhe.value(1).toString() +
                            QStringLiteral("\" foi definida com sua ordem (") + detalhe.value(0).toString() +
                            QStringLiteral(") inferior à ordem da fonte atual (") + QString::number(minha) +
                            QStringLiteral("! Reveja a ordem da fonte atual posicionando-a anterior à fonte "
                                           "detalhe."),
                        DBEdit1);
    }
    // Rejects another source of this export that has the same description.
    if (findOther(QStringLiteral("select id from itens_exportacao where idexportacao = ? and descricao = ?"),
                  {exportacao_, editor().value(QStringLiteral("descricao"))})
            .isValid())
        return fail(
            QStringLiteral("Já existe uma outra fonte de dados com a mesma descrição para esta exportação!"),
            DBEdit2);
    return true;
}

void TFrmCadItemExportacao::setFixedColumns() {
    // The text is copied only on insert or after a change, so an untouched statement keeps the
    // value already stored in the row.
    if (editor().isInsert() || AdvMemo1->modificado())
        editor().setValue(QStringLiteral("sql"), AdvMemo1->toPlainText());
}

QString TFrmCadItemExportacao::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

void TFrmCadItemExportacao::afterSave() {
    // Calls edit on the record editor after every save and clears the changed flag, so done and
    // setFixedColumns treat the statement as unchanged from here on.
    editor().edit();
    AdvMemo1->setModificado(false);
}

bool TFrmCadItemExportacao::Gravar() {
    return save();
}

QString TFrmCadItemExportacao::consulta() {
    const QString texto = AdvMemo1->toPlainText();
    if (texto.trimmed().isEmpty()) {
        UiService::instance().informacao(semConsulta);
        return {};
    }
    DM1::DataInicial = QDateTime();
    // The text is split into lines for SubstituiParametros, and the lines it returns are joined
    // back with newlines.
    return FuncDB::SubstituiParametros(texto.split(QLatin1Char('\n')), false).join(QLatin1Char('\n'));
}

void TFrmCadItemExportacao::Button3Click() {
    const QString texto = AdvMemo1->toPlainText();
    if (texto.trimmed().isEmpty()) {
        UiService::instance().informacao(semConsulta);
        return;
    }
    // ValidaConsulta receives the raw lines without parameter expansion; the success message
    // appears only when it returns true.
    if (FuncDB::ValidaConsulta(texto.split(QLatin1Char('\n'))))
        UiService::instance().informacao(QStringLiteral("Consulta executada com sucesso."));
}

void TFrmCadItemExportacao::Button4Click() {
    // An empty result means blank or cancelled, and nothing is shown.
    const QString sql = consulta();
    if (!sql.trimmed().isEmpty())
        ExibeConsulta::exibe(Database::principal(), sql);
}

void TFrmCadItemExportacao::Button5Click() {
    const QString sql = consulta();
    // An empty result leaves the clipboard as it was.
    if (!sql.trimmed().isEmpty())
        QGuiApplication::clipboard()->setText(sql);
}

void TFrmCadItemExportacao::done(int result) {
    // Only a close that is not Accepted with a changed statement asks to save, with Sim as the
    // default; if that save fails the method returns, and the window stays open.
    if (result != QDialog::Accepted && AdvMemo1->modificado() &&
        UiService::instance().confirmacao(QStringLiteral("Salvar as alterações?"),
                                          UiService::Resposta::Sim) == UiService::Resposta::Sim &&
        !save())
        return;
    // Closes the SQL editor's own dialogs before the window is done.
    AdvMemo1->fechaDialogos();
    EditWindow::done(result);
}

void TFrmCadItemExportacao::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is removed, so Escape and Ctrl+S also match when they come from the numeric
    // keypad.
    const auto modificadores = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modificadores == Qt::NoModifier) {
        // Escape first goes to the SQL editor's dialogs; Button2Click runs only when fechaDialogos
        // returns false.
        if (!AdvMemo1->fechaDialogos())
            Button2Click();
        return;
    }
    if (event->key() == Qt::Key_S && modificadores == Qt::ControlModifier) {
        // Ctrl+S saves without closing the window.
        save();
        return;
    }
    EditWindow::keyPressEvent(event);
}

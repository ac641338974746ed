/*
 * Edits one tyre event in historico_pneu. The constructor builds the fields, binds most of them to
 * columns and wraps each with its label in a group, so that Montar can hide label and field
 * together. The type, side and wheel boxes are not bound: their handlers write idtipo, lado and
 * roda into the editor. Choosing a type sets idtipo; for a new removal or repair it also fills in
 * the tyre's present place, then Montar shows and enables the fields that type uses. validate
 * checks only the fields left active, then a free place for an installation and, for a new event,
 * the tyre's status; Button1Click runs those checks again when the database refuses the save.
 */
#include "fleet/FrmCadHistoricoPneu.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/ExcecaoBanco.h"
#include "core/data/RecordEditor.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/FieldBinder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The type box's entries are types 1 to 4, then the write-off, 9.
constexpr int baixa = 9;

// Entries 0 to 3 give types 1 to 4, and entry 4 gives the write-off; for example entry 2,
// "Conserto", gives type 3.
int tipoDaEntrada(int entrada) {
    return entrada == 4 ? baixa : entrada + 1;
}

// The inverse of tipoDaEntrada: 9 gives entry 4 and type 3 gives entry 2. Any other code, such as
// 0 for a row with no type yet, gives -1, which leaves the box blank.
int entradaDoTipo(int tipo) {
    if (tipo == baixa)
        return 4;
    return tipo >= 1 && tipo <= 4 ? tipo - 1 : -1;
}

// Builds one of the window's fixed-choice boxes, named so it can be found by name, with the given
// entries in order.
QComboBox* caixa(const QString& nome, const QStringList& entradas, QWidget* pai) {
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->addItems(entradas);
    // Typed characters do nothing; Enter moves on.
    ComboSoLista::instala(combo);
    return combo;
}

// A side or wheel: 1 and 2 are the box's entries, 0 (not chosen) none.
void mostraEntrada(QComboBox* combo, const QVariant& valor) {
    // Without the blocker, the box's currentIndexChanged handler would write the shown value back
    // into the editor.
    const QSignalBlocker bloqueio(combo);
    const int codigo = valor.toInt();
    // Example: lado 2 shows index 1, "Esquerdo"; 0, or 3 on this two-entry box, leaves it blank.
    combo->setCurrentIndex(codigo >= 1 && codigo <= combo->count() ? codigo - 1 : -1);
}

} // namespace

TFrmCadHistoricoPneu::TFrmCadHistoricoPneu(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadHistoricoPneu"), QStringLiteral("Cadastro de histórico de pneu"),
                 QStringLiteral("historico_pneu"), parent) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    ComboBox1 = caixa(QStringLiteral("ComboBox1"),
                      {QStringLiteral("Instalação"), QStringLiteral("Retirada"), QStringLiteral("Conserto"),
                       QStringLiteral("Ressolagem"), QStringLiteral("Baixa")},
                      body());
    Edit5 = lineEdit(QStringLiteral("Edit5"));
    SpeedButton8 = lookupButton(QStringLiteral("SpeedButton8"), QStringLiteral("Localizar veículo"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"));
    ComboBox2 =
        caixa(QStringLiteral("ComboBox2"), {QStringLiteral("Direito"), QStringLiteral("Esquerdo")}, body());
    ComboBox3 =
        caixa(QStringLiteral("ComboBox3"), {QStringLiteral("Interna"), QStringLiteral("Externa")}, body());
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"));
    DBMemo1 = new QPlainTextEdit(body());
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    using Format = FieldBinder::Format;
    // Only these columns go through the binder; idtipo, lado and roda go through the box handlers,
    // and idveiculo goes through the lookup.
    fields().bind(DBEdit1, QStringLiteral("data"), Format::Date);
    fields().bind(DBEdit2, QStringLiteral("marcacao"), Format::Integer);
    fields().bind(DBEdit3, QStringLiteral("eixo"), Format::Integer);
    fields().bind(DBEdit4, QStringLiteral("valor"), Format::Decimal);
    fields().bind(DBMemo1, QStringLiteral("descricao"));
    setAuditTable(QStringLiteral("Historico_pneu"));
    // Another terminal may have put a tyre on the place since the checks ran.
    setUniqueKeys({QStringLiteral("UQ_PNEUS_POSICAO")});

    // The vehicle lookup lists only vehicles of the current institution. pickValues is a function,
    // so DM1::IDInstituicao is read each time it is called rather than once here.
    LookupEdit::Definition veiculo;
    veiculo.column = QStringLiteral("idveiculo");
    veiculo.pickList = QStringLiteral(
        "select id, descricao as \"Veículo\", placa as \"Placa\", departamento as \"Departamento\" from "
        "cveiculos where idinstituicao = ? order by descricao");
    veiculo.pickValues = [] { return QVariantList{DM1::IDInstituicao}; };
    veiculo.searchColumn = QStringLiteral("Veículo");
    veiculo.emptyMessage = QStringLiteral("Não existem veículos cadastrados!");
    veiculo.widths = {0, 300, 250};
    veiculo.read = QStringLiteral("select id, descricao from veiculos where id = ?");
    veiculo.digits = true;
    veiculo_ = &addLookup(Edit5, SpeedButton8, veiculo);
    // A picked vehicle may bring its present marking into a new event.
    connect(veiculo_, &LookupEdit::picked, this, &TFrmCadHistoricoPneu::veiculoEscolhido);

    // Type changes go through tipoEscolhido, which also rearranges the page.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFrmCadHistoricoPneu::tipoEscolhido);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this](int entrada) { editor().setValue(QStringLiteral("lado"), qMax(entrada + 1, 0)); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this,
            [this](int entrada) { editor().setValue(QStringLiteral("roda"), qMax(entrada + 1, 0)); });

    // Rows: date and type; the vehicle; marking, place and value; the description.
    auto* primeira = new QHBoxLayout;
    primeira->addWidget(rotulado(QStringLiteral("Data:"), DBEdit1));
    primeira->addWidget(rotulado(QStringLiteral("Tipo de histórico:"), ComboBox1), 1);
    auto* terceira = new QHBoxLayout;
    terceira->addWidget(rotulado(QStringLiteral("Marcação veículo:"), DBEdit2));
    terceira->addWidget(rotulado(QStringLiteral("Eixo (Ex: 1, 2, 3...):"), DBEdit3));
    terceira->addWidget(rotulado(QStringLiteral("Lado:"), ComboBox2));
    terceira->addWidget(rotulado(QStringLiteral("Roda:"), ComboBox3));
    terceira->addWidget(rotulado(QStringLiteral("Valor:"), DBEdit4));
    terceira->addStretch();
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(primeira);
    layout->addWidget(rotulado(QStringLiteral("Veículo:"), Edit5, SpeedButton8));
    layout->addLayout(terceira);
    layout->addWidget(rotulado(QStringLiteral("Descrição:"), DBMemo1));
    Edit5->setMinimumWidth(400);
    DBMemo1->setMinimumWidth(560);
    DBMemo1->setFixedHeight(153);
}

// Adding the field's row to the group's layout makes the group the field's parent. mostra relies
// on this, so every field it is given must have gone through here. An extra widget, such as the
// lookup button, sits in the same row and hides with the field.
QWidget* TFrmCadHistoricoPneu::rotulado(const QString& rotulo, QWidget* campo, QWidget* extra) {
    // The label above its field; the two show and hide together.
    auto* grupo = new QWidget(body());
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(campo, 1);
    if (extra != nullptr)
        linha->addWidget(extra);
    auto* layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(rotulo, grupo));
    layout->addLayout(linha);
    return grupo;
}

// Hides the whole group, with its label and any button, but enables or disables only the control
// itself.
void TFrmCadHistoricoPneu::mostra(QWidget* campo, bool visivel, bool habilitado) {
    campo->parentWidget()->setVisible(visivel);
    campo->setEnabled(habilitado);
}

bool TFrmCadHistoricoPneu::ativo(QWidget* campo) const {
    // isVisibleTo(this) checks visibility relative to the window, so the result is the same
    // whether or not the window is on screen yet.
    return campo->isVisibleTo(this) && campo->isEnabled();
}

void TFrmCadHistoricoPneu::Montar() {
    const int tipo = editor().value(QStringLiteral("idtipo")).toInt();
    // Without a type yet the fields stay as they were.
    if (tipo != baixa && (tipo < 1 || tipo > 4))
        return;
    // Type 1 (installation) shows vehicle, marking and place, all editable. Types 2 and 3 show
    // them with vehicle and place locked to what posicaoDoPneu read, leaving the marking to type.
    // Type 4 and the write-off hide them.
    const bool noVeiculo = tipo <= 3;
    // A removal or a repair happens where the tyre is: only its marking is typed.
    const bool escolhePosicao = tipo == 1;
    mostra(Edit5, noVeiculo, escolhePosicao);
    SpeedButton8->setEnabled(escolhePosicao);
    mostra(DBEdit2, noVeiculo, noVeiculo);
    for (QWidget* posicao :
         {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3)})
        mostra(posicao, noVeiculo, escolhePosicao);
    // Only the write-off hides the value; its description box grows to 201 to take up the space.
    mostra(DBEdit4, tipo != baixa, tipo != baixa);
    DBMemo1->setFixedHeight(tipo == baixa ? 201 : 153);
}

void TFrmCadHistoricoPneu::prepare() {
    // The blocker keeps tipoEscolhido from running on this load. It would rewrite idtipo and, for
    // a new row, read the tyre's place again.
    const bool novo = editor().isInsert();
    {
        const QSignalBlocker bloqueio(ComboBox1);
        ComboBox1->setCurrentIndex(novo ? -1
                                        : entradaDoTipo(editor().value(QStringLiteral("idtipo")).toInt()));
    }
    // The type of a saved event cannot change.
    ComboBox1->setEnabled(novo);
    mostraEntrada(ComboBox2, editor().value(QStringLiteral("lado")));
    mostraEntrada(ComboBox3, editor().value(QStringLiteral("roda")));
    Montar();
    DBEdit1->setFocus();
}

// A cleared box stores nothing.
void TFrmCadHistoricoPneu::tipoEscolhido(int entrada) {
    if (entrada < 0)
        return;
    // idtipo is written before Montar, because Montar reads the type from the editor.
    editor().setValue(QStringLiteral("idtipo"), tipoDaEntrada(entrada));
    const int tipo = tipoDaEntrada(entrada);
    // Only a new event looks up the place: a saved event's type box is disabled.
    if (editor().isInsert() && (tipo == 2 || tipo == 3))
        posicaoDoPneu();
    Montar();
}

void TFrmCadHistoricoPneu::posicaoDoPneu() {
    // Needs idpneu already set in the editor. The left join keeps a tyre that is on no vehicle:
    // its vehicle and marking come back null, and the fields are left empty. If no tyre row is
    // found, vehicle, marking, axle, side and wheel are all cleared.
    Database& db = Database::principal();
    const QVariant pneu = editor().value(QStringLiteral("idpneu"));
    QSqlQuery lugar = db.exec(
        QStringLiteral(
            "select p.idveiculo, v.marcacao, p.eixo, p.lado, p.roda from pneus p left join veiculos v "
            "on v.id = p.idveiculo where p.id = ?"),
        {pneu});
    const bool achou = lugar.next();
    editor().setValue(QStringLiteral("idveiculo"), achou ? lugar.value(0) : QVariant());
    // Refreshes the vehicle field from the idveiculo just written.
    veiculo_->display();
    DBEdit2->setText(achou && !lugar.value(1).isNull() ? lugar.value(1).toString() : QString());
    DBEdit3->setText(achou && !lugar.value(2).isNull() ? lugar.value(2).toString() : QString());
    editor().setValue(QStringLiteral("lado"), achou ? lugar.value(3).toInt() : 0);
    editor().setValue(QStringLiteral("roda"), achou ? lugar.value(4).toInt() : 0);
    mostraEntrada(ComboBox2, editor().value(QStringLiteral("lado")));
    mostraEntrada(ComboBox3, editor().value(QStringLiteral("roda")));
}

void TFrmCadHistoricoPneu::veiculoEscolhido() {
    // A new event starts from the vehicle's present marking.
    if (!editor().isInsert() || !DBEdit2->isVisibleTo(this))
        return;
    // A vehicle with a null marking leaves the field empty.
    const QVariant marcacao =
        Database::principal().scalar(QStringLiteral("select marcacao from veiculos where id = ?"),
                                     {editor().value(QStringLiteral("idveiculo"))});
    DBEdit2->setText(marcacao.isNull() ? QString() : marcacao.toString());
}

QString TFrmCadHistoricoPneu::pneuNaPosicao() {
    const RecordEditor& evento = editor();
    // Looks for a tyre already on the chosen vehicle, axle, side and wheel, and returns its code,
    // or an empty string when none is found. A null side or wheel is compared as 0.
    QString sql = QStringLiteral(
        "select first 1 codigo from pneus where idveiculo = ? and eixo = ? and lado = ? and roda = ?");
    QVariantList valores{evento.value(QStringLiteral("idveiculo")), evento.value(QStringLiteral("eixo")),
                         evento.value(QStringLiteral("lado")).toInt(),
                         evento.value(QStringLiteral("roda")).toInt()};
    // A change of an installation may keep the tyre where it is.
    if (evento.isEdit()) {
        sql += QStringLiteral(" and id <> ?");
        valores << evento.value(QStringLiteral("idpneu"));
    }
    return Database::principal().scalar(sql, valores).toString();
}

// The checks run in this order, and the first one to fail focuses its field. A field that is
// hidden or disabled for the type is not checked. Marking may be 0 but not negative; axle and
// value must be above zero.
bool TFrmCadHistoricoPneu::validate() {
    const RecordEditor& evento = editor();
    if (evento.value(QStringLiteral("data")).isNull())
        return fail(QStringLiteral("Informe a data do histórico!"), DBEdit1);
    const int tipo = evento.value(QStringLiteral("idtipo")).toInt();
    if (tipo <= 0)
        return fail(QStringLiteral("Informe o tipo do histórico!"), ComboBox1);
    if (ativo(Edit5) && evento.value(QStringLiteral("idveiculo")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o veículo relacionado ao histórico!"), Edit5);
    const QVariant marcacao = evento.value(QStringLiteral("marcacao"));
    if (ativo(DBEdit2) && (marcacao.isNull() || marcacao.toLongLong() < 0))
        return fail(QStringLiteral("Informe a marcação do veículo no momento em que ocorreu o histórico!"),
                    DBEdit2);
    if (ativo(DBEdit3) && evento.value(QStringLiteral("eixo")).toInt() <= 0)
        return fail(QStringLiteral("Informe o eixo onde se encontra o pneu relacionado ao histórico!"),
                    DBEdit3);
    const std::optional<Decimal> valor = Decimal::fromVariant(evento.value(QStringLiteral("valor")));
    if (ativo(DBEdit4) && (!valor || *valor <= Decimal()))
        return fail(QStringLiteral("Informe o valor do histórico!"), DBEdit4);
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return fail(QStringLiteral("Informe a descrição do histórico!"), DBMemo1);
    if (tipo == 1) {
        // Only an installation claims a place, so only it checks that the place is free.
        const QString outro = pneuNaPosicao();
        if (!outro.isEmpty())
            return fail(QStringLiteral("ATENÇÃO: já existe um outro pneu (") + outro +
                            QStringLiteral(") ocupando a posição informada para histórico atual!"),
                        DBEdit3);
    }
    // The status rule applies only when the event is created. A repair (3) fits any status; an
    // installation needs status 1 and a removal status 2; a retread or a write-off needs status 1.
    // Example: a removal of a tyre with status 1 fails and shows its dstatus. A tyre missing from
    // cpneus is let through.
    if (evento.isInsert()) {
        QSqlQuery pneu =
            Database::principal().exec(QStringLiteral("select status, dstatus from cpneus where id = ?"),
                                       {evento.value(QStringLiteral("idpneu"))});
        if (pneu.next()) {
            const int status = pneu.value(0).toInt();
            const bool serve = tipo == 3 || ((tipo == 1 || tipo == 2) && status == tipo) ||
                               ((tipo == 4 || tipo == baixa) && status == 1);
            if (!serve)
                return fail(QStringLiteral("ATENÇÃO: o status do pneu selecionado esta definido como \"") +
                                pneu.value(1).toString() +
                                QStringLiteral("\"! O pneu não pode ser utilizado para este histórico!"),
                            ComboBox1);
        }
    }
    return true;
}

void TFrmCadHistoricoPneu::Button1Click() {
    try {
        EditWindow::Button1Click();
    } catch (AppError& erro) {
        // Another terminal wrote an event of the tyre since the checks ran, and the database refused
        // this one: the checks, run again, say why. An event that does not suit the tyre on its date
        // (the checks read the present status) is told in the database's words; any other error goes
        // on.
        if (!validate())
            return;
        // When the checks pass again, only the database's ordering error is turned into a message;
        // throw rethrows the same error object.
        if (!ExcecaoBanco::levantada(erro, QStringLiteral("E_HISTORICO_PNEU_ORDEM")))
            throw;
        // The ordering error is shown with the focus on the date field.
        fail(Funcoes::ExtraiMensagem(erro.message()), DBEdit1);
    }
}

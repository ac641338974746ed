/*
 * Edits one history type: a description, two combos whose indexes are stored as idtipo and
 * idtipodata, sixteen flag check boxes and an account-chart lookup. Each box writes "True" or
 * "False" into its column when toggled. prepare loads boxes and combos from the row with signals
 * blocked, so loading writes nothing back. Choosing a financial movement ticks the value and
 * payable boxes, which podeEscolherConta requires before an account can be picked. validate checks
 * that the description is unique, that the flags agree with each other and that the account's type
 * matches the movement.
 */
#include "fleet/FrmCadTipoHistorico.h"

#include "core/base/Booleano.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

TFrmCadTipoHistorico::TFrmCadTipoHistorico(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadTipoHistorico"), QStringLiteral("Tipos de histórico"),
                 QStringLiteral("tipo_historico_veiculo"), parent) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    DBComboBox1 = new QComboBox(body());
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    // The item index becomes idtipo, so the order of these items is the stored meaning: validate
    // compares it with the idtipo of the chosen plano_contas row.
    DBComboBox1->addItems({QStringLiteral("Não gerar"), QStringLiteral("Gerar crédito/receita"),
                           QStringLiteral("Gerar débito/despesa")});
    DBComboBox2 = new QComboBox(body());
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    // The item index becomes idtipodata: 0 for date only, 1 for date and time.
    DBComboBox2->addItems({QStringLiteral("Somente data"), QStringLiteral("Data e hora")});
    // The filter lets eventFilter swallow typed characters on both combos.
    for (QComboBox* combo : {DBComboBox1, DBComboBox2})
        combo->installEventFilter(this);
    connect(DBComboBox1, &QComboBox::currentIndexChanged, this, &TFrmCadTipoHistorico::movimentoAlterado);
    connect(DBComboBox2, &QComboBox::currentIndexChanged, this, &TFrmCadTipoHistorico::formatoAlterado);

    Edit1 = lineEdit(QStringLiteral("Edit1"));
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar plano de contas"));
    LookupEdit::Definition conta;
    conta.column = QStringLiteral("idplanocontas");
    conta.pickList =
        QStringLiteral("select id, codigo as \"Código\", descricao as \"Descrição\" from plano_contas "
                       "where idinstituicao = ? and idtipo = ? order by codigo");
    // Read each time the list opens: only accounts of the current institution whose idtipo equals
    // the movement now chosen are offered.
    conta.pickValues = [this] {
        return QVariantList{DM1::IDInstituicao, editor().value(QStringLiteral("idtipo"))};
    };
    conta.searchColumn = QStringLiteral("código");
    conta.emptyMessage = QStringLiteral("Não foi encontrado um plano de contas definido!");
    conta.widths = {0, 120, 480};
    conta.read = QStringLiteral("select id, codigo from plano_contas where id = ?");
    conta.backspace = true;
    conta.digits = true;
    // Picking is refused, with its reason shown, until podeEscolherConta's conditions hold.
    conta.mayPick = [this] { return podeEscolherConta(); };
    planoContas_ = &addLookup(Edit1, SpeedButton1, conta);
    setAuditTable(QStringLiteral("Tipo_Historico_Veiculo"));
    setUniqueKeys({QStringLiteral("UQ_TIPO_HISTORICO_DESCRICAO")});

    auto* linhaConta = new QHBoxLayout;
    linhaConta->addWidget(Edit1, 1);
    linhaConta->addWidget(SpeedButton1);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Descrição:"), DBEdit1);
    campos->addRow(QStringLiteral("Gerar movimentação financeira:"), DBComboBox1);
    // geraconta is added first, so its box is named DBCheckBox1 and alteramedia's DBCheckBox2; the
    // grid's fourteen flags follow as DBCheckBox3 to DBCheckBox16.
    campos->addRow(QString(),
                   addFlag(QStringLiteral("geraconta"), QStringLiteral("Gerar conta a pagar/receber")));
    campos->addRow(QStringLiteral("Plano de contas:"), linhaConta);
    campos->addRow(QStringLiteral("Formato de datas:"), DBComboBox2);
    campos->addRow(QString(),
                   addFlag(QStringLiteral("alteramedia"), QStringLiteral("Alterar média de consumo")));
    auto* exigencias = new QGridLayout;
    const QList<std::pair<QString, QString>> flags = {
        {QStringLiteral("veiculo"), QStringLiteral("Exigir veículo")},
        {QStringLiteral("funcionario"), QStringLiteral("Exigir funcionário/condutor")},
        {QStringLiteral("fornecedor"), QStringLiteral("Exigir fornecedor")},
        {QStringLiteral("cliente"), QStringLiteral("Exigir cliente")},
        {QStringLiteral("rota"), QStringLiteral("Exigir rota")},
        {QStringLiteral("passageiros"), QStringLiteral("Exigir passageiros")},
        {QStringLiteral("marcacaoinicial"), QStringLiteral("Exigir marcação inicial (Km/Horas)")},
        {QStringLiteral("marcacao"), QStringLiteral("Exigir marcação final (Km/Horas)")},
        {QStringLiteral("quantidade"), QStringLiteral("Exigir quantidade")},
        {QStringLiteral("valor"), QStringLiteral("Exigir valor")},
        {QStringLiteral("itens"), QStringLiteral("Exigir itens")},
        {QStringLiteral("tipocombustivel"), QStringLiteral("Exigir tipo de combustível")},
        {QStringLiteral("data"), QStringLiteral("Exigir data / data inicial")},
        {QStringLiteral("data2"), QStringLiteral("Exigir data secundária / data final")}};
    // Two flags per row: flag i goes to row i / 2, column i % 2, so "valor" (i = 9) lands in row
    // 4, column 1.
    for (int i = 0; i < flags.size(); ++i)
        exigencias->addWidget(addFlag(flags.at(i).first, flags.at(i).second), i / 2, i % 2);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(campos);
    layout->addLayout(exigencias);
    DBEdit1->setMinimumWidth(380);
}

QCheckBox* TFrmCadTipoHistorico::addFlag(const QString& coluna, const QString& caption) {
    auto* caixa = new QCheckBox(caption, body());
    caixa->setObjectName(QStringLiteral("DBCheckBox") + QString::number(caixas_.size() + 1));
    caixas_.insert(coluna, caixa);
    // Each click writes its flag at once: a flag unticked is "False", which is not the null of a flag
    // never set.
    connect(caixa, &QCheckBox::toggled, this, [this, coluna](bool marcada) {
        editor().setValue(coluna, marcada ? QStringLiteral("True") : QStringLiteral("False"));
    });
    return caixa;
}

void TFrmCadTipoHistorico::prepare() {
    RecordEditor& tipo = editor();
    // A box is ticked only for a value Booleano::verdadeiro accepts. Blocking its signal keeps
    // loading from writing "False" into a column that is null.
    for (auto it = caixas_.cbegin(); it != caixas_.cend(); ++it) {
        const QSignalBlocker bloqueio(it.value());
        it.value()->setChecked(Booleano::verdadeiro(tipo.value(it.key())));
    }
    // A combo shows its first item for a column that is null or holds no item of it.
    for (auto [combo, coluna] : {std::pair{DBComboBox1, QStringLiteral("idtipo")},
                                 std::pair{DBComboBox2, QStringLiteral("idtipodata")}}) {
        const QSignalBlocker bloqueio(combo);
        // For example, idtipo 2 shows "Gerar débito/despesa" and a stored 7 shows "Não gerar". The
        // index shown is not written back, so a null column stays null.
        const int index = tipo.value(coluna).isNull() ? 0 : tipo.value(coluna).toInt();
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
    }
    DBEdit1->setFocus();
}

void TFrmCadTipoHistorico::movimentoAlterado(int index) {
    // -1 arrives when the combo loses its selection; resetting to the first item runs this slot
    // again with 0.
    if (index < 0)
        return DBComboBox1->setCurrentIndex(0);
    editor().setValue(QStringLiteral("idtipo"), index);
    // A movement needs its value and makes a payable or receivable.
    if (index > 0) {
        // Ticking emits toggled, so each box also writes "True" into its column. Going back to
        // "Não gerar" unticks nothing.
        caixa(QStringLiteral("valor"))->setChecked(true);
        caixa(QStringLiteral("geraconta"))->setChecked(true);
    }
}

void TFrmCadTipoHistorico::formatoAlterado(int index) {
    if (index < 0)
        return DBComboBox2->setCurrentIndex(0);
    editor().setValue(QStringLiteral("idtipodata"), index);
}

bool TFrmCadTipoHistorico::eventFilter(QObject* watched, QEvent* event) {
    // The combos are chosen from their lists only: a typed letter picks nothing.
    if ((watched == DBComboBox1 || watched == DBComboBox2) && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
        return true;
    return EditWindow::eventFilter(watched, event);
}

bool TFrmCadTipoHistorico::marcado(const QString& coluna) const {
    // A null flag counts as not ticked.
    return Booleano::verdadeiro(editor().value(coluna));
}

bool TFrmCadTipoHistorico::podeEscolherConta() {
    // The conditions run in order; the first one not met shows its reason and puts focus on the
    // widget the user must change.
    if (editor().value(QStringLiteral("idtipo")).toInt() <= 0)
        return fail(QStringLiteral("Para definir um plano de contas é necessário a geração de movimentação "
                                   "financeira!"),
                    DBComboBox1);
    // A null valor fails here, although validate accepts it.
    if (!marcado(QStringLiteral("valor")))
        return fail(QStringLiteral("Para definir um plano de contas é necessário que o valor seja exigido!"),
                    caixa(QStringLiteral("valor")));
    if (!marcado(QStringLiteral("geraconta")))
        return fail(QStringLiteral("Para definir um plano de contas é necessário a geração de uma conta a "
                                   "pagar/receber!"),
                    caixa(QStringLiteral("geraconta")));
    return true;
}

bool TFrmCadTipoHistorico::validate() {
    const RecordEditor& tipo = editor();
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição do tipo de histórico!"), DBEdit1);
    // Deleted types of the institution count.
    if (findOther(
            QStringLiteral("select id from tipo_historico_veiculo where idinstituicao = ? and descricao = ?"),
            {tipo.value(QStringLiteral("idinstituicao")), descricao})
            .isValid())
        return fail(QStringLiteral("Já existe um tipo de histórico cadastrado com esta descrição!"), DBEdit1);
    // Changing the consumption average needs both marcacao and quantidade ticked.
    if (marcado(QStringLiteral("alteramedia")) && !marcado(QStringLiteral("marcacao")))
        return fail(
            QStringLiteral("Para alterar a médida de consumo de combustível a marcação é necessária!"),
            caixa(QStringLiteral("marcacaoinicial")));
    if (marcado(QStringLiteral("alteramedia")) && !marcado(QStringLiteral("quantidade")))
        return fail(
            QStringLiteral("Para alterar a médida de consumo de combustível a quantidade é necessária!"),
            caixa(QStringLiteral("quantidade")));
    // Only a value set to "False" stops a movement or a payable; one never set does not.
    const bool semValor = Booleano::falso(tipo.value(QStringLiteral("valor")));
    const int movimento = tipo.value(QStringLiteral("idtipo")).toInt();
    // For example, idtipo 1 with valor null passes, while idtipo 1 with valor "False" fails.
    if (movimento > 0 && semValor)
        return fail(QStringLiteral("Para geração de movimento financeiro é necessário exigir o valor!"),
                    caixa(QStringLiteral("valor")));
    if (marcado(QStringLiteral("geraconta")) && semValor)
        return fail(QStringLiteral("Para geração de conta a pagar/receber é necessário exigir o valor!"),
                    caixa(QStringLiteral("valor")));
    const qint64 conta = tipo.value(QStringLiteral("idplanocontas")).toLongLong();
    // Checked only when both an account and a movement are set; for example, movement 2 with an
    // account whose idtipo is 1 fails.
    if (conta > 0 && movimento > 0 &&
        Database::principal()
                .scalar(QStringLiteral("select idtipo from plano_contas where id = ?"), {conta})
                .toInt() != movimento)
        return fail(
            QStringLiteral("O tipo (crédito/débito) utilizado para o plano de contas definido deve ser do "
                           "mesmo tipo da movimentação financeira gerada pelo histórico!"),
            Edit1);
    return true;
}

QString TFrmCadTipoHistorico::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

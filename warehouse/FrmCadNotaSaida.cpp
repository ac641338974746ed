/*
 * Edits an outgoing note: its kind (adjustment, outgoing, transfer, or fleet, the last only
 * shown), number, date, source stockroom, destination (an employee for an outgoing note, another
 * stockroom for a transfer) and remarks. prepare fills the read-only name fields from the
 * cnotas_saida view and blocks a fleet note or one whose status is not 1; aplicaRegras then
 * enables the fields by kind and by whether the note is new, and runs again after each save. A
 * destination is picked or quick-added, and defineDestino copies its id, department and names.
 * validate checks the header and the number's uniqueness per stockroom, and the import brings a
 * requisition's lines in through ImportaRequisicao.
 */
#include "warehouse/FrmCadNotaSaida.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "warehouse/ImportaRequisicao.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// The idtipo codes. The box's three entries follow the first three codes in order, so a box index
// equals the code; Frota has no entry.
enum Tipo { Ajuste = 0, Saida = 1, Transferencia = 2, Frota = 3 };

const QString AjusteTexto = QStringLiteral("Ajuste de estoque");

// The number is passed as a function because the lines are described during construction; the
// audit lambda calls it when a line is deleted and so gets the number current at that time.
DocumentoWindow::Lines linhas(const std::function<QString()>& numero) {
    DocumentoWindow::Lines lines;
    lines.title = QStringLiteral(" Itens da nota: ");
    lines.select = QStringLiteral("select id, iditem, descricao, unidade, quantidade, valormedio from "
                                  "citens_nota_saida where idnotasaida = ?");
    lines.columns = {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                     {QStringLiteral("Unidade"), QStringLiteral("unidade"), 70},
                     {QStringLiteral("Quantidade"), QStringLiteral("quantidade"), 90},
                     {QStringLiteral("Valor Médio"), QStringLiteral("valormedio"), 90}};
    lines.moneyFields = {QStringLiteral("valormedio")};
    lines.window = QStringLiteral("FrmCadItemNotaSaida");
    lines.question = [](const QString& descricao) {
        return QStringLiteral("Confirma a exclusão da saida do item \"") + descricao + QStringLiteral("\"?");
    };
    lines.auditText = [numero](const QString& descricao) {
        return QStringLiteral("Excluiu saida de item \"") + descricao + QStringLiteral("\" - Nota: ") +
               numero();
    };
    lines.deleteFailure = QStringLiteral("Erro ao excluir o item da nota de saída!");
    // Only the import asks for an access level among the lines' commands.
    lines.lineAccess = false;
    lines.storeAfterDelete = true;
    // The database keeps the note's total.
    lines.totalSelect = QStringLiteral("select valor from notas_saida where id = ?");
    return lines;
}

} // namespace

TFrmCadNotaSaida::TFrmCadNotaSaida(QWidget* parent)
    : DocumentoWindow(QStringLiteral("FrmCadNotaSaida"), QStringLiteral("Cadastro de notas de saída"),
                      QStringLiteral("notas_saida"), linhas([this] { return numberText(); }), parent) {
    setAuditTable(QStringLiteral("Notas_saida"));
    setUniqueKeys({QStringLiteral("UQ_NOTAS_SAIDA_NUMERO")});
    ComboBox1 = new QComboBox(header());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({AjusteTexto, QStringLiteral("Nota de saída"),
                         QStringLiteral("Transferência de estoque entre almoxarifados")});
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), header());
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), header());
    Edit1 = lineEdit(QStringLiteral("Edit1"), header());
    Edit2 = lineEdit(QStringLiteral("Edit2"), header());
    Edit3 = lineEdit(QStringLiteral("Edit3"), header());
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), header());
    for (QLineEdit* leitura : {Edit1, Edit2, Edit3})
        leitura->setReadOnly(true);
    Edit3->setFocusPolicy(Qt::NoFocus);
    SpeedButton1 =
        lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar almoxarifado"), header());
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"),
                                QStringLiteral("Localizar consumidor / almoxarifado de destino"), header());
    SpeedButton3 = lookupButton(
        QStringLiteral("SpeedButton3"),
        QStringLiteral("Cadastrar funcionário / consumidor / almoxarifado de destino"), header());
    SpeedButton3->setText(QStringLiteral("+"));
    Button6 = addLineButton(QStringLiteral("Button6"), QStringLiteral("Importar [F4]"), Qt::Key_F4,
                            [this] { Button6Click(); });
    Button6->setToolTip(QStringLiteral("Importar itens de requisição"));

    fields().bind(DBEdit1, QStringLiteral("numero"), FieldBinder::Format::Integer);
    FieldBinder::digitsOnly(DBEdit1);
    fields().bind(DBEdit2, QStringLiteral("data"), FieldBinder::Format::Date);
    fields().bind(DBEdit3, QStringLiteral("obs"));

    almoxarifado_ = &addLookup(Edit1, SpeedButton1, almoxarifadoDaInstituicao());

    Edit2->installEventFilter(this);
    ComboBox1->installEventFilter(this);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { localizaDestino(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { cadastraDestino(); });
    connect(ComboBox1, &QComboBox::activated, this, [this](int tipo) { ComboBox1Change(tipo); });

    addHeaderRow(QStringLiteral("Tipo:"), ComboBox1);
    addHeaderRow(QStringLiteral("Número \\ código:"), DBEdit1);
    addHeaderRow(QStringLiteral("Data:"), DBEdit2);
    addHeaderRow(QStringLiteral("Almoxarifado de orígem:"), Edit1, SpeedButton1);
    addHeaderRow(QStringLiteral("Consumidor / almoxarifado de destino:"), Edit2, SpeedButton2, SpeedButton3);
    addHeaderRow(QStringLiteral("Departamento:"), Edit3);
    addHeaderRow(QStringLiteral("Observações:"), DBEdit3);
}

// A null idtipo reads as -1, meaning no kind chosen: validate refuses it, and setCurrentIndex(-1)
// leaves the box empty.
int TFrmCadNotaSaida::tipo() const {
    const QVariant valor = editor().value(QStringLiteral("idtipo"));
    return valor.isNull() ? -1 : valor.toInt();
}

void TFrmCadNotaSaida::prepare() {
    DocumentoWindow::prepare();
    if (editor().isInsert()) {
        // For a new note the box index is the kind code itself, and the name fields start blank.
        ComboBox1->setCurrentIndex(tipo());
        for (QLineEdit* edit : {Edit1, Edit2, Edit3})
            edit->clear();
    } else {
        // One view row gives the names to show: the kind's name, which becomes the placeholder
        // when the box has no entry, then the source stockroom, the destination, the department,
        // and the status with its name.
        QSqlQuery nota = Database::principal().exec(
            QStringLiteral(
                "select tipo, almoxarifado, destino, departamento, status, cstatus from cnotas_saida "
                "where id = ?"),
            {editor().id()});
        nota.next();
        // A fleet note's kind is not among the box's entries.
        ComboBox1->setCurrentIndex(tipo() <= Transferencia ? tipo() : -1);
        ComboBox1->setPlaceholderText(nota.value(0).toString());
        Edit1->setText(nota.value(1).toString());
        Edit2->setText(nota.value(2).toString());
        Edit3->setText(nota.value(3).toString());
        if (tipo() == Frota)
            bloqueia(QStringLiteral(
                "ATENÇÃO: esta nota de saída esta relacionada a um histórico de veículos e não "
                "pode ser modificada! Caso seja necessário fazer modificações, elas devem "
                "acontecer no histórico de veículo."));
        // Any status other than 1 blocks the note, and its name from cstatus is shown in the
        // message.
        if (nota.value(4).toInt() != 1)
            bloqueia(QStringLiteral("ATENÇÃO: o status desta nota de saída esta definido como \"") +
                     nota.value(5).toString() +
                     QStringLiteral("\"! Esta nota de saída não pode mais ser alterada!"));
    }
    aplicaRegras();
    DBEdit1->setFocus();
}

void TFrmCadNotaSaida::afterSave() {
    aplicaRegras();
}

// The source stockroom can change only while the note is new. The destination fields are enabled
// for an outgoing note at any time and for a transfer only while it is new. The box is enabled
// only on a new adjustment or outgoing note.
void TFrmCadNotaSaida::aplicaRegras() {
    const bool nova = editor().isInsert();
    const int atual = tipo();
    Edit1->setEnabled(nova);
    SpeedButton1->setEnabled(nova);
    const bool destino = atual == Saida || (atual == Transferencia && nova);
    for (QWidget* campo : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(SpeedButton2),
                           static_cast<QWidget*>(SpeedButton3)})
        campo->setEnabled(destino);
    // The kind is chosen while the note is new: the stock its lines moved belongs to it.
    ComboBox1->setEnabled(nova && (atual == Ajuste || atual == Saida));
    // An adjustment has no destination: both ids are set to 0 and Edit2 shows the adjustment
    // label. Because this runs in prepare and after each save, the zeros are written on each pass.
    if (atual == Ajuste) {
        editor().setValue(QStringLiteral("iddestino"), 0);
        editor().setValue(QStringLiteral("iddepartamento"), 0);
        Edit2->setText(AjusteTexto);
        Edit3->clear();
    }
}

// An index of -1 or the current kind changes nothing. Since box index equals kind code, the index
// is stored as the kind directly. The destination and department go to null and aplicaRegras
// follows, which sets them to 0 when the new kind is an adjustment.
void TFrmCadNotaSaida::ComboBox1Change(int novo) {
    if (novo < 0 || novo == tipo())
        return;
    editor().setValue(QStringLiteral("idtipo"), novo);
    // A destination of another kind is no destination: an employee is not a stockroom.
    editor().setValue(QStringLiteral("iddestino"), QVariant());
    editor().setValue(QStringLiteral("iddepartamento"), QVariant());
    Edit2->clear();
    Edit3->clear();
    aplicaRegras();
}

// In the box, a key whose text is not blank after trimming is swallowed, so arrows and Enter still
// work. In Edit2, a letter, digit or Backspace without Ctrl or Alt opens the destination's pick
// list and is consumed; the typed character is not passed to the list.
bool TFrmCadNotaSaida::eventFilter(QObject* watched, QEvent* event) {
    // The kind is chosen from the list only: a typed letter does not pick another one.
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
        return true;
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 &&
            ((text.size() == 1 && text.at(0).isLetterOrNumber()) || key->key() == Qt::Key_Backspace)) {
            localizaDestino();
            return true;
        }
    }
    return DocumentoWindow::eventFilter(watched, event);
}

// Only outgoing notes and transfers have a destination to pick. An outgoing note lists the
// institution's active employees; a transfer lists its active stockrooms other than the source,
// which is why the source must be chosen first. Focus returns to Edit2 whether or not a
// destination was chosen.
void TFrmCadNotaSaida::localizaDestino() {
    const int atual = tipo();
    if (atual != Saida && atual != Transferencia)
        return;
    const qint64 origem = editor().value(QStringLiteral("idalmoxarifado")).toLongLong();
    if (atual == Transferencia && origem <= 0) {
        fail(QStringLiteral(
                 "Selecione o almoxarifado de saída antes de selecionar o almoxarifado que irá receber "
                 "os itens!"),
             Edit1);
        return;
    }
    const std::optional<qint64> id =
        atual == Saida
            ? TFrmLoc::escolhe({QStringLiteral("select id, nome as \"Funcionário\", departamento as "
                                               "\"Departamento\" from cfuncionarios where status=1 and "
                                               "idinstituicao = ? order by nome"),
                                {DM1::IDInstituicao},
                                {},
                                QStringLiteral("Não existem funcionários cadastrados!"),
                                {0, 250, 250}})
            : TFrmLoc::escolhe(
                  {QStringLiteral("select id, descricao as \"Almoxarifado\", departamento as "
                                  "\"Departamento\" from calmoxarifados where id <> ? and status=1 "
                                  "and idinstituicao = ? order by descricao"),
                   {origem, DM1::IDInstituicao},
                   {},
                   QStringLiteral("Não existem almoxarifados cadastrados diferentes do almoxarifado "
                                  "de saída!"),
                   {}});
    if (id)
        defineDestino(*id);
    Edit2->setFocus();
}

// Opens the quick-add of the employee list for an outgoing note or the stockroom list for a
// transfer; when that window is not a QuickAddSource or nothing is added, the destination is
// unchanged.
void TFrmCadNotaSaida::cadastraDestino() {
    const int atual = tipo();
    if (atual != Saida && atual != Transferencia)
        return;
    const QString lista =
        atual == Saida ? QStringLiteral("FrmFuncionarios") : QStringLiteral("FrmAlmoxarifados");
    auto* origem = dynamic_cast<QuickAddSource*>(&WindowRegistry::instance().janela(lista));
    const std::optional<qint64> id = origem != nullptr ? origem->quickAdd() : std::nullopt;
    if (id)
        defineDestino(*id);
}

// Reads the destination by its kind, as id, name, department id and department name; when no row
// is found, nothing changes. The ids go into the note and the names into the read-only fields.
void TFrmCadNotaSaida::defineDestino(qint64 id) {
    QSqlQuery destino = Database::principal().exec(
        tipo() == Saida
            ? QStringLiteral("select id, nome, iddepartamento, departamento from cfuncionarios where id = ?")
            : QStringLiteral("select id, descricao, iddepartamento, departamento from calmoxarifados "
                             "where id = ?"),
        {id});
    if (!destino.next())
        return;
    editor().setValue(QStringLiteral("iddestino"), destino.value(0));
    editor().setValue(QStringLiteral("iddepartamento"), destino.value(2));
    Edit2->setText(destino.value(1).toString());
    Edit3->setText(destino.value(3).toString());
}

// An employee need only belong to the institution, while a stockroom must also be active. For
// example, a stored transfer still pointing at stockroom 4, unchanged since it was loaded, passes
// even if stockroom 4 has since become inactive.
bool TFrmCadNotaSaida::destinoValido() const {
    const QVariant destino = editor().value(QStringLiteral("iddestino"));
    // A stored note keeps the destination it was saved with, even when that row has gone since.
    if (!editor().isInsert() && destino == editor().originalValue(QStringLiteral("iddestino")))
        return true;
    return Database::principal()
        .scalar(tipo() == Saida
                    ? QStringLiteral("select id from funcionarios where id = ? and idinstituicao = ?")
                    : QStringLiteral("select id from almoxarifados where id = ? and status = 1 and "
                                     "idinstituicao = ?"),
                {destino, DM1::IDInstituicao})
        .isValid();
}

// The checks run in order and the first failure is shown on its field: a closed note (status 9),
// no kind, a null or negative number (zero passes), no date, no source stockroom, then the
// destination by kind, then a fleet note, refused on any save. Last, the number must be unique
// within the source stockroom: a stored note leaves itself out, so saving note 10 of stockroom 2
// again is not a duplicate of itself.
bool TFrmCadNotaSaida::validate() {
    if (editor().value(QStringLiteral("status")).toInt() == 9)
        return fail(QStringLiteral("Esta nota já foi encerrada e não pode ser alterada!"), ComboBox1);
    const int atual = tipo();
    if (atual < 0)
        return fail(QStringLiteral("Informe o tipo de nota de saída!"), ComboBox1);
    const QVariant numero = editor().value(QStringLiteral("numero"));
    if (numero.isNull() || numero.toLongLong() < 0)
        return fail(QStringLiteral("Informe o número da nota de saída!"), DBEdit1);
    if (!editor().value(QStringLiteral("data")).toDate().isValid())
        return fail(QStringLiteral("Informe a data da nota de saída!"), DBEdit2);
    const QVariant origem = editor().value(QStringLiteral("idalmoxarifado"));
    if (origem.toLongLong() <= 0)
        return fail(QStringLiteral("Informe o almoxarifado para a nota de saída!"), Edit1);
    const qint64 destino = editor().value(QStringLiteral("iddestino")).toLongLong();
    if (atual == Saida && (destino <= 0 || !destinoValido()))
        return fail(QStringLiteral("Informe o consumidor para a nota de saída!"), Edit2);
    if (atual == Transferencia) {
        if (destino <= 0)
            return fail(QStringLiteral("Informe o almoxarifado para a tranferência!"), Edit2);
        if (destino == origem.toLongLong())
            return fail(
                QStringLiteral("O almoxarifado de destino não pode ser o mesmo almoxarifado de origem dos "
                               "itens!"),
                Edit2);
        if (!destinoValido())
            return fail(QStringLiteral("Informe o almoxarifado para a tranferência!"), Edit2);
    }
    if (atual == Frota)
        return fail(
            QStringLiteral("Esta nota foi gerada pelo sistema de frotas (TAVON) e não pode ser alterada ou "
                           "excluída pelo sistema de almoxarifados (MIREL)!"),
            nullptr);
    QString sql =
        QStringLiteral("select data, destino from cnotas_saida where idalmoxarifado = ? and numero = ?");
    QVariantList valores{origem, numero};
    if (!editor().isInsert()) {
        sql += QStringLiteral(" and id <> ?");
        valores << editor().id();
    }
    QSqlQuery outra = Database::principal().exec(sql, valores);
    // The clash message names the other note's date as dd/MM/yyyy and its destination so the user
    // can find it.
    if (outra.next())
        return fail(QStringLiteral("Já existe uma outra nota de saída com este mesmo número!\r\n\r\nData: ") +
                        outra.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral("\r\nDestino: ") + outra.value(1).toString(),
                    DBEdit1);
    return true;
}

QString TFrmCadNotaSaida::auditText() const {
    return QStringLiteral("Nota de saida \"") + editor().value(QStringLiteral("numero")).toString() +
           QLatin1Char('"');
}

// The note is saved first so it has an id and a source stockroom. Only requisitions with status
// above 0 from the note's own stockroom are listed. The chosen one is imported into the note, and
// the lines are reloaded afterwards.
void TFrmCadNotaSaida::Button6Click() {
    if (!save())
        return;
    const QVariant almoxarifado = editor().value(QStringLiteral("idalmoxarifado"));
    const std::optional<qint64> requisicao = TFrmLoc::escolhe(
        {QStringLiteral(
             "select id, data as \"Data\", numero as \"Número\", requisitante as \"Requisitante\", "
             "almoxarifado as \"Almoxarifado\" from crequisicoes where status > 0 and idalmoxarifado "
             "= ? order by numero desc"),
         {almoxarifado},
         QStringLiteral("Número"),
         QStringLiteral("Não existem requisições a serem importadas relacionadas ao almoxarifado atual!"),
         {0, 80, 100, 250, 250}});
    if (!requisicao)
        return;
    ImportaRequisicao::executa(Database::principal(), editor().id(), almoxarifado.toLongLong(), *requisicao);
    refreshLines();
}

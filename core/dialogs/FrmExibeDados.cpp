/*
 * Shows a ListModel's rows in a sortable grid, plus a row count once the grid has first painted.
 * setDataSet attaches the query and its optional Contador, which builds a ContagemLeitura that
 * counts elsewhere and answers through contou. showEvent arms a 300 ms timer, and the grid's first
 * paint shortens it to 0, so counting starts after the rows appear. A read failure, reported by
 * the query's signal or already recorded, closes the window with the message. done stops any count
 * and detaches the query.
 */
#include "core/dialogs/FrmExibeDados.h"

#include "core/base/AppError.h"
#include "core/data/ContagemLeitura.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const int esperaPintura = 300; // ms
const QString naoContou = QStringLiteral("Não foi possível contar os registros.");

} // namespace

TFrmExibeDados::TFrmExibeDados(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmExibeDados"));
    setWindowTitle(QStringLiteral("Exibição de dados"));
    DataSource1 = new FiltroLista(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = DialogoPadrao::grade(this, *DataSource1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Button1 = new QPushButton(QStringLiteral("Fechar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Enter in the grid does not close the window.
    Button1->setAutoDefault(false);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Label1, 1);
    rodape->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    resize(800, 497);

    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmExibeDados::ordena);
    connect(Button1, &QPushButton::clicked, this, &TFrmExibeDados::reject);
    DBGrid1->viewport()->installEventFilter(this);
    contagem_.setSingleShot(true);
    connect(&contagem_, &QTimer::timeout, this, &TFrmExibeDados::conta);
}

TFrmExibeDados::~TFrmExibeDados() = default;

void TFrmExibeDados::setDataSet(ListModel* consulta, Contador contador) {
    // A count pending or running for the previous query is dropped before the new one is attached.
    contagem_.stop();
    paraContagem();
    // Only one failure connection exists at a time: the one to the previous query goes.
    disconnect(falha_);
    consulta_ = consulta;
    contador_ = std::move(contador);
    DataSource1->setLista(consulta);
    // Queued: the read that fails may be the grid's own, in the middle of its painting.
    if (consulta != nullptr)
        falha_ =
            connect(consulta, &ListModel::readFailed, this, &TFrmExibeDados::falhou, Qt::QueuedConnection);
}

void TFrmExibeDados::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A re-show from the window system, such as one after minimizing, neither recounts nor resizes
    // the columns.
    if (event->spontaneous())
        return;
    Label1->clear();
    DialogoPadrao::ajustaLarguras(DBGrid1);
    DBGrid1->setFocus();
    // A query that failed before the window was shown is reported once the show has finished.
    if (consulta_ && !consulta_->readError().isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { falhou(consulta_ ? consulta_->readError() : QString()); }, Qt::QueuedConnection);
    else {
        aguardaPintura_ = true;
        // The 300 ms wait is a ceiling: the count starts after that even if the grid never paints.
        contagem_.start(esperaPintura);
    }
}

bool TFrmExibeDados::eventFilter(QObject* objeto, QEvent* evento) {
    if (aguardaPintura_ && evento->type() == QEvent::Paint && objeto == DBGrid1->viewport()) {
        aguardaPintura_ = false;
        // Started once this paint is done.
        if (contagem_.isActive())
            contagem_.start(0);
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmExibeDados::conta() {
    aguardaPintura_ = false;
    if (!consulta_ || !isVisible())
        return;
    // Without a Contador, or when it makes no count, contou(-1) lets the window decide for itself.
    contando_ = contador_ ? contador_() : nullptr;
    if (contando_)
        // A late answer of a count already stopped is not for the rows now shown.
        connect(contando_.get(), &ContagemLeitura::contou, this,
                [this, contagem = contando_.get()](qint64 registros) {
                    if (contagem == contando_.get())
                        contou(registros);
                });
    else
        contou(-1);
}

void TFrmExibeDados::contou(qint64 registros) {
    // The count's thread still lets go of its attachment: the window does not wait for it.
    if (contando_) {
        contando_->disconnect(this);
        // Ownership passes to the count object, which ends by itself, so the window keeps no
        // reference to it.
        contando_.release()->terminaSozinha(this);
    }
    if (!consulta_ || !isVisible())
        return;
    // Without a count apart (a query of another connection than the program's) the window counts the rows
    // itself. A count apart that fails is not made up by reading every row here: the window would stop
    // answering until the last one came.
    if (registros < 0 && !contador_)
        registros = contaAqui();
    if (registros < 0) {
        // After a read error the label is left alone, because falhou reports that error.
        if (consulta_ && consulta_->readError().isEmpty())
            Label1->setText(naoContou);
        return;
    }
    Label1->setText(QString::number(registros) + QStringLiteral(" registros retornados..."));
}

// Asks the query for its count first; a count that throws AppError or a query that is not open
// falls back to fetching every row and counting them. The result is -1 when a read fails along the
// way.
qint64 TFrmExibeDados::contaAqui() {
    qint64 registros = -1;
    try {
        if (consulta_->isOpen())
            registros = consulta_->count();
    } catch (const AppError&) {
        registros = -1;
    }
    if (registros >= 0)
        return registros;
    while (consulta_ && consulta_->canFetchMore() && consulta_->readError().isEmpty())
        consulta_->fetchMore();
    return consulta_ && consulta_->readError().isEmpty() ? consulta_->rowCount() : -1;
}

void TFrmExibeDados::paraContagem() {
    if (contando_)
        contando_->disconnect(this);
    contando_.reset();
}

void TFrmExibeDados::falhou(const QString& mensagem) {
    // A failure that arrives after the window has closed is ignored.
    if (!isVisible())
        return;
    contagem_.stop();
    paraContagem();
    // The window closes before the message, so the message does not appear over a grid that cannot
    // read.
    reject();
    UiService::instance().atencao(QStringLiteral("Consulta inválida!\r\n\r\n") + mensagem);
}

void TFrmExibeDados::ordena(int coluna) {
    DataSource1->ordena(coluna);
    // After sorting, the grid scrolls so the current row stays in view.
    DBGrid1->scrollTo(DBGrid1->currentIndex());
}

void TFrmExibeDados::done(int resultado) {
    contagem_.stop();
    paraContagem();
    QDialog::done(resultado);
    // Sorting is reset and the query detached after closing, so the next query starts unsorted and
    // a closed window holds no query.
    DataSource1->ordena(-1);
    setDataSet(nullptr);
}

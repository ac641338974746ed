/*
 * Shows the rows of the caller's SQL on DM's connection in a one-column grid, and can print the
 * fixed "Ocorrências" report. The query opens on each programmatic show and closes in done(). The
 * filter source is detached before the close. Printing closes the dialog first, then builds the
 * report.
 */
#include "fleet/FrmOcorrencias.h"

#include "core/app/DM.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"
#include "reports/builder/FrmRelatorios.h"
#include "reports/builder/FuncRelatorios.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString relatorio = QStringLiteral("Ocorrências");
}

TFrmOcorrencias::TFrmOcorrencias(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      QOcorrencias(new ListModel(this)), DataSource1(new FiltroLista(this)) {
    setObjectName(QStringLiteral("FrmOcorrencias"));
    setWindowTitle(QStringLiteral("Ocorrências"));
    QOcorrencias->setObjectName(QStringLiteral("QOcorrencias"));
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = DialogoPadrao::grade(this, *DataSource1);
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Imprimir"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Fechar"));
    // Keeps Enter from pressing a button just because it has the focus.
    for (QPushButton* botao : {Button1, Button2})
        botao->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);
    resize(700, 400);

    connect(Button1, &QPushButton::clicked, this, &TFrmOcorrencias::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmOcorrencias::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimized, keeps the open query as it is.
    if (event->spontaneous())
        return;
    QOcorrencias->open(DM->ZConnection1, SQL);
    DataSource1->setLista(QOcorrencias);
    // Only column 0 gets a header, because the grid is laid out for the one column the SQL
    // returns.
    QOcorrencias->setHeaderData(0, Qt::Horizontal, QStringLiteral("Descrição"));
    // Each alert is read whole, as the printed report shows it: the one column takes the grid's width and
    // a long alert wraps onto more lines of its row, also when the window is resized.
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->setWordWrap(true);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Starts on the first row. With no rows the index is invalid and no row is current.
    DBGrid1->setCurrentIndex(DataSource1->index(0, 0));
    DBGrid1->setFocus();
}

void TFrmOcorrencias::Button1Click() {
    const qint64 id = TFrmRelatorios::idRelatorioFixo(relatorio);
    // 0 means the report is missing. The dialog stays open after the message.
    if (id == 0) {
        UiService::instance().informacao(
            QStringLiteral("O relatório \"Ocorrências\" não foi encontrado! Verifique no gerador de "
                           "relatórios a existência do mesmo!"));
        return;
    }
    // Closing first runs done(), which releases the query before the report is built.
    reject();
    FuncRelatorios::GeraRelatorio(FuncRelatorios::NomeValido(relatorio), id, true);
}

void TFrmOcorrencias::done(int resultado) {
    QDialog::done(resultado);
    // The source is detached before the list closes, so the grid stops reading it first.
    DataSource1->setLista(nullptr);
    QOcorrencias->close();
}

#include "core/dialogs/FrmExibeDados.h"

#include "core/base/AppError.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/DialogoPadrao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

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
}

void TFrmExibeDados::setDataSet(ListModel* consulta, int registros) {
    consulta_ = consulta;
    registros_ = registros;
    DataSource1->setLista(consulta);
}

void TFrmExibeDados::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    int registros = registros_ < 0 ? 0 : registros_;
    try {
        // A query of another connection than the program's has been read whole.
        if (consulta_ && registros_ < 0)
            registros = consulta_->isOpen() ? consulta_->count() : consulta_->rowCount();
    } catch (const AppError&) {
        registros = consulta_->rowCount();
    }
    Label1->setText(QString::number(registros) + QStringLiteral(" registros retornados..."));
    DialogoPadrao::ajustaLarguras(DBGrid1);
    DBGrid1->setFocus();
}

void TFrmExibeDados::ordena(int coluna) {
    DataSource1->ordena(coluna);
    DBGrid1->scrollTo(DBGrid1->currentIndex());
}

void TFrmExibeDados::done(int resultado) {
    QDialog::done(resultado);
    DataSource1->ordena(-1);
    setDataSet(nullptr);
}

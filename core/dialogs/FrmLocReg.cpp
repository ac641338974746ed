#include "core/dialogs/FrmLocReg.h"

#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/DialogoPadrao.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

TFrmLocReg::TFrmLocReg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmLocReg"));
    setWindowTitle(QStringLiteral("Localizar registro"));
    setModal(false);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    Button1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogoPadrao::cabecalho(this, QStringLiteral("Localizar registro...")));
    layout->addWidget(new QLabel(QStringLiteral("Campo para pesquisa:"), this));
    layout->addWidget(ComboBox1);
    layout->addWidget(new QLabel(QStringLiteral("Informação a ser localizada:"), this));
    layout->addWidget(Edit1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    setFixedSize(481, 197);

    ComboBox1->installEventFilter(this);
    Edit1->installEventFilter(this);
    connect(ComboBox1, &QComboBox::activated, this, &TFrmLocReg::escolheColuna);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrmLocReg::localiza);
    connect(Button1, &QPushButton::clicked, this, &TFrmLocReg::accept);
}

QString TFrmLocReg::nomeCampo(int coluna) const {
    return Consulta ? Consulta->fieldName(coluna) : QString();
}

void TFrmLocReg::preencheColunas() {
    ComboBox1->clear();
    if (!Grade || !Grade->model())
        return;
    const QAbstractItemModel* modelo = Grade->model();
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        const QString titulo = modelo->headerData(coluna, Qt::Horizontal).toString();
        if (Grade->isColumnHidden(coluna) || titulo.toUpper() == QStringLiteral("ID"))
            continue;
        if (ComboBox1->count() == 0 && Campo.isEmpty())
            Campo = nomeCampo(coluna);
        ComboBox1->addItem(titulo);
    }
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void TFrmLocReg::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Showing a dialog hands the focus in as if by Tab, which selects the whole box: the key typed
    // next would replace the first one instead of following it.
    if (!visible)
        return;
    Edit1->end(false);
    // Shown without blocking over the window the key was typed in: it asks for the keyboard, which a
    // platform without a window manager does not hand to a new window by itself.
    raise();
    activateWindow();
}

void TFrmLocReg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    preencheColunas();
    Edit1->setText(TextoInicial);
    Edit1->setFocus();
}

void TFrmLocReg::escolheColuna(int indice) {
    if (!Grade || !Grade->model() || !Consulta || indice < 0)
        return;
    QAbstractItemModel* modelo = Grade->model();
    const QString titulo = ComboBox1->itemText(indice);
    for (int coluna = modelo->columnCount() - 1; coluna >= 0; --coluna) {
        if (modelo->headerData(coluna, Qt::Horizontal).toString() != titulo)
            continue;
        Campo = nomeCampo(coluna);
        // A sort needs every row; the grid's model sorts (a plain list does not).
        while (Consulta->canFetchMore())
            Consulta->fetchMore();
        modelo->sort(coluna, Qt::AscendingOrder);
        return;
    }
}

void TFrmLocReg::localiza() {
    const QString texto = Edit1->text();
    if (texto.trimmed().isEmpty() || Campo.trimmed().isEmpty() || !Consulta || !Consulta->isOpen() ||
        !Grade || !Grade->model())
        return;
    const int coluna = Consulta->fieldIndex(Campo);
    if (coluna < 0)
        return;
    QAbstractItemModel& modelo = *Grade->model();
    const int linha = FiltroLista::localiza(modelo, coluna, Consulta->field(coluna), texto);
    if (linha < 0)
        return;
    const QModelIndex atual = Grade->currentIndex();
    const QModelIndex celula = modelo.index(linha, atual.isValid() ? atual.column() : coluna);
    Grade->setCurrentIndex(celula);
    Grade->scrollTo(celula);
}

void TFrmLocReg::done(int resultado) {
    // Cleared first, so that emptying the box locates nothing.
    Consulta = nullptr;
    Grade = nullptr;
    Campo.clear();
    Edit1->clear();
    QDialog::done(resultado);
}

bool TFrmLocReg::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (objeto == ComboBox1 && enter) {
            Edit1->setFocus();
            return true;
        }
        if (objeto == Edit1 && enter) {
            accept();
            return true;
        }
        // The column is chosen from the list only: typed letters do not pick one.
        if (objeto == ComboBox1 && !tecla->text().isEmpty() && tecla->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

/*
 * Lets the user tick, from the field names of a query, those to store as one property of a report
 * object, one name per line. The constructor loads the object, builds the widgets and then fills
 * the list. campos takes the report's main query for the CamposMestre tag and the object's own SQL
 * property for any other tag. Names already stored come ticked. confirma writes the ticked names
 * through ObjetoRelatorio::grava and sets gravou_, which edita returns once the modal run ends.
 */
#include "reports/designer/FrmMasterDetail.h"

#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"
#include "reports/designer/CamposConsulta.h"
#include "reports/designer/ObjetoRelatorio.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

TFrmMasterDetail::TFrmMasterDetail(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent)
    : QDialog(parent), banco_(banco), objeto_(std::make_unique<ObjetoRelatorio>(banco, idObjeto)),
      tag_(idTipoPropriedade) {
    // monta must run first: preenche adds its items to CheckListBox1, which monta creates.
    monta();
    preenche();
}

TFrmMasterDetail::~TFrmMasterDetail() = default;

bool TFrmMasterDetail::edita(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent) {
    // The window lives on the stack, and gravou() is read after executaModal returns, while it is
    // still in scope.
    TFrmMasterDetail janela(banco, idObjeto, idTipoPropriedade, parent);
    UiService::instance().executaModal(janela);
    return janela.gravou();
}

void TFrmMasterDetail::monta() {
    setObjectName(QStringLiteral("FrmMasterDetail"));
    setWindowTitle(QStringLiteral("MasterDetail (Filtro)"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckListBox1);
    layout->addLayout(DialogoPadrao::rodape({Button1, Button2}));
    connect(Button1, &QPushButton::clicked, this, &TFrmMasterDetail::confirma);
    connect(Button2, &QPushButton::clicked, this, &TFrmMasterDetail::reject);
}

QStringList TFrmMasterDetail::campos() {
    const QString principal = objeto_->sqlRelatorio();
    // An empty query gives no items, so nothing can be ticked and confirma writes nothing.
    if (principal.trimmed().isEmpty()) {
        UiService::instance().informacao(QStringLiteral("A consulta principal não foi definida!"));
        return {};
    }
    if (tag_ == CamposMestre)
        return CamposConsulta::nomesOuAviso(banco_, principal);
    // Any tag other than CamposMestre, not only CamposLigados, reads the object's own SQL
    // property.
    const QString propria = objeto_->texto(ObjetoRelatorio::PropriedadeSql);
    if (propria.trimmed().isEmpty()) {
        UiService::instance().informacao(
            QStringLiteral("A consulta secundária (SQL da SubDetail) não foi definida!"));
        return {};
    }
    return CamposConsulta::nomesOuAviso(banco_, propria);
}

void TFrmMasterDetail::preenche() {
    const QStringList nomes = campos();
    QSet<QString> marcados;
    // The stored value is split on runs of CR and LF, so both the "\r\n" that confirma writes and
    // bare newlines work, and blank lines drop out. The match at the items is exact against the
    // upper-cased line: a stored "codigo" ticks a field "CODIGO" but not "Codigo".
    for (const QString& linha :
         objeto_->texto(tag_).split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        marcados.insert(linha.trimmed().toUpper());
    for (const QString& nome : nomes) {
        auto* item = new QListWidgetItem(nome, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(marcados.contains(nome) ? Qt::Checked : Qt::Unchecked);
    }
}

// Nothing ticked keeps what was stored.
void TFrmMasterDetail::confirma() {
    QStringList marcados;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            marcados << CheckListBox1->item(i)->text();
    if (!marcados.isEmpty()) {
        // Names keep the list's order. For example, ticking A and C stores "A\r\nC" as UTF-8
        // bytes.
        objeto_->grava(tag_, marcados.join(QStringLiteral("\r\n")).toUtf8());
        gravou_ = true;
    }
    // The dialog is accepted even when nothing was written; gravou_ then stays false and edita
    // returns false.
    accept();
}

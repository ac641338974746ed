/*
 * Edits one history type of tipo_historico_varudevuvu: a description, seven check boxes bound to
 * the flag columns that decide which fields an entry of the type asks for, and a status box. The
 * status box lists DelegateStatusHistorico's texts, and the chosen position maps to the code at
 * the same position in Codigos, which is stored in idstatus. prepare sets the box from the record
 * without writing anything back. validate refuses a blank description or one that another row
 * already uses.
 */
#include "assets/FrmCadTipoHistoricoVarudevuvu.h"

#include "assets/DelegateStatusHistorico.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Name of the database's unique key on the description, handed to the window next to the query
// check in validate.
const QString chaveDescricao = QStringLiteral("UQ_TIPO_HISTORICO_VARUDEVUVU");

} // namespace

TFrmCadTipoHistoricoVarudevuvu::TFrmCadTipoHistoricoVarudevuvu(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadTipoHistoricoVarudevuvu"),
                 QStringLiteral("Cadastro de tipos de histórico de roduvidiro"),
                 QStringLiteral("tipo_historico_varudevuvu"), parent),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))), ComboBox1(new QComboBox(body())) {
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    DBEdit1->setMinimumWidth(360);
    // Each entry holds a reference to the member pointer, its column and its caption, so the loop
    // below creates and binds the seven boxes through one table.
    const std::pair<QCheckBox*&, std::pair<const char*, const char*>> caixas[]{
        {DBCheckBox1, {"validade", "Solicitar validade \\ garantia"}},
        {DBCheckBox2, {"departamento", "Solicitar departamento"}},
        {DBCheckBox3, {"funcionario", "Solicitar funcionário"}},
        {DBCheckBox4, {"depreciacao", "Solicitar depreciação"}},
        {DBCheckBox5, {"valor", "Solicitar valor"}},
        {DBCheckBox6, {"localizacao", "Solicitar localização"}},
        {DBCheckBox7, {"imagens", "Solicitar imagens"}}};
    int numero = 1;
    // caixa is a reference to the member, so assigning it fills DBCheckBox1 to DBCheckBox7; numero
    // follows the table order, which keeps each object name equal to its member's name.
    for (const auto& [caixa, coluna] : caixas) {
        caixa = new QCheckBox(QString::fromUtf8(coluna.second), body());
        caixa->setObjectName(QStringLiteral("DBCheckBox%1").arg(numero++));
        fields().bind(caixa, QString::fromLatin1(coluna.first));
    }
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(DelegateStatusHistorico::Textos());
    // activated fires only on a user's pick, not on setCurrentIndex, so idstatus changes only when
    // the user chooses an entry.
    connect(ComboBox1, &QComboBox::activated, this, [this](int indice) {
        editor().setValue(QStringLiteral("idstatus"),
                          indice >= 0 ? DelegateStatusHistorico::Codigos().at(indice) : 0);
    });
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Descrição:"), DBEdit1);
    // The order of the Tab key.
    for (QCheckBox* caixa :
         {DBCheckBox2, DBCheckBox4, DBCheckBox3, DBCheckBox7, DBCheckBox6, DBCheckBox1, DBCheckBox5})
        form->addRow(caixa);
    form->addRow(QStringLiteral("Alterar o status o roduvidiro para "), ComboBox1);
    setUniqueKeys({chaveDescricao});
    // Sized once to the finished layout, so the window cannot be resized.
    setFixedSize(sizeHint());
}

void TFrmCadTipoHistoricoVarudevuvu::prepare() {
    const QSignalBlocker bloqueio(ComboBox1);
    const QVariant status = editor().value(QStringLiteral("idstatus"));
    // A null status or a code missing from Codigos (indexOf gives -1) both show position 0.
    const int indice = status.isNull() ? 0 : int(DelegateStatusHistorico::Codigos().indexOf(status.toInt()));
    ComboBox1->setCurrentIndex(qMax(indice, 0));
    DBEdit1->setFocus();
}

bool TFrmCadTipoHistoricoVarudevuvu::validate() {
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição do tipo de histórico!"), DBEdit1);
    // A valid result means some other row already has this exact description.
    if (findOther(QStringLiteral("select id from tipo_historico_varudevuvu where descricao = ?"), {descricao})
            .isValid())
        return fail(
            QStringLiteral("Já existe um outro tipo de histórico cadastrado com esta mesma descrição!"),
            DBEdit1);
    return true;
}

QString TFrmCadTipoHistoricoVarudevuvu::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

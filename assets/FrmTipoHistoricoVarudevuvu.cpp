/*
 * Lists every asset-history type with no filter, ordered by description; seven flag columns share
 * one yes/no delegate and idstatus gets a status delegate. A new type starts with status 0 and
 * every flag set to "False". Deletion asks for the password, then the question, removes the row
 * itself, and has its own failure message that names the type.
 */
#include "assets/FrmTipoHistoricoVarudevuvu.h"

#include "assets/DelegateStatusHistorico.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/ui/DelegateSimNao.h"
#include "core/windows/EditWindow.h"

#include <QTableView>

namespace {

// Besides descricao and idstatus, these columns are the seven fields listed in flags.
const QList<ListWindow::Column> colunas = {
    {QStringLiteral("Descrição"), QStringLiteral("descricao"), 200},
    {QStringLiteral("Departamento"), QStringLiteral("departamento"), 72},
    {QStringLiteral("Depreciação"), QStringLiteral("depreciacao"), 70},
    {QStringLiteral("Funcionário"), QStringLiteral("funcionario"), 70},
    {QStringLiteral("Imagens"), QStringLiteral("imagens"), 70},
    {QStringLiteral("Localização"), QStringLiteral("localizacao"), 70},
    {QStringLiteral("Validade"), QStringLiteral("validade"), 70},
    {QStringLiteral("Valor"), QStringLiteral("valor"), 70},
    {QStringLiteral("Status"), QStringLiteral("idstatus"), 80}};

// Shared by open() and newRowDefaults(), so the fields shown as yes/no are exactly the fields that
// a new type sets to "False".
const QStringList flags = {QStringLiteral("departamento"), QStringLiteral("localizacao"),
                           QStringLiteral("valor"),        QStringLiteral("validade"),
                           QStringLiteral("funcionario"),  QStringLiteral("depreciacao"),
                           QStringLiteral("imagens")};

} // namespace

TFrmTipoHistoricoVarudevuvu::TFrmTipoHistoricoVarudevuvu(QWidget* parent)
    : ListWindow(QStringLiteral("FrmTipoHistoricoVarudevuvu"),
                 QStringLiteral("Tipos de histórico de roduvidiro"), QString(), parent),
      simNao_(new DelegateSimNao(this)), status_(new DelegateStatusHistorico(this)) {
    setEditWindow(QStringLiteral("FrmCadTipoHistoricoVarudevuvu"));
    setColumns(colunas);
    setRefusal(Acesso::SemAcessoFuncao);
    Deletion exclusao;
    exclusao.question = QStringLiteral("Confirma a exclusão do tipo de históricoi ");
    // descricao is the field this deletion uses to name the row.
    exclusao.nameField = QStringLiteral("descricao");
    exclusao.yesIsDefault = false;
    exclusao.steps = Deletion::Steps::PasswordThenQuestion;
    exclusao.removal = Deletion::Removal::Delete;
    // Entries keep their type: the database refuses to delete one they use.
    exclusao.failureText = [](const QString& descricao) {
        return QStringLiteral("O tipo de histórico \"") + descricao +
               QStringLiteral("\" não pode ser excluído: existem históricos de roduvidiro deste tipo!");
    };
    setDeletion(exclusao);
}

ListWindow::Query TFrmTipoHistoricoVarudevuvu::query() const {
    return {QStringLiteral("select * from tipo_historico_varudevuvu"), {}, QStringLiteral("descricao")};
}

void TFrmTipoHistoricoVarudevuvu::open() {
    ListWindow::open();
    // Set after ListWindow::open, because fieldIndex reads the opened list; setting the same two
    // delegate objects again on a later open creates nothing new.
    for (const QString& flag : flags)
        DBGrid1->setItemDelegateForColumn(list().fieldIndex(flag), simNao_);
    DBGrid1->setItemDelegateForColumn(list().fieldIndex(QStringLiteral("idstatus")), status_);
}

void TFrmTipoHistoricoVarudevuvu::newRowDefaults() {
    RecordEditor& tipo = editWindow().editor();
    // New types start with status 0, and every flag column starts at "False".
    tipo.setValue(QStringLiteral("idstatus"), 0);
    for (const QString& flag : flags)
        tipo.setValue(flag, QStringLiteral("False"));
}

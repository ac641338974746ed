/*
 * Lists every institution and fills the code into new rows, plus the settings' name and CNPJ for
 * the first one. It also adds F4 to choose the current institution. Selection and removal change
 * DM1::IDInstituicao and emit instituicaoSelecionada with the panel text. podeSelecionar checks
 * the user's binding before any choice.
 */
#include "registries/FrmInstituicoes.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/Icones.h"
#include "core/ui/UiService.h"
#include "core/windows/EditWindow.h"

const QString TFrmInstituicoes::InstituicaoNaoPermitida =
    QStringLiteral("Seu usuário está vinculado a outra instituição e não pode selecionar esta!");

TFrmInstituicoes::TFrmInstituicoes(QWidget* parent)
    : ListWindow(QStringLiteral("FrmInstituicoes"), QStringLiteral("Instituições"),
                 QStringLiteral("Instituicoes"), parent) {
    setEditWindow(QStringLiteral("FrmCadInstituicao"));
    setColumns({{QStringLiteral("Código"), QStringLiteral("codigo"), 55},
                {QStringLiteral("Razão social"), QStringLiteral("razao"), 250},
                {QStringLiteral("CNPJ"), QStringLiteral("cnpj"), 120},
                {QStringLiteral("Cidade"), QStringLiteral("cidade"), 220},
                {QStringLiteral("UF"), QStringLiteral("uf"), 50}});
    // The list's current row goes to DM1::IDRef. The current institution changes only through
    // ToolButton4Click and removed().
    setCurrentIdTarget(DM1::IDRef);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão da instituição ");
    deletion.nameField = QStringLiteral("nome");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionThenPassword;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& nome) {
        return QStringLiteral("Excluiu instituição [") + nome + QLatin1Char(']');
    };
    deletion.auditBefore = true;
    setDeletion(deletion);
    ToolButton4 = addButton(
        QStringLiteral("ToolButton4"), QStringLiteral("Selecionar [F4]"), Qt::Key_F4,
        [this] { ToolButton4Click(); }, Icones::Icone::Selecionar);
}

ListWindow::Query TFrmInstituicoes::query() const {
    return {QStringLiteral("select id, codigo, razao, nome, cnpj, cidade, uf from cinstituicoes"),
            {},
            QStringLiteral("nome")};
}

// The list opens on the current institution, and passes 0 when none is selected.
qint64 TFrmInstituicoes::rowOnShow() const {
    return DM1::IDInstituicao;
}

void TFrmInstituicoes::newRowDefaults() {
    RecordEditor& editor = editWindow().editor();
    Database& db = DM->ZConnection1;
    // Codes are never reused: deleted institutions keep theirs.
    editor.setValue(
        QStringLiteral("codigo"),
        db.scalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from instituicoes")).toLongLong());
    // The first institution is the one the program was set up for. Counted in the database: the New of
    // the main window runs without this list being open.
    const bool primeira =
        db.scalar(QStringLiteral("select count(*) from instituicoes where status = 1")).toInt() == 0;
    // Example: with no active institution and the settings open, a settings name "Escola" fills
    // both nome and razao. An empty name fills both with null, and the CNPJ is copied as it is.
    if (primeira && DM->TConfiguracoes && DM->TConfiguracoes->state() != RecordEditor::State::Inactive) {
        // Names never hold a single quote, however the settings' name was typed.
        const QString configurado = DM->TConfiguracoes->value(QStringLiteral("nome")).toString();
        const QVariant nome =
            configurado.isEmpty() ? QVariant() : QVariant(FieldBinder::apostrophesAsAcute(configurado));
        editor.setValue(QStringLiteral("nome"), nome);
        editor.setValue(QStringLiteral("razao"), nome);
        editor.setValue(QStringLiteral("cnpj"), DM->TConfiguracoes->value(QStringLiteral("cnpj")));
    }
}

// Deleting any other institution leaves the selection alone.
void TFrmInstituicoes::removed(qint64 id) {
    if (id != DM1::IDInstituicao)
        return;
    DM1::IDInstituicao = 0;
    // The empty text clears the main window's institution panel.
    Q_EMIT instituicaoSelecionada(QString());
}

bool TFrmInstituicoes::podeSelecionar(qint64 id) const {
    // A user bound to one institution works on that one only; 0 binds to none.
    const qint64 vinculo =
        DM->ZConnection1
            .scalar(QStringLiteral("select idinstituicao from usuarios where id = ?"), {DM1::IDUsuario})
            .toLongLong();
    // Example: a user bound to 3 may select only institution 3, while a user bound to 0 may select
    // any.
    return vinculo == 0 || vinculo == id;
}

void TFrmInstituicoes::ToolButton4Click() {
    if (!hasRows())
        return;
    const qint64 id = currentId();
    if (!podeSelecionar(id)) {
        UiService::instance().informacao(InstituicaoNaoPermitida);
        return;
    }
    // The question names the institution by nome, while the panel text uses razao.
    const QString pergunta = QStringLiteral("Confirma a seleção da instituição \"") +
                             currentValue(QStringLiteral("nome")).toString() + QStringLiteral("\"?");
    if (UiService::instance().confirmacao(pergunta, UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    DM1::IDInstituicao = int(id);
    Q_EMIT instituicaoSelecionada(QStringLiteral("Instituição: ") +
                                  currentValue(QStringLiteral("razao")).toString());
}

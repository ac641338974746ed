/*
 * Fills the main window's two export menus from the database and runs the chosen item. preenche
 * rebuilds a menu from the rows of one table, filtered by the running module, and ties each item's
 * id to MExportar or MExportarGrupo. Liga loads the menus once and then reloads them each time
 * Exportações is about to open.
 */
#include "transfer/MenusExportacao.h"

#include "core/app/Aplicacao.h"
#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "transfer/FuncExportacao.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>

#include <functional>

namespace MenusExportacao {

namespace {

void preenche(QMenu& menu, const QString& tabela, const std::function<void(qint64)>& acao) {
    // Deleting the old actions also removes them from the menu before the rows are read again.
    for (QAction* item : menu.actions())
        delete item;
    // Only the table name is concatenated. The module is bound as a parameter.
    QSqlQuery q = Database::principal().exec(QStringLiteral("select id, descricao from ") + tabela +
                                                 QStringLiteral(" where modulo = ? order by descricao"),
                                             {DM1::Modulo});
    // The new items copy the enabled state of the menu's own action.
    const bool habilitado = menu.menuAction()->isEnabled();
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        auto* item = new QAction(q.value(1).toString(), &menu);
        item->setData(id);
        item->setEnabled(habilitado);
        // Because the item is the context object, the connection ends when the item is deleted.
        // The lambda keeps its own copy of acao.
        QObject::connect(item, &QAction::triggered, item,
                         [item, id, acao] { TAplicacao::protege(item, [&] { acao(id); }); });
        menu.addAction(item);
    }
}

} // namespace

void CarregaMenusExportacao(TForm1& form) {
    // With no open main database, the menus are left as they were.
    if (!Database::temPrincipal() || !Database::principal().isOpen())
        return;
    preenche(*form.Exportar1, QStringLiteral("exportacoes"), MExportar);
    preenche(*form.Exportar2, QStringLiteral("grupo_exportacao"), MExportarGrupo);
}

void Liga(TForm1& form) {
    CarregaMenusExportacao(form);
    // Captures form by reference, so the form must live as long as Exportaes1's connection.
    QObject::connect(form.Exportaes1, &QMenu::aboutToShow, form.Exportaes1, [&form] {
        TAplicacao::protege(form.Exportaes1, [&form] { CarregaMenusExportacao(form); });
    });
}

void MExportar(qint64 id) {
    UiService& ui = UiService::instance();
    // Single exports are checked under the Exportar1 item's name.
    if (!Acesso::TemAcesso(QStringLiteral("Exportar1"), QStringLiteral("Form1"))) {
        ui.informacao(Acesso::SemAcessoNivel);
        return;
    }
    const auto pasta =
        ui.selecionarPasta(QStringLiteral("Selecione a pasta de destino do arquivo:"), DM1::Caminho);
    if (!pasta || pasta->isEmpty())
        return;
    // A negative count means a refused run, and no message is shown here.
    const int falhas = FuncExportacao::ExecutaExportacao(false, id, *pasta);
    if (falhas == 0)
        ui.informacao(QStringLiteral("Arquivo gerado com sucesso."));
    else if (falhas > 0)
        ui.informacao(QStringLiteral("Houve uma falha ao gerar o arquivo."));
}

void MExportarGrupo(qint64 id) {
    UiService& ui = UiService::instance();
    const auto pasta =
        ui.selecionarPasta(QStringLiteral("Selecione a pasta de destino dos arquivos:"), DM1::Caminho);
    if (!pasta || pasta->isEmpty())
        return;
    const int falhas = FuncExportacao::ExecutaExportacao(true, id, *pasta);
    // The group reports its outcome through a titled message, with an error icon when any file
    // failed.
    if (falhas == 0)
        ui.mensagem(QStringLiteral("Informação"), QStringLiteral("Arquivos gerados com sucesso."),
                    UiService::Icone::Informacao);
    else if (falhas > 0)
        ui.mensagem(QStringLiteral("Informação"),
                    QStringLiteral("Houveram falhas ao gerar os arquivos de exportação. Talvez um ou mais "
                                   "arquivos não tenham sido criados!"),
                    UiService::Icone::Erro);
}

} // namespace MenusExportacao

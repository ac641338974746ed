/*
 * Checks the "Tabelas operacionais" menu commands of a program against their expected behaviour.
 * ProblemasTabelasOperacionais builds the program, inserts a user and an institution, and enables
 * the main window. It then compares the submenu's items with the expected list and passes each
 * command to Verificacao. For each command whose window exists, Verificacao triggers the action
 * without access, with access, and without a current institution. Each run installs a fresh
 * ScriptedUiService, and every deviation is collected as one text line in problemas.
 */
#include "tests/support/TabelasOperacionais.h"

#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/data/Database.h"
#include "core/security/Acesso.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCoringa.h"
#include "tests/support/Acessos.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/ScriptedUiService.h"

#include <QAction>
#include <QMenu>

namespace {

// What a command opened: the window, its caption and the code table it listed.
struct Aberta {
    QString janela;
    QString titulo;
    QString tabela;
    QString tabelaAoFechar; // the list's table once closed (it must forget it)
};

class Verificacao {
public:
    Verificacao(Database& db, TForm1& form, qint64 instituicao)
        : db_(db), form_(form), instituicao_(instituicao) {}

    QStringList problemas;

    // A missing item ends that command's checks, while a wrong caption is noted and the checks go
    // on. The three trigger runs use item_, which is set only here.
    void confere(const ComandoTabela& comando) {
        comando_ = comando;
        QAction* item = form_.Tabelasoperacionais1->findChild<QAction*>(comando.item);
        if (item == nullptr)
            return problema(QStringLiteral("not in the menu"));
        if (item->text() != comando.texto)
            problema(QStringLiteral("caption ") + item->text());
        // A command whose window the program does not have yet stays off.
        if (!WindowRegistry::instance().existe(comando.janela)) {
            if (item->isEnabled())
                problema(QStringLiteral("enabled without its window"));
            return;
        }
        if (!item->isEnabled())
            problema(QStringLiteral("disabled after login"));
        item_ = item;
        semAcesso();
        comAcesso();
        semInstituicao();
    }

private:
    // Prefixes each line with the current command's item name, e.g. "Cargos1: disabled after
    // login".
    void problema(const QString& texto) { problemas << comando_.item + QStringLiteral(": ") + texto; }

    void concede(bool sim) { ConcedeTudo(db_, DM1::IDUsuario, DM1::Modulo, sim); }

    // Triggers the command with the window's handler queued; what it showed comes back.
    Aberta abre(ScriptedUiService& ui) {
        // aberta is captured by reference, so its fields are filled only if the window comes
        // through executaModal while trigger() runs.
        Aberta aberta;
        ui.onModal([&aberta](QDialog& dialog) {
            aberta.janela = dialog.objectName();
            aberta.titulo = dialog.windowTitle();
            // The table is read while the dialog is open and again after done(0), so a list that
            // clears Tabela on closing leaves tabelaAoFechar empty.
            if (auto* coringa = qobject_cast<TFrmCoringa*>(&dialog))
                aberta.tabela = coringa->Tabela;
            dialog.done(0);
            if (auto* coringa = qobject_cast<TFrmCoringa*>(&dialog))
                aberta.tabelaAoFechar = coringa->Tabela;
            return 0;
        });
        item_->trigger();
        return aberta;
    }

    // Window, caption and table must all match; for windows that are not lists both tabela values
    // are empty, so the comparison still holds.
    void confereAberta(const Aberta& aberta) {
        if (aberta.janela != comando_.janela || aberta.titulo != comando_.titulo ||
            aberta.tabela != comando_.tabela)
            problema(QStringLiteral("opened ") + aberta.janela + QStringLiteral(" \"") + aberta.titulo +
                     QStringLiteral("\" on \"") + aberta.tabela + QLatin1Char('"'));
        if (!aberta.tabelaAoFechar.isEmpty())
            problema(QStringLiteral("the list kept its table when closed"));
    }

    // With access withdrawn, a command that checks access must show exactly one box, with the
    // no-access text. A command that does not check access must still open its window, after a Yes
    // to its question if it has one.
    void semAcesso() {
        concede(false);
        // The institution is set again on each run because semInstituicao, the last run of the
        // previous command, sets it to 0.
        DM1::IDInstituicao = int(instituicao_);
        ScriptedUiService& ui = ScriptedUiService::install();
        if (comando_.verificaAcesso) {
            item_->trigger();
            if (ui.texts() != QStringList{Acesso::SemAcessoFuncao} || ui.messages().size() != 1)
                problema(QStringLiteral("without the access level: ") + ui.texts().join(u'|'));
            return;
        }
        if (!comando_.pergunta.isEmpty())
            ui.answer(UiService::Resposta::Sim);
        confereAberta(abre(ui));
    }

    // With access granted and a question to ask, the first trigger is answered No and must show
    // only that question, with No preselected. After that, Yes is queued and the window must open
    // as expected.
    void comAcesso() {
        concede(true);
        DM1::IDInstituicao = int(instituicao_);
        ScriptedUiService& ui = ScriptedUiService::install();
        if (!comando_.pergunta.isEmpty()) {
            ui.answer(UiService::Resposta::Nao);
            item_->trigger();
            if (ui.messages().size() != 1 || ui.lastMessage().text != comando_.pergunta ||
                ui.lastMessage().defaultButton != UiService::Resposta::Nao)
                problema(QStringLiteral("question: ") + ui.texts().join(u'|'));
            // Empties records and queue, so the second trigger starts from the Yes alone.
            ui.clear();
            ui.answer(UiService::Resposta::Sim);
        }
        confereAberta(abre(ui));
    }

    void semInstituicao() {
        if (comando_.exigeInstituicao.isEmpty())
            return;
        // Zero is the no-institution state, which the command must refuse with its own message as
        // the only box.
        DM1::IDInstituicao = 0;
        ScriptedUiService& ui = ScriptedUiService::install();
        item_->trigger();
        if (ui.texts() != QStringList{comando_.exigeInstituicao} || ui.messages().size() != 1)
            problema(QStringLiteral("without an institution: ") + ui.texts().join(u'|'));
    }

    Database& db_;
    TForm1& form_;
    qint64 instituicao_;
    ComandoTabela comando_;
    QAction* item_ = nullptr;
};

} // namespace

QStringList ProblemasTabelasOperacionais(const Programa& programa, const QList<ComandoTabela>& comandos) {
    ProgramaEmTeste programaEmTeste(programa);
    Database& db = programaEmTeste.db();
    // A second user, "ana", becomes the session's user; its access levels are granted and
    // withdrawn per run by concede.
    DM1::IDUsuario =
        db.scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome) values (?, 'ana', "
                                 "'Ana') returning id"),
                  {programa.modulo})
            .toInt();
    // With an institution, login does not offer to register one.
    const qint64 instituicao =
        db.scalar(QStringLiteral(
                      "insert into instituicoes (codigo, razao) values (1, 'Prefeitura') returning id"))
            .toLongLong();
    // HabilitaTudo runs before the checks, so an item still disabled afterwards is reported unless
    // its window is missing.
    auto& form = programaEmTeste.janelas().get<TForm1>(QStringLiteral("Form1"));
    form.HabilitaTudo();

    Verificacao verificacao(db, form, instituicao);
    QStringList itens;
    for (const QAction* item : form.Tabelasoperacionais1->actions())
        itens << item->objectName();
    QStringList esperados;
    for (const ComandoTabela& comando : comandos)
        esperados << comando.item;
    if (itens != esperados)
        verificacao.problemas << QStringLiteral("menu: ") + itens.join(u',');
    for (const ComandoTabela& comando : comandos)
        verificacao.confere(comando);
    return verificacao.problemas;
}

// Cargos checks access first, needs an institution and asks nothing; its window is not a list, so
// the table is empty.
ComandoTabela ComandoTabela::cargos() {
    return {QStringLiteral("Cargos1"),
            QStringLiteral("Cargos"),
            true,
            QStringLiteral("FrmCargos"),
            QStringLiteral("Cargos"),
            {},
            QStringLiteral(
                "É necessário definir uma instituição no momento do \"log-in\" para cadastrar cargos!"),
            {}};
}

// Grupos de itens opens FrmCoringa on tipo_grupo_itens, with no access check, institution or
// question.
ComandoTabela ComandoTabela::gruposItens() {
    return {QStringLiteral("Gruposdeitens1"),
            QStringLiteral("Grupos de itens"),
            false,
            QStringLiteral("FrmCoringa"),
            QStringLiteral("Grupos de itens"),
            QStringLiteral("tipo_grupo_itens"),
            {},
            {}};
}

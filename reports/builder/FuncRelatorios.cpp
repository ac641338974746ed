/*
 * Turns a stored report id into a built report, after checking access and the settings header, and
 * either shows it through the installed viewer or hands its prepared pages back. The builder
 * produces the model, the reports it chains to are built by title during preparation, and the
 * builder's non-fatal messages go onto the first prepared report. The same tables fill the report
 * menus, whose items carry the report id and start the build when chosen.
 */
#include "reports/builder/FuncRelatorios.h"

#include "core/app/Aplicacao.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/Transaction.h"
#include "core/richtext/RtfMarkers.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "reports/builder/ConstrutorRelatorio.h"
#include "reports/engine/ReportChain.h"

#include <QMenu>
#include <QSqlQuery>

namespace FuncRelatorios {

namespace {

// Function-local static: the viewer exists from first use, defineVisualizador replaces it in
// place, and it stays empty until one is installed.
Visualizador& visualizador() {
    static Visualizador atual;
    return atual;
}

const QString semNome = QStringLiteral(
    "A visibilidade do nome da instituição é necessária para impressão de relatórios! Verifique as "
    "configurações no \"Setup\" do sistema, aba \"Relatórios\".");
const QString semCnpj = QStringLiteral(
    "A visibilidade do CNPJ da instituição é necessária para impressão de relatórios! Verifique as "
    "configurações no \"Setup\" do sistema, aba \"Relatórios\".");

// Every report prints the institution's name and CNPJ: the settings header must show both marks, also for
// reports that print no header.
bool cabecalhoValido(Database& banco) {
    const QByteArray cabecalho =
        banco.scalar(QStringLiteral("select cabecalho from configuracoes where modulo = ?"), {DM1::Modulo})
            .toByteArray();
    // The name mark is checked first, so a header lacking both marks shows only the name message.
    if (!RtfMarkers::contains(cabecalho, QStringLiteral("<NomeInstituicao>"))) {
        UiService::instance().informacao(semNome);
        return false;
    }
    if (!RtfMarkers::contains(cabecalho, QStringLiteral("<CNPJInstituicao>"))) {
        UiService::instance().informacao(semCnpj);
        return false;
    }
    return true;
}

bool temObjetos(const ReportNode& relatorio) {
    return !relatorio.children().empty();
}

// The report of that title in the running program, for the one a report names to print next.
std::unique_ptr<ReportRun> relatorioSeguinte(Database& banco, const QString& titulo) {
    // The lowest id wins among reports of one title; a missing row gives a null value and so no
    // report.
    const QVariant id = banco.scalar(
        QStringLiteral("select first 1 id from relatorios where modulo = ? and titulo = ? order by id"),
        {DM1::Modulo, titulo});
    if (id.isNull() || id.toLongLong() <= 0)
        return nullptr;
    // Built without defineProgresso, so a chained report runs its query without the progress
    // window.
    ConstrutorRelatorio construtor(banco, false);
    return construtor.monta(id.toLongLong(), NomeValido(titulo));
}

void mostra(const RelatorioPreparado& relatorio) {
    // Calling an empty std::function would throw bad_function_call, so nothing is shown until a
    // viewer is set.
    if (visualizador())
        visualizador()(relatorio);
}

} // namespace

void defineVisualizador(Visualizador novo) {
    visualizador() = std::move(novo);
}

QString NomeValido(const QString& texto) {
    QString nome;
    // Keeps ASCII letters and digits only: "Relatório 1" gives "Relatrio1", and an empty or
    // all-symbol text gives an empty name.
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            nome += c;
    }
    return nome;
}

std::unique_ptr<RelatorioPreparado> GeraRelatorio(const QString& nome, qint64 idRelatorio, bool preview) {
    auto resultado = std::make_unique<RelatorioPreparado>();
    resultado->nome = NomeValido(nome);
    // The designer draws the objects alone: it prints nothing, so it needs neither the access to reports
    // nor the header.
    const bool desenho = resultado->nome == NomeDesenho;
    if (!desenho && !Acesso::TemAcesso(QStringLiteral("FrmRelatorios"), QStringLiteral("FrmRelatorios"))) {
        UiService::instance().informacao(Acesso::SemAcessoNivel);
        return nullptr;
    }
    Database& banco = Database::principal();
    if (!desenho && !cabecalhoValido(banco))
        return nullptr;

    ConstrutorRelatorio construtor(banco, desenho);
    construtor.defineProgresso(preview);
    std::unique_ptr<ReportRun> run = construtor.monta(idRelatorio, resultado->nome);
    if (run == nullptr) {
        // With a saved file named, only that name reaches the viewer; an error the viewer throws
        // is shown to the user rather than passed on.
        if (!construtor.arquivoSalvo().isEmpty()) {
            resultado->arquivoSalvo = construtor.arquivoSalvo();
            try {
                mostra(*resultado);
            } catch (const std::exception& erro) {
                UiService::instance().informacao(
                    QStringLiteral("Não foi possível carregar o relatório!\r\n\r\n") +
                    QString::fromUtf8(erro.what()));
            }
        }
        return nullptr;
    }
    // Name and title come from the built run, which fills an empty requested name from the title.
    resultado->nome = run->report->name();
    resultado->titulo = run->title;
    if (desenho) {
        resultado->modelo = std::move(run);
        return resultado;
    }
    // A report without objects prepares nothing: preview then shows nothing, and the non-preview
    // result carries an empty list.
    if (temObjetos(*run->report)) {
        if (!preview)
            run->report->showProgress = false;
        resultado->relatorios = ReportChain::prepare(
            std::move(run), [&banco](const QString& titulo) { return relatorioSeguinte(banco, titulo); });
        // Messages the builder gathered are attached to the first prepared report only.
        for (const QString& mensagem : construtor.mensagens())
            resultado->relatorios.front().addMessage(mensagem);
    }
    if (!preview)
        return resultado;
    // In preview mode the viewer gets the result by reference and the caller always receives
    // nullptr.
    if (!resultado->relatorios.empty())
        mostra(*resultado);
    return nullptr;
}

void LimpaRelatorio(std::unique_ptr<ReportNode>& relatorio) {
    // The fresh report keeps the old one's name, or an empty name when there was none.
    relatorio = ReportNode::newReport(relatorio != nullptr ? relatorio->name() : QString());
}

void OrdenaObjetosRelatorio(qint64 idRelatorio) {
    Database& banco = Database::principal();
    struct Container {
        qint64 id;
        QString nome;
        QString pai;
    };
    QList<Container> containers;
    // Containers are objects of idtipo 1 to 4; property 33 supplies each one's parent name,
    // trimmed, and empty when there is none.
    QSqlQuery q = banco.exec(
        QStringLiteral(
            "select o.id, o.nome, (select first 1 p.valor from relpropriedades p where p.idobjeto = "
            "o.id and p.idtipo = 33) from relobjetos o where o.idrelatorio = ? and o.idtipo > 0 and "
            "o.idtipo <= 4 order by o.ordem, o.id"),
        {idRelatorio});
    while (q.next()) {
        containers.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                           QString::fromUtf8(q.value(2).toByteArray()).trimmed()});
    }

    // Passes over the containers while one of them can still be placed: a container without parent first,
    // then those whose parent is placed. Each pass places at least one or ends the search, so it ends; what
    // is left (a parent missing, the report itself, a cycle) follows in its order.
    QList<qint64> ordem;
    QStringList colocados;
    // Example: containers B (parent C), C (parent A) and A (no parent), in that order. Pass one
    // places A, pass two C, pass three B, and pass four places nothing and ends, giving A, C, B.
    for (bool colocou = true; colocou;) {
        colocou = false;
        for (const Container& c : containers) {
            if (ordem.contains(c.id))
                continue;
            const bool semPai = c.pai.isEmpty();
            // A parent named like the designer's report, in any case, never counts as placed, so
            // such containers fall to the leftovers.
            const bool paiColocado = !semPai && c.pai.compare(NomeDesenho, Qt::CaseInsensitive) != 0 &&
                                     colocados.contains(c.pai, Qt::CaseInsensitive);
            if (semPai || paiColocado) {
                ordem << c.id;
                colocados << c.nome;
                colocou = true;
            }
        }
    }
    for (const Container& c : containers) {
        if (!ordem.contains(c.id))
            ordem << c.id;
    }
    // Objects of idtipo 0 or below are in neither query and keep their ordem.
    QSqlQuery outros = banco.exec(
        QStringLiteral("select id from relobjetos where idrelatorio = ? and idtipo > 4 order by ordem, id"),
        {idRelatorio});
    while (outros.next())
        ordem << outros.value(0).toLongLong();

    // Numbers run from 1 in the computed order and are committed together.
    Transaction transacao(banco);
    QSqlQuery atualiza = banco.prepare(QStringLiteral("update relobjetos set ordem = ? where id = ?"));
    for (int i = 0; i < ordem.size(); ++i)
        Database::run(atualiza, {i + 1, ordem.at(i)});
    transacao.commit();
}

QAction* AdicionaMenuRelatorio(QMenu& pai, const QString& titulo, qint64 idRelatorio) {
    QString texto = titulo;
    // Doubling '&' keeps Qt from reading it as a mnemonic, so "A&B" shows as written.
    texto.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = pai.addAction(texto);
    item->setData(idRelatorio);
    // The item is the connection's context, so the handler goes away with the item.
    QObject::connect(item, &QAction::triggered, item,
                     [item] { TAplicacao::protege(item, [item] { MenuClick(*item); }); });
    return item;
}

void CarregaMenuRelatorios(QMenu& menu) {
    // The menu is cleared first, so loading twice adds nothing twice; its object name selects
    // which reports belong to it.
    menu.clear();
    QSqlQuery q = Database::principal().exec(
        QStringLiteral("select id, titulo, submenu from relatorios where menu = ? and modulo = ? order by "
                       "submenu, titulo"),
        {menu.objectName(), DM1::Modulo});
    while (q.next()) {
        const QString submenu = q.value(2).toString().trimmed();
        QMenu* destino = &menu;
        if (!submenu.isEmpty()) {
            destino = nullptr;
            // Texts are compared with every '&' removed, so a created submenu "A&&B" matches a
            // stored "A&B". The first match is reused; otherwise a new submenu is added.
            for (QAction* item : menu.actions()) {
                if (item->menu() != nullptr &&
                    item->text().remove(QLatin1Char('&')) == QString(submenu).remove(QLatin1Char('&'))) {
                    destino = item->menu();
                    break;
                }
            }
            if (destino == nullptr) {
                QString texto = submenu;
                destino = menu.addMenu(texto.replace(QLatin1Char('&'), QStringLiteral("&&")));
            }
        }
        AdicionaMenuRelatorio(*destino, q.value(1).toString(), q.value(0).toLongLong());
    }
    menu.menuAction()->setVisible(!menu.actions().isEmpty());
}

void MenuClick(const QAction& item) {
    // The period placeholders ask again for every report started from a menu.
    DM1::DataInicial = {};
    // The item text still has doubled '&', which NomeValido strips with other symbols; an item
    // without a positive id does nothing.
    const qint64 id = item.data().toLongLong();
    if (id > 0)
        GeraRelatorio(NomeValido(item.text()), id, true);
}

} // namespace FuncRelatorios

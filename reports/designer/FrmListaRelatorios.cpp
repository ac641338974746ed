#include "reports/designer/FrmListaRelatorios.h"

#include "core/app/Form1.h"
#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "reports/builder/FrmRelatorios.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/designer/ArquivosRelatorio.h"
#include "transfer/ProgressoExportacao.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

namespace {

using Resposta = UiService::Resposta;

// File filter shared by every export and import dialog.
const QString filtro = QStringLiteral("Relatórios|*.zip");

// Every statement here runs on the main database.
Database& db() {
    return Database::principal();
}

QAction* item(QMenu* menu, const QString& nome, const QString& texto, std::function<void()> acao) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    // The menu is the connection's context, so the connection ends when the menu is destroyed.
    QObject::connect(a, &QAction::triggered, menu, std::move(acao));
    return a;
}

} // namespace

TFrmListaRelatorios::TFrmListaRelatorios(QWidget* parent)
    : ListWindow(QStringLiteral("FrmListaRelatorios"), QStringLiteral("Relatórios"), QString(), parent) {
    setRefusal(Acesso::SemAcessoNivel);
    setColumns({{QStringLiteral("Título"), QStringLiteral("titulo"), 400},
                {QStringLiteral("Menu"), QStringLiteral("menu"), 150},
                {QStringLiteral("Sub-menu"), QStringLiteral("submenu"), 150}});
    setTitleSort(false);
    // "Abrir" and "Salvar" run the same import and export handlers as the Ferramentas menu.
    ToolButton4 = addButton(
        QStringLiteral("ToolButton4"), QStringLiteral("Visualizar [F4]"), Qt::Key_F4,
        [this] { ToolButton4Click(); }, Icones::Icone::Selecionar);
    ToolButton6 = addButton(
        QStringLiteral("ToolButton6"), QStringLiteral("Abrir [F5]"), Qt::Key_F5,
        [this] { Importarrelatrio1Click(); }, Icones::Icone::Importar);
    ToolButton7 = addButton(
        QStringLiteral("ToolButton7"), QStringLiteral("Salvar [F6]"), Qt::Key_F6,
        [this] { Exportarrelatrio1Click(); }, Icones::Icone::Gravar);
    QMenu* ferramentas = MainMenu1->addMenu(QStringLiteral("Ferramentas"));
    Exportarrelatrio1 =
        item(ferramentas, QStringLiteral("Exportarrelatrio1"),
             QStringLiteral("Exportar relatório selecionado"), [this] { Exportarrelatrio1Click(); });
    Exportartodososrelatrios1 =
        item(ferramentas, QStringLiteral("Exportartodososrelatrios1"),
             QStringLiteral("Exportar todos os relatórios"), [this] { Exportartodososrelatrios1Click(); });
    ferramentas->addSeparator();
    Importarrelatrio1 = item(ferramentas, QStringLiteral("Importarrelatrio1"),
                             QStringLiteral("Importar relatório"), [this] { Importarrelatrio1Click(); });
    Importarvriosrelatrios1 =
        item(ferramentas, QStringLiteral("Importarvriosrelatrios1"),
             QStringLiteral("Importar vários relatórios"), [this] { Importarvriosrelatrios1Click(); });
    ferramentas->addSeparator();
    Corrigirnomesdeobjetos1 =
        item(ferramentas, QStringLiteral("Corrigirnomesdeobjetos1"),
             QStringLiteral("Corrigir nomes de objetos"), [this] { Corrigirnomesdeobjetos1Click(); });
    Validarconsultasdosrelatrios1 = item(ferramentas, QStringLiteral("Validarconsultasdosrelatrios1"),
                                         QStringLiteral("Validar consultas dos relatórios"),
                                         [this] { Validarconsultasdosrelatrios1Click(); });
    // The caption follows every change of the list.
    connect(&list(), &ListModel::modelReset, this, [this] { atualizaTitulo(); });
    connect(&list(), &ListModel::layoutChanged, this, [this] { atualizaTitulo(); });
    connect(&list(), &ListModel::rowsInserted, this, [this] { atualizaTitulo(); });
    connect(&list(), &ListModel::rowsRemoved, this, [this] { atualizaTitulo(); });
}

ListWindow::Query TFrmListaRelatorios::query() const {
    // Only reports of the current module (DM1::Modulo) are listed.
    return {QStringLiteral("select id, titulo, menu, submenu from relatorios where modulo = ?"),
            {DM1::Modulo},
            QStringLiteral("titulo")};
}

void TFrmListaRelatorios::showEvent(QShowEvent* event) {
    ListWindow::showEvent(event);
    // The caption is set on show as well as on list changes.
    atualizaTitulo();
}

void TFrmListaRelatorios::atualizaTitulo() {
    // For example, 12 rows give "Relatórios [12 relatórios disponíveis]".
    setWindowTitle(QStringLiteral("Relatórios [") + QString::number(list().rowCount()) +
                   QStringLiteral(" relatórios disponíveis]"));
}

void TFrmListaRelatorios::abreDesenho(qint64 id) {
    auto& desenho = WindowRegistry::instance().get<QDialog>(JanelaDesenho);
    // The property is set before the modal run, since the designer takes the report to open from
    // it.
    desenho.setProperty("IDRelatorio", id);
    UiService::instance().executaModal(desenho);
}

void TFrmListaRelatorios::ToolButton1Click() {
    DBGrid1->setFocus();
    if (!checkAccess(QStringLiteral("ToolButton1")))
        return;
    // The row is created first, with a placeholder title and the header flag as the string 'True',
    // so the designer always opens an existing report.
    const qint64 id = db().scalar(QStringLiteral("insert into relatorios (titulo, cabecalho, modulo) values "
                                                 "('Novo relatório', 'True', ?) returning id"),
                                  {DM1::Modulo})
                          .toLongLong();
    // refresh(id) makes the new row current before the designer opens.
    refresh(id);
    abreDesenho(id);
    // A report left without a title is not kept.
    db().exec(QStringLiteral("delete from relatorios where id = ? and trim(titulo) = ''"), {id});
    // The second refresh shows the saved title, or drops the row if the delete above removed it.
    refresh(id);
}

void TFrmListaRelatorios::ToolButton2Click() {
    DBGrid1->setFocus();
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton2")))
        return;
    const qint64 id = currentId();
    abreDesenho(id);
    refresh(id);
}

void TFrmListaRelatorios::ToolButton3Click() {
    DBGrid1->setFocus();
    if (!hasRows() || !checkAccess(QStringLiteral("ToolButton3")))
        return;
    if (UiService::instance().confirmacao(QStringLiteral("Confirma a exclusão do relatório selecionado?"),
                                          Resposta::Sim) != Resposta::Sim)
        return;
    // The title is read before the delete so the access log can name the report.
    const QString titulo = currentValue(QStringLiteral("titulo")).toString();
    {
        // The log entry and the delete are committed together.
        Transaction transacao(db());
        Acesso::GravaAcesso(QStringLiteral("Excluiu relatório [") + titulo + QLatin1Char(']'));
        // Its wizard rows, objects and their properties go with it.
        db().exec(QStringLiteral("delete from relatorios where id = ?"), {currentId()});
        transacao.commit();
    }
    refresh();
}

void TFrmListaRelatorios::ToolButton4Click() {
    DBGrid1->setFocus();
    if (!hasRows())
        return;
    // DataInicial is cleared before the preview runs.
    DM1::DataInicial = {};
    FuncRelatorios::GeraRelatorio(currentValue(QStringLiteral("titulo")).toString(), currentId(), true);
}

void TFrmListaRelatorios::Exportarrelatrio1Click() {
    ArquivosRelatorio::RespostaRelatorio = Resposta::Nao;
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    const QString nome = ArquivosRelatorio::NomeArquivo(currentValue(QStringLiteral("titulo")).toString(),
                                                        currentValue(QStringLiteral("menu")).toString(),
                                                        currentValue(QStringLiteral("submenu")).toString());
    const auto arquivo = ui.salvarArquivo(QStringLiteral("Salvar relatório"), filtro, DM1::Caminho, nome);
    // A cancelled or empty choice exports nothing.
    if (!arquivo || arquivo->isEmpty())
        return;
    ui.informacao(ArquivosRelatorio::ExportaRelatorio(currentId(), *arquivo)
                      ? QStringLiteral("Relatório salvo com sucesso.")
                      : QStringLiteral("Houve uma falha ao exportar o relatório."));
}

void TFrmListaRelatorios::Exportartodososrelatrios1Click() {
    using ArquivosRelatorio::RespostaRelatorio;
    RespostaRelatorio = Resposta::Nao;
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    const auto pasta =
        ui.selecionarPasta(QStringLiteral("Selecione a pasta de destino para os relatórios:"), DM1::Caminho);
    if (!pasta || pasta->isEmpty())
        return;
    // The ids and file names of every listed row are copied before the first export starts.
    QList<std::pair<qint64, QString>> relatorios;
    for (int l = 0; l < list().rowCount(); ++l)
        relatorios.append(
            {list().value(l, QStringLiteral("id")).toLongLong(),
             ArquivosRelatorio::NomeArquivo(list().value(l, QStringLiteral("titulo")).toString(),
                                            list().value(l, QStringLiteral("menu")).toString(),
                                            list().value(l, QStringLiteral("submenu")).toString())});
    int erros = 0;
    {
        ProgressoExportacao progresso;
        for (int i = 0; i < relatorios.size(); ++i) {
            const auto& [id, nome] = relatorios.at(i);
            // The caption drops the file name's last four characters, so a name ending in ".zip"
            // shows without it.
            progresso.externo(i + 1, int(relatorios.size()), QStringLiteral("Exportando ") + nome.chopped(4));
            // An answer given during one report applies only to that report, unless it was
            // SimParaTodos.
            if (RespostaRelatorio != Resposta::SimParaTodos)
                RespostaRelatorio = Resposta::Nao;
            // A failed export is counted and the loop moves on to the next report.
            if (!ArquivosRelatorio::ExportaRelatorio(id, QDir(*pasta).filePath(nome)))
                ++erros;
        }
    }
    // For example, two failures give "Houve erro ao exportar 2 relatório(s)!".
    ui.informacao(erros == 0 ? QStringLiteral("Relatórios exportados com sucesso.")
                             : QStringLiteral("Houve erro ao exportar ") + QString::number(erros) +
                                   QStringLiteral(" relatório(s)!"));
}

// Import, name correction and the Ferramentas import entries require the same right as altering a
// report.
bool TFrmListaRelatorios::podeAlterar() {
    return checkAccess(QStringLiteral("ToolButton2"));
}

void TFrmListaRelatorios::recarregaMenu() {
    // The menu is rebuilt only when the main window exists, since imported reports can carry new
    // menu and sub-menu entries.
    if (WindowRegistry::instance().existe(QStringLiteral("Form1")))
        TFrmRelatorios::carregaMenuPrincipal(
            *WindowRegistry::instance().get<TForm1>(QStringLiteral("Form1")).MenuPrincipal);
}

void TFrmListaRelatorios::Importarrelatrio1Click() {
    ArquivosRelatorio::RespostaRelatorio = Resposta::Nao;
    if (!podeAlterar())
        return;
    UiService& ui = UiService::instance();
    const auto pacote = ui.abrirArquivo(QStringLiteral("Importar relatório"), filtro, DM1::Caminho);
    if (!pacote || pacote->isEmpty())
        return;
    if (!QFileInfo::exists(*pacote)) {
        ui.informacao(QStringLiteral("O arquivo informado não foi localizado!"));
        return;
    }
    bool importado = false;
    {
        // The progress window is closed at the end of this block, before the result message
        // appears.
        ProgressoExportacao progresso;
        progresso.externo(
            0, 1, QStringLiteral("Importando ") + QFileInfo(*pacote).fileName() + QStringLiteral("..."));
        importado = ImportarRelatorio(*pacote);
    }
    ui.informacao(importado ? QStringLiteral("Relatório importado com sucesso.")
                            : QStringLiteral("Houve um erro ao importar o relatório."));
    // Refreshing on the current id keeps the selection after the list reloads.
    refresh(currentId());
    recarregaMenu();
}

void TFrmListaRelatorios::Importarvriosrelatrios1Click() {
    ArquivosRelatorio::RespostaRelatorio = Resposta::Nao;
    if (!podeAlterar())
        return;
    const QStringList pacotes =
        UiService::instance().abrirArquivos(QStringLiteral("Importar relatório"), filtro, DM1::Caminho);
    if (!pacotes.isEmpty())
        importaVarios(pacotes);
}

void TFrmListaRelatorios::importaVarios(const QStringList& pacotes) {
    using ArquivosRelatorio::RespostaRelatorio;
    // The answer is reset here too, because importaVarios can be called directly.
    RespostaRelatorio = Resposta::Nao;
    int importados = 0;
    {
        ProgressoExportacao progresso;
        for (int i = 0; i < pacotes.size(); ++i) {
            progresso.externo(i + 1, int(pacotes.size()),
                              QStringLiteral("Importando ") + QFileInfo(pacotes.at(i)).fileName() +
                                  QStringLiteral("..."));
            if (RespostaRelatorio != Resposta::SimParaTodos)
                RespostaRelatorio = Resposta::Nao;
            if (ImportarRelatorio(pacotes.at(i)))
                ++importados;
        }
    }
    // Failures are the difference between files chosen and files imported; for example, 5 chosen
    // and 3 imported reports 2 with errors.
    UiService::instance().informacao(
        QStringLiteral("Importação de relatórios concluída.\r\n\r\nRelatórios importados: ") +
        QString::number(importados) + QStringLiteral("\r\nRelatórios com erros: ") +
        QString::number(pacotes.size() - importados));
    refresh(currentId());
    recarregaMenu();
}

void TFrmListaRelatorios::Corrigirnomesdeobjetos1Click() {
    if (!podeAlterar())
        return;
    if (UiService::instance().confirmacao(
            QStringLiteral("Confirma a correção dos nomes de todos os objetos de todos os relatórios?"),
            Resposta::Sim) != Resposta::Sim)
        return;
    // Every report of the module is read in id order, not just the listed rows, and the ids are
    // collected before the transaction starts.
    QList<qint64> ids;
    QSqlQuery q =
        db().exec(QStringLiteral("select id from relatorios where modulo = ? order by id"), {DM1::Modulo});
    while (q.next())
        ids.append(q.value(0).toLongLong());
    ProgressoExportacao progresso;
    // One transaction covers all reports, and commit is reached only if every CorrigeNomes call
    // returns.
    Transaction transacao(db());
    for (int i = 0; i < ids.size(); ++i) {
        progresso.externo(i + 1, int(ids.size()),
                          QStringLiteral("Corrigindo nomes de objetos - relatório ") +
                              QString::number(i + 1) + QStringLiteral(" de ") + QString::number(ids.size()));
        CorrigeNomes(ids.at(i));
    }
    transacao.commit();
}

void TFrmListaRelatorios::Validarconsultasdosrelatrios1Click() {
    if (!hasRows())
        return;
    UiService& ui = UiService::instance();
    const auto valida = [](const QString& sql) {
        // An empty query counts as valid; any other query is checked line by line.
        return sql.trimmed().isEmpty() || FuncDB::ValidaConsulta(sql.split(QLatin1Char('\n')));
    };
    // Checking starts at the current row and runs to the end of the list. For example, with row 3
    // of 10 current, rows 3 to 9 are checked; if the current id is not found, locate's -1 skips
    // the loop.
    for (int l = list().locate(QStringLiteral("id"), currentId()); l >= 0 && l < list().rowCount(); ++l) {
        const QString titulo = list().value(l, QStringLiteral("titulo")).toString();
        const QVariant id = list().value(l, QStringLiteral("id"));
        // The first report whose main query fails ends the whole check.
        if (!valida(
                db().scalar(QStringLiteral("select sql from relatorios where id = ?"), {id}).toString())) {
            ui.informacao(QStringLiteral("Erro ao validar a consulta do relatório \"") + titulo +
                          QStringLiteral("\"!"));
            return;
        }
        QSqlQuery q =
            db().exec(QStringLiteral("select valor from relpropriedades where idtipo = 35 and idobjeto in "
                                     "(select id from relobjetos where idrelatorio = ?)"),
                      {list().value(l, QStringLiteral("id"))});
        while (q.next())
            if (!valida(QString::fromUtf8(q.value(0).toByteArray()))) {
                ui.informacao(QStringLiteral("Erro ao validar uma subconsulta do relatório \"") + titulo +
                              QStringLiteral("\"!"));
                return;
            }
    }
    ui.informacao(QStringLiteral("Processo de validação concluído."));
}

bool TFrmListaRelatorios::ImportarRelatorio(const QString& pacote) {
    // Forwards to ArquivosRelatorio, which reports success as its result.
    return ArquivosRelatorio::ImportarRelatorio(pacote);
}

void TFrmListaRelatorios::CorrigeNomes(qint64 idRelatorio) {
    ArquivosRelatorio::CorrigeNomes(idRelatorio);
}

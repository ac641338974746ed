/*
 * One list window serves several code tables, and a Uso picks the table and the title. Mostra and
 * QuickAdd name the table through define. Every load or button then goes through usaTabela, which
 * checks the name against a fixed list and points the shared edit window and the deletion settings
 * at that table. done clears the three fields, so each use must name its table again.
 */
#include "registries/FrmCoringa.h"

#include "core/base/AppError.h"
#include "core/data/ListModel.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/LookupEdit.h"
#include "registries/FrmCadCoringa.h"

#include <QShowEvent>

namespace {

// These are the only names tabela() accepts. The name is concatenated into the SQL text, so any
// other name throws.
const QStringList tabelasDeCodigos{QStringLiteral("tipo_grupo_itens"), QStringLiteral("tipo_fornecedor"),
                                   QStringLiteral("tipo_combustivel"),
                                   QStringLiteral("tipo_grupo_varudevuvu")};

} // namespace

const TFrmCoringa::Uso TFrmCoringa::GruposItens{QStringLiteral("tipo_grupo_itens"),
                                                QStringLiteral("Grupos de itens")};
const TFrmCoringa::Uso TFrmCoringa::TiposFornecedor{QStringLiteral("tipo_fornecedor"),
                                                    QStringLiteral("Tipos de fornecedor")};
const TFrmCoringa::Uso TFrmCoringa::TiposFornecedorCliente{QStringLiteral("tipo_fornecedor"),
                                                           QStringLiteral("Tipos de fornecedor / cliente")};
const TFrmCoringa::Uso TFrmCoringa::TiposCombustivel{QStringLiteral("tipo_combustivel"),
                                                     QStringLiteral("Tipos de combustível")};
const TFrmCoringa::Uso TFrmCoringa::GruposPatrimoniais{QStringLiteral("tipo_grupo_varudevuvu"),
                                                       QStringLiteral("Grupos patrimoniais")};
// Several uses share tipo_fornecedor and differ only in title, which is also the entity named in
// the deletion question and the audit text.
const TFrmCoringa::Uso TFrmCoringa::TiposCliente{QStringLiteral("tipo_fornecedor"),
                                                 QStringLiteral("Tipos de cliente")};
const TFrmCoringa::Uso TFrmCoringa::GruposRoduvidiro{QStringLiteral("tipo_grupo_varudevuvu"),
                                                     QStringLiteral("Grupos de roduvidiro")};

const QString TFrmCoringa::TabelaNaoDefinida = QStringLiteral("A tabela a ser utiliada não foi definida!");

TFrmCoringa::TFrmCoringa(QWidget* parent)
    : ListWindow(QStringLiteral("FrmCoringa"), QString(), QString(), parent) {
    setEditWindow(QStringLiteral("FrmCadCoringa"));
    setColumns({{QStringLiteral("Descrição"), QStringLiteral("descricao"), 400}});
}

TFrmCoringa& TFrmCoringa::instancia() {
    return WindowRegistry::instance().get<TFrmCoringa>(QStringLiteral("FrmCoringa"));
}

void TFrmCoringa::Mostra(const Uso& uso) {
    TFrmCoringa& janela = instancia();
    janela.define(uso);
    UiService::instance().executaModal(janela);
}

void TFrmCoringa::QuickAdd(LookupEdit& lookup, QToolButton* button, const Uso& uso) {
    // The Uso is copied into the lambda, so the table can still be named after done() has cleared
    // the fields of an earlier use.
    lookup.setQuickAdd(button, QStringLiteral("FrmCoringa"), [uso] { instancia().define(uso); });
}

void TFrmCoringa::define(const Uso& uso) {
    Tabela = uso.tabela;
    Entidade = uso.titulo;
    Titulo = uso.titulo;
}

// Example: Tabela " Tipo_Fornecedor " becomes "tipo_fornecedor" and is accepted, and "clientes"
// throws AppError. A blank name returns empty, so callers can report it instead.
QString TFrmCoringa::tabela() const {
    const QString nome = Tabela.trimmed().toLower();
    if (nome.isEmpty())
        return {};
    if (!tabelasDeCodigos.contains(nome))
        throw AppError(QStringLiteral("A tabela ") + Tabela +
                       QStringLiteral(" não é uma tabela de códigos."));
    return nome;
}

bool TFrmCoringa::usaTabela() {
    const QString nome = tabela();
    if (nome.isEmpty()) {
        UiService::instance().informacao(TabelaNaoDefinida);
        return false;
    }
    // This runs before each action because one edit window and one set of deletion settings serve
    // every table, and the last use may have named another table.
    WindowRegistry::instance().get<TFrmCadCoringa>(QStringLiteral("FrmCadCoringa")).usa(nome, Entidade);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do(a) ") + Entidade + QLatin1Char(' ');
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Delete;
    // Captured by value, because done() clears Entidade.
    deletion.auditText = [entidade = Entidade](const QString& descricao) {
        return QStringLiteral("Excluiu ") + entidade + QStringLiteral(" \"") + descricao + QLatin1Char('"');
    };
    deletion.auditBefore = false;
    setDeletion(deletion);
    return true;
}

ListWindow::Query TFrmCoringa::query() const {
    return {QStringLiteral("select * from ") + tabela(), {}, QStringLiteral("descricao")};
}

void TFrmCoringa::Carregar() {
    if (!usaTabela()) {
        // usaTabela has already shown the message, and closing the list leaves no rows from an
        // earlier table.
        list().close();
        return;
    }
    ListWindow::open();
}

void TFrmCoringa::open() {
    Carregar();
}

void TFrmCoringa::showEvent(QShowEvent* event) {
    // Only shows the program triggers set the title. Window-system shows, such as a restore, leave
    // it as it is.
    if (!event->spontaneous())
        setWindowTitle(Titulo);
    ListWindow::showEvent(event);
}

void TFrmCoringa::done(int result) {
    // The base closes first. The fields are then cleared, so the next use must call define again.
    ListWindow::done(result);
    Titulo.clear();
    Tabela.clear();
    Entidade.clear();
}

void TFrmCoringa::ToolButton1Click() {
    if (usaTabela())
        ListWindow::ToolButton1Click();
}

void TFrmCoringa::ToolButton2Click() {
    // hasRows is tested first, so an empty list returns quietly without the no-table message.
    if (hasRows() && usaTabela())
        ListWindow::ToolButton2Click();
}

void TFrmCoringa::ToolButton3Click() {
    if (hasRows() && usaTabela())
        ListWindow::ToolButton3Click();
}

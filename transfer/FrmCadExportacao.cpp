/*
 * Edit window for one export definition in exportacoes, with a GradeDetalhe listing its sources
 * from itens_exportacao. The file-type combo writes idtipoarquivo into the editor and enables the
 * separator only for TXT and CSV. Adding or changing a source first saves the export through
 * Gravar, then shows the shared TFrmCadItemExportacao modally, and that window's save callback
 * lists the grid again on the saved id. Deleting and reordering sources write straight to the main
 * database in transactions. A move is refused when it would put a detail source before its master.
 */
#include "transfer/FrmCadExportacao.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/GradeDetalhe.h"
#include "transfer/FrmCadItemExportacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The subquery gives the master source's description, or an empty string when idmestre is not
// positive. Ordering by ordem keeps grid rows in ordem sequence, which move relies on when it
// checks the next source.
const QString fontesSql = QStringLiteral(
    "select id, ordem, descricao, idmestre, relacaomestre, (case when idmestre > 0 then (select "
    "descricao from itens_exportacao ie where ie.id = itens_exportacao.idmestre) else '' end) as "
    "mestre from itens_exportacao where idexportacao = ? order by ordem");

// TXT and CSV have a separator (and master links).
bool texto(const QVariant& tipo) {
    // 1 and 2 are the values TiposArquivo stores for TXT and CSV.
    return !tipo.isNull() && (tipo.toInt() == 1 || tipo.toInt() == 2);
}

} // namespace

TFrmCadExportacao::TFrmCadExportacao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadExportacao"), QStringLiteral("Exportação de dados"),
                 QStringLiteral("exportacoes"), parent),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))), ComboBox1(new QComboBox(body())),
      DBEdit2(lineEdit(QStringLiteral("DBEdit2"))), DBEdit3(lineEdit(QStringLiteral("DBEdit3"))),
      Fontes(new GradeDetalhe(QString(),
                              {{QStringLiteral("Ordem"), QStringLiteral("ordem"), 50},
                               {QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                               {QStringLiteral("Consulta mestre"), QStringLiteral("mestre"), 250},
                               {QStringLiteral("Relação"), QStringLiteral("relacaomestre"), 120}},
                              body())) {
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Each item carries the stored value as its data, so mostraTipo can find the index with
    // findData even though the list order differs from the values.
    for (const auto& [rotulo, tipo] : TiposArquivo())
        ComboBox1->addItem(rotulo, tipo);
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    fields().bind(DBEdit2, QStringLiteral("separador"));
    fields().bind(DBEdit3, QStringLiteral("nomearquivo"));
    Fontes->setObjectName(QStringLiteral("GroupBox1"));
    Fontes->setComandos([this] { Button3Click(); }, [this] { Button4Click(); }, [this] { Button5Click(); });
    Button6 =
        Fontes->adicionaBotao(QStringLiteral("Button6"), QStringLiteral("Acima"), [this] { Button6Click(); });
    Button7 = Fontes->adicionaBotao(QStringLiteral("Button7"), QStringLiteral("Abaixo"),
                                    [this] { Button7Click(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so mostraTipo can show the
    // stored type without writing it back.
    connect(ComboBox1, &QComboBox::activated, this, &TFrmCadExportacao::ComboBox1Change);

    auto* campos = new QGridLayout;
    campos->setContentsMargins(0, 0, 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Descrição:"), body()), 0, 0);
    campos->addWidget(DBEdit1, 0, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Tipo de arquivo:"), body()), 1, 0);
    campos->addWidget(ComboBox1, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Separador:"), body()), 1, 2);
    campos->addWidget(DBEdit2, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Nome do arquivo:"), body()), 2, 0);
    campos->addWidget(DBEdit3, 2, 1, 1, 3);
    campos->setColumnMinimumWidth(1, 250);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(campos);
    layout->addWidget(Fontes);
    Fontes->setMinimumSize(720, 260);
}

const QList<std::pair<QString, int>>& TFrmCadExportacao::TiposArquivo() {
    // Built once and shared by every window and caller.
    static const QList<std::pair<QString, int>> tipos{{QStringLiteral("CSV"), 2},
                                                      {QStringLiteral("TXT"), 1},
                                                      {QStringLiteral("XML (DATAPACKET)"), 0},
                                                      {QStringLiteral("XML (UTF-8)"), 3}};
    return tipos;
}

void TFrmCadExportacao::prepare() {
    // The combo and separator reflect the loaded row before the sources are listed.
    mostraTipo();
    abreFontes();
    DBEdit1->setFocus();
}

void TFrmCadExportacao::mostraTipo() {
    const QVariant tipo = editor().value(QStringLiteral("idtipoarquivo"));
    // A stored value that no item carries gives findData -1, which leaves the combo empty.
    ComboBox1->setCurrentIndex(tipo.isNull() ? -1 : ComboBox1->findData(tipo.toInt()));
    DBEdit2->setEnabled(texto(tipo));
}

void TFrmCadExportacao::ComboBox1Change(int indice) {
    if (indice < 0)
        return;
    const int tipo = ComboBox1->itemData(indice).toInt();
    editor().setValue(QStringLiteral("idtipoarquivo"), tipo);
    // Only type 0, XML (DATAPACKET), clears the separator, in both the field and the stored value.
    // XML (UTF-8) only disables it.
    if (tipo == 0) {
        DBEdit2->clear();
        editor().setValue(QStringLiteral("separador"), QVariant());
    }
    mostraTipo();
}

// fonte is the source id the grid should select after listing; 0 asks for no particular row.
void TFrmCadExportacao::abreFontes(qint64 fonte) {
    // A new export has no sources yet.
    Fontes->abre(fontesSql, {editor().isInsert() ? qint64(-1) : editor().id()}, fonte);
}

bool TFrmCadExportacao::validate() {
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return fail(QStringLiteral("Informe a descrição para a exportação!"), DBEdit1);
    const QVariant tipo = editor().value(QStringLiteral("idtipoarquivo"));
    // Also rejects a negative stored type.
    if (tipo.isNull() || tipo.toInt() < 0)
        return fail(QStringLiteral("Informe o tipo de arquivo para a exportação!"), ComboBox1);
    // Descriptions must be unique within the current module.
    if (findOther(QStringLiteral("select id from exportacoes where modulo = ? and descricao = ?"),
                  {DM1::Modulo, editor().value(QStringLiteral("descricao"))})
            .isValid())
        return fail(QStringLiteral("Já existe uma outra exportação de dados com a mesma descrição!"),
                    DBEdit1);
    return true;
}

void TFrmCadExportacao::setFixedColumns() {
    // Every export is tied to the running module, which validate and the group picker both filter
    // on.
    editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
}

QString TFrmCadExportacao::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

void TFrmCadExportacao::afterSave() {
    // The export stays in edit state, so that sources can be added to a new one.
    editor().edit();
    mostraTipo();
    // Keeps the current source selected after the list is rebuilt.
    abreFontes(Fontes->idAtual());
}

bool TFrmCadExportacao::Gravar(bool fechar) {
    // The list that opened the window follows every save, closing or not.
    Q_UNUSED(fechar);
    return save();
}

void TFrmCadExportacao::editaFonte() {
    auto& fonte =
        WindowRegistry::instance().get<TFrmCadItemExportacao>(QStringLiteral("FrmCadItemExportacao"));
    // The source editor needs the file type as well as the export id.
    fonte.setExportacao(editor().id(), editor().value(QStringLiteral("idtipoarquivo")).toInt());
    // Once a source is saved, this window's grid is listed again with that source selected.
    fonte.setOnSaved([this](qint64 id) { abreFontes(id); });
    UiService::instance().executaModal(fonte);
}

void TFrmCadExportacao::Button3Click() {
    // A new export needs a stored id before a source can point at it.
    if (!Gravar(false))
        return;
    auto& fonte =
        WindowRegistry::instance().get<TFrmCadItemExportacao>(QStringLiteral("FrmCadItemExportacao"));
    RecordEditor& item = fonte.editor();
    item.openEmpty();
    item.setValue(QStringLiteral("idexportacao"), editor().id());
    // A new source starts with nulos 0 and the next free ordem of this export.
    item.setValue(QStringLiteral("nulos"), 0);
    item.setValue(QStringLiteral("ordem"), TFrmCadItemExportacao::ProximaOrdem(editor().id()));
    editaFonte();
}

void TFrmCadExportacao::Button4Click() {
    if (!Fontes->temLinhas() || !Gravar(false))
        return;
    auto& fonte =
        WindowRegistry::instance().get<TFrmCadItemExportacao>(QStringLiteral("FrmCadItemExportacao"));
    // The source may have been deleted elsewhere; the grid is then listed again instead of
    // editing.
    if (!fonte.editor().openById(Fontes->idAtual())) {
        abreFontes();
        return;
    }
    fonte.editor().edit();
    editaFonte();
}

void TFrmCadExportacao::Button5Click() {
    if (!Fontes->temLinhas())
        return;
    const QString descricao = Fontes->valorAtual(QStringLiteral("descricao")).toString();
    if (UiService::instance().confirmacao(QStringLiteral("Confirma a exclusão da fonte de dados \"") +
                                              descricao + QStringLiteral("\"?"),
                                          UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    Database& db = Database::principal();
    // The audit entry and the delete are committed together.
    Transaction transacao(db);
    Acesso::GravaAcesso(QStringLiteral("Excluiu fonte de dados de exportação [Exportação: ") +
                        editor().value(QStringLiteral("descricao")).toString() +
                        QStringLiteral(" - Fonte de dados: ") + descricao + QLatin1Char(']'));
    db.exec(QStringLiteral("delete from itens_exportacao where id = ?"), {Fontes->idAtual()});
    transacao.commit();
    abreFontes();
}

void TFrmCadExportacao::Button6Click() {
    move(-1);
}

void TFrmCadExportacao::Button7Click() {
    move(1);
}

void TFrmCadExportacao::move(int passo) {
    const int linha = Fontes->linhaAtual();
    // Nothing happens with no current row, with fewer than two rows, or when the step would leave
    // the list.
    if (linha < 0 || Fontes->modelo().count() < 2 || linha + passo < 0 ||
        linha + passo >= Fontes->modelo().count())
        return;
    Database& db = Database::principal();
    const qint64 id = Fontes->idAtual();
    const int ordem = Fontes->valorAtual(QStringLiteral("ordem")).toInt();
    const QString descricao = Fontes->valorAtual(QStringLiteral("descricao")).toString();
    if (passo < 0) {
        // A detail comes after its master.
        QSqlQuery mestre =
            db.exec(QStringLiteral("select ordem, descricao from itens_exportacao where id = ?"),
                    {Fontes->valorAtual(QStringLiteral("idmestre")).toLongLong()});
        // For example, a detail at ordem 5 whose master is at 4 is refused, since 5 - 1 <= 4. With
        // its master at 3 it may move. A source with no master row returns nothing and is never
        // refused.
        if (mestre.next() && ordem - 1 <= mestre.value(0).toInt()) {
            UiService::instance().informacao(
                QStringLiteral("A fonte de dados \"") + descricao +
                QStringLiteral(
                    "\" é uma fonte \"detalhe\" que tem como \"fonte mestre\" a fonte de dados \"") +
                mestre.value(1).toString() + QStringLiteral("\" e não pode ter uma ordem anterior à mesma!"));
            return;
        }
    } else {
        QSqlQuery seguinte = db.exec(QStringLiteral("select idmestre, descricao from itens_exportacao where "
                                                    "idexportacao = ? and ordem > ? order by ordem"),
                                     {editor().id(), ordem});
        // Only the source right after this one is checked: if it is a detail of this one, swapping
        // would put the master after it.
        if (seguinte.next() && seguinte.value(0).toLongLong() == id) {
            UiService::instance().informacao(
                QStringLiteral("A fonte de dados \"") + descricao +
                QStringLiteral("\" foi utilizada como \"fonte mestre\" para a fonte de dados detalhe \"") +
                seguinte.value(1).toString() +
                QStringLiteral("\" e não pode ter uma ordem posterior à mesma!"));
            return;
        }
    }
    // The two sources change places together or not at all.
    Transaction transacao(db);
    // Example: moving the source at ordem 3 down gives it ordem 4. The second update then gives
    // the other source at 4 the ordem 3. It must exclude this id, because after the first update
    // this row also has ordem 4.
    db.exec(QStringLiteral("update itens_exportacao set ordem = ordem + ? where id = ?"), {passo, id});
    db.exec(QStringLiteral("update itens_exportacao set ordem = ordem - ? where id <> ? and ordem = ? and "
                           "idexportacao = ?"),
            {passo, id, ordem + passo, editor().id()});
    transacao.commit();
    // The moved source stays selected.
    abreFontes(id);
}

void TFrmCadExportacao::keyPressEvent(QKeyEvent* event) {
    // Function keys go to the sources grid first; any key it does not take goes to the window.
    if (!Fontes->teclaFuncao(event))
        EditWindow::keyPressEvent(event);
}

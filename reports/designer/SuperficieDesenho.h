#pragma once

#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/Icones.h"
#include "reports/designer/ComandosDesenho.h"

#include <QWidget>

#include <memory>

class ObjetoDesenho;
class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTableView;
class QToolBar;
class ReportNode;
class TssControlSizer;
struct RelatorioPreparado;

// The report as it is designed ("Criação"): the page with a widget per object, the object box, the
// property grid and the commands that add, delete, copy, cut, paste, move and resize objects and edit
// their properties. Every command writes the report tables and the page is drawn again from them, keeping
// the selected object, the grid's property and the scroll.
class SuperficieDesenho : public QWidget {
    Q_OBJECT

public:
    explicit SuperficieDesenho(QWidget* parent = nullptr);
    ~SuperficieDesenho() override;

    // Opens the report: the page drawn, the objects loaded, the view at the page's corner.
    void abre(qint64 idRelatorio);
    // The window closes: the sizer lets go, the copy is forgotten and the page, its objects and their
    // lists are let go until the next abre().
    void fecha();

    void CarregarObjetos();
    void CarregarPropriedades(qint64 idObjeto);
    void ApontaObjeto(const QString& nome);
    // A report control (types 5 to 19) in the selected band or detail grid.
    void AddObjetoPadrao(int tipo);
    // A band, detail grid, group or sub-detail (types 1 to 4).
    void AdicionaContainer(int tipo);
    void ExcluiObjeto();
    void CopiaObjeto();
    void RecortaObjeto();
    void ColaObjeto();
    void GeraObjetos();
    void ExportaRelatorio();
    void VisualizaRelatorio();
    void EditaPropriedade();
    void ExcluiPropriedade();

    ObjetoDesenho* RLReport1() const { return pagina_; }
    TssControlSizer& ssControlSizer1() const { return *sizer_; }
    QComboBox* RxDBLookupCombo1() const { return caixa_; }
    QTableView* DBGrid6() const { return grade_; }
    QPlainTextEdit* DBMemo1() const { return descricao_; }
    QScrollArea* area() const { return area_; }
    QMenu* PopupMenu1() const { return novo_; }
    const ComandosDesenho::Objeto& selecionado() const { return selecionado_; }
    // The property type of the grid's current row (-1 when none); putting it back on a type.
    int propriedadeAtual() const;
    bool selecionaPropriedade(int tipo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaBarra();
    void montaGrade();
    void montaAtalhos();
    QAction* acao(const QString& nome, const QString& texto, void (SuperficieDesenho::*comando)());
    void botao(QToolBar* barra, QAction* acao, Icones::Icone icone);
    void reconstroi();
    void descartaPagina();
    void instalaFiltros(QWidget* widget);
    // Draws the page again, reloads the objects and selects `nome` (the report's own object when empty).
    void atualiza(QString nome);
    void fimDoArrasto();
    ObjetoDesenho* widgetDe(const ComandosDesenho::Objeto& objeto) const;
    void mostraDescricao();
    void editaFonte();
    void editaFigura(int propriedade);
    void editaArquivo();
    // The property editors' windows: the SQL, the text of memos and rich texts, the master link, the value
    // editor for the rest; true when they stored a value.
    bool abreEditor(int propriedade);
    void gravaEdicao(int propriedade, const QByteArray& valor);
    bool somenteObjeto() const;
    QPoint posicaoNova(const ComandosDesenho::Objeto& container) const;

    Database& banco_;
    ComandosDesenho comandos_;
    qint64 idRelatorio_ = 0;
    ComandosDesenho::Objeto selecionado_;
    qint64 copia_ = 0;
    bool recortado_ = false;

    QScrollArea* area_;
    QWidget* fundo_;
    ObjetoDesenho* pagina_ = nullptr;
    std::unique_ptr<RelatorioPreparado> modelo_;
    std::unique_ptr<ReportNode> vazio_;
    TssControlSizer* sizer_;
    QComboBox* caixa_;
    QTableView* grade_ = nullptr;
    QPlainTextEdit* descricao_;
    QMenu* novo_;
    QMenu* menuGrade_;
    ListModel objetos_;
    ListModel propriedades_;
    FiltroLista filtroPropriedades_;
};

#pragma once

#include "core/windows/EditWindow.h"

#include <optional>

class Imagens;
namespace Roduvidiro {
class TFrmHistorico;
}
class ListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableView;

// One asset: its code, item, group, owning department and location, supplier and invoice, dates,
// life, values and state (first page), its depreciation account and entries, its pictures, its notes
// and its history. A new asset may be saved with a quantity: the asset with its typed code and, in the
// same transaction, as many copies less one, each with the next code of the institution.
class TFrmCadVarudevuvu : public EditWindow {
    Q_OBJECT

public:
    explicit TFrmCadVarudevuvu(QWidget* parent = nullptr);

    // The next code of the institution: its highest numeric code plus one, deleted assets included,
    // ten digits with leading zeros (a longer number as it is); "0000000001" for the first.
    static QString ProximoCodigo(qint64 idInstituicao);
    // (acquisition - residual), rounded to whole units, divided by 12 x life and truncated: the monthly
    // value in whole units. Empty when the residual is; the previous value while the life or the
    // acquisition value is not above 0.
    static QVariant ValorMensal(const QVariant& aquisicao, const QVariant& residual, const QVariant& vidaUtil,
                                const QVariant& anterior);

    // Checks and saves the asset with its copies; true when saved. With close false (a page that needs
    // the asset in the database) the window stays open on it, in edit state.
    bool Gravar(bool fecha);
    void Button1Click() override;
    // After a depreciation or history dialog: the columns the database keeps for the asset are read
    // again; what the user typed stays, and nothing is written.
    void releColunasMantidas();
    // The depreciation page: a new entry, the current one changed (also a double click), the current one
    // deleted after the question and the password.
    void Button7Click();
    void Button8Click();
    void Button9Click();
    // The history page: the history list's New, Change and Delete for this asset and the page's entry;
    // after a save or a delete the location, status and values the database derived show at once.
    void Button10Click();
    void Button11Click();
    void Button12Click();

    // "Dados gerais "
    QTabWidget* PageControl1;
    QLineEdit* DBEdit1; // codigo
    QLineEdit* DBEdit2; // descricao
    QLineEdit* Edit1;   // item
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QLineEdit* Edit2; // group
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLineEdit* Edit3; // owning department
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QLineEdit* Edit4; // location
    QLineEdit* Edit5; // supplier
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QLineEdit* Edit6; // invoice
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QLineEdit* DBEdit3;  // datacadastro
    QLineEdit* DBEdit4;  // dataaquisicao
    QLineEdit* DBEdit5;  // datagarantia
    QLineEdit* DBEdit6;  // vidautil
    QLineEdit* DBEdit7;  // valoraquisicao
    QLineEdit* DBEdit8;  // valorresidual
    QLineEdit* DBEdit9;  // numeroserie
    QLineEdit* DBEdit10; // valordepreciacaomensal
    QLineEdit* DBEdit11; // valoratual
    QLabel* Label21;
    QSpinBox* CurrencyEdit1; // quantity
    QComboBox* ComboBox1;    // estado
    // "Depreciação"
    QLineEdit* Edit7; // depreciation account
    QToolButton* SpeedButton11;
    QCheckBox* DBCheckBox1;
    QCheckBox* DBCheckBox2;
    QTableView* DBGrid1;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    // "Imagens", "Obsevações", "Histórico"
    Imagens* TabImagens;
    QPlainTextEdit* DBMemo1;
    QTableView* DBGrid2;
    QPushButton* Button10;
    QPushButton* Button11;
    QPushButton* Button12;

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    void afterPost() override;
    void afterSave() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dadosGerais();
    QWidget* paginaDepreciacao();
    QWidget* paginaHistorico();
    QTableView* grade(QWidget* pagina, const QString& nome, ListModel* lista);
    void ligaCampos();
    void ligaConsultas();
    void quickAddItem();
    void departamentoEscolhido();
    void notaEscolhida();
    void calculaValorMensal();
    void abrePaginas(qint64 id);
    // The asset's entries, the one with this id current (0: the first).
    void abreDepreciacoes(qint64 idEntrada);
    // Shows the entry's dialog; once saved, the kept values and the list follow.
    void editaDepreciacao();
    void abreHistoricos(qint64 idEntrada);
    Roduvidiro::TFrmHistorico& historico();
    void aposHistorico();
    void mostraLocalizacao();
    void paginaMudou(int pagina);
    bool falha(const QString& message, QWidget* focus);
    bool dataAquisicaoAceita();
    // The copies of the asset just written, each with the next free code.
    void gravaCopias(qint64 id, int copias);

    LookupEdit* item_;
    LookupEdit* departamento_;
    LookupEdit* fornecedor_;
    LookupEdit* nota_;
    ListModel* depreciacoes_;
    ListModel* historicos_;
    bool fecha_ = true;
};

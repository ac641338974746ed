#pragma once

#include <QDialog>

#include <memory>

class AssistenteConsulta;
class EditorSql;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RecordEditor;

// The report designer ("Relatórios", then "Relatório: " + the title), opened by the report list on the
// report whose id is in its property "IDRelatorio": the title, menu and header flag, the query wizard
// with the SQL it generates (or that the author types), and the design page. The report row is written
// when the first tab is left, when the query is saved and when the user confirms; closing drops what
// is still pending. The wizard's rows are written at once by each command.
class TFrmCadRelatorio : public QDialog {
    Q_OBJECT

public:
    explicit TFrmCadRelatorio(QWidget* parent = nullptr);
    ~TFrmCadRelatorio() override;

    qint64 idRelatorio() const;

    // Builds the SQL from the wizard's rows into the query editor (not saved yet).
    void GeraSQL();
    void VerTabelasAssociacoes();

    void Button1Click(); // Confirma
    void ProximoClick();
    void AnteriorClick();
    void ValidarConsulta();
    void SalvarConsulta();
    void ExibirDados();
    void ClipBoard();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3; // the design page, filled by the design surface
    QWidget* TabSheet9;
    AssistenteConsulta* PageControl2;
    QLineEdit* DBEdit1;
    QComboBox* DBComboBox1;
    QComboBox* DBComboBox2;
    QCheckBox* DBCheckBox1;
    EditorSql* AdvMemo1;
    QPushButton* Button1; // Confirma
    QPushButton* Button2; // Cancela
    QPushButton* ButtonAnterior;
    QPushButton* ButtonProximo;

Q_SIGNALS:
    // The window is closing: what the design page holds (the control sizer's handles) lets go.
    void fechando();

public Q_SLOTS:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc closes the query editor's find box first, then the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void montaPrimeiraAba();
    void montaConsulta();
    QWidget* paginaAtual() const;
    void aoMudarPagina();
    void carregaRelatorio();
    void preencheMenus();
    void preencheSubmenus();
    // The first tab's widgets into the report row.
    void guardaPrimeiraAba();
    // Asks whether the query's changes are to be saved, once for each way out of the query tab.
    void perguntaConsulta();
    bool gravaConsulta(bool perguntaEmBranco);
    bool consultaEmBranco();
    bool tituloValido();
    // The query expanded as a run expands it (asking what it asks); empty when the user cancelled.
    QString consultaExpandida();
    void recarregaMenu();

    std::unique_ptr<RecordEditor> relatorio_;
    QWidget* pagina_ = nullptr;
    bool fechando_ = false;
};

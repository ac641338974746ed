#pragma once

#include "reports/designer/AtributosRelatorio.h"

#include <QTabWidget>

#include <memory>

class GradeAtributos;
class QComboBox;
class QPushButton;

// The query wizard of the report designer (PageControl2): the tables and fields of the report's data,
// the joins between the tables, the filters, the groups and the sort fields, each on its tab with its
// grid. Every command writes its row at once; the designer's query tab generates the SQL from them.
class AssistenteConsulta : public QTabWidget {
    Q_OBJECT

public:
    explicit AssistenteConsulta(QWidget* parent = nullptr);
    ~AssistenteConsulta() override;

    // The report's rows in the grids, the tables of the database in the table box, first tab shown.
    void abre(qint64 idRelatorio);
    AtributosRelatorio& atributos() const { return *atributos_; }

    // Refills the join choices: the bare tables of the fields while there is no join, every field of
    // those tables afterwards.
    void VerTabelasAssociacoes();

    void NovoCampo();
    void NovaAssociacao();
    void NovoFiltro();
    void NovoAgrupamento();
    void NovaOrdenacao();
    void Exclui(AtributosRelatorio::Tipo tipo);
    void Move(AtributosRelatorio::Tipo tipo, bool paraCima);

    QWidget* TabSheet4;
    QWidget* TabSheet5;
    QWidget* TabSheet6;
    QWidget* TabSheet7;
    QWidget* TabSheet8;
    QComboBox* ComboBox1;  // table
    QComboBox* ComboBox2;  // field
    QComboBox* ComboBox3;  // join: table or field
    QComboBox* ComboBox4;  // join: "=" or "<>"
    QComboBox* ComboBox5;  // join: the other field
    QComboBox* ComboBox6;  // filter: field
    QComboBox* ComboBox7;  // filter: operator
    QComboBox* ComboBox8;  // filter: element
    QComboBox* ComboBox9;  // group by
    QComboBox* ComboBox10; // order by

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* aba(const QString& nome, const QString& titulo, AtributosRelatorio::Tipo tipo,
                 QList<QWidget*> entradas, bool movel);
    GradeAtributos& grade(AtributosRelatorio::Tipo tipo) const;
    void aoMostrar(int indice);
    void preencheTabelas();
    void preencheCampos();
    void preencheElementos();
    void preencheDireita();
    // The field rows into a box; false, after the message, when there are none.
    bool listaCampos(QComboBox* caixa, const QString& semCampos);
    // The columns of a table, upper-cased, from its statement's description.
    QStringList colunas(const QString& tabela) const;
    bool campoTexto(const QString& campo) const;
    // Writes the row unless it is there already (then the message); the grid shows it.
    bool grava(AtributosRelatorio::Tipo tipo, const QString& valor, const QString& repetido);

    std::unique_ptr<AtributosRelatorio> atributos_;
    QHash<int, GradeAtributos*> grades_;
};

#pragma once

#include <QDialog>

class FiltroLista;
class ListModel;
class QPushButton;
class QTableView;

// The fleet's alerts after login: one description a row, printable as the report "Ocorrências".
class TFrmOcorrencias : public QDialog {
    Q_OBJECT

public:
    explicit TFrmOcorrencias(QWidget* parent = nullptr);

    // The statement the window runs each time it shows.
    QString SQL;

    QTableView* DBGrid1;
    QPushButton* Button1; // Imprimir
    QPushButton* Button2; // Fechar

    // "Imprimir": the window closes first, then the module's report "Ocorrências" is previewed; without
    // that report the window says so and stays open.
    void Button1Click();

public Q_SLOTS:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListModel* QOcorrencias;
    FiltroLista* DataSource1;
};

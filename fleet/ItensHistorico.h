#pragma once

#include <QGroupBox>

class ListModel;
class QPushButton;
class QTableView;
class TFrmCadHistorico;

// The page "Itens do histórico" of the entry window: the stock items of the entry's outgoing notes, with
// New, Change and Delete (F1, F2, F3 while the page is active). The entry is saved before a new item; the
// note of its date is made on the first one.
class ItensHistorico : public QGroupBox {
    Q_OBJECT

public:
    ItensHistorico(TFrmCadHistorico& entrada, QWidget* parent);

    // The entry's items, the row of this item current (0: the first).
    void abre(qint64 idItem = 0);
    void Novo();
    void Alterar();
    void Excluir();

    QTableView* DBGrid1;
    QPushButton* Button3; // "Novo [F1]"
    QPushButton* Button4; // "Alterar [F2]"
    QPushButton* Button5; // "Excluir [F3]"

private:
    qint64 idEntrada() const;
    // The entry's note of its date, made when there is none.
    qint64 notaDaData();
    // Shows the item window on the line; true when it posted.
    bool mostraItem(qint64 nota, qint64 linha);
    // What the database now holds for the entry, after its items changed.
    void depois(qint64 idItem);

    TFrmCadHistorico& entrada_;
    ListModel* lista_;
};

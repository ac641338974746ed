#pragma once

#include "warehouse/DocumentoWindow.h"

// One route: its name and its itinerary, the stops in their order with the distance of each from the
// previous one, and the total distance the database keeps. Each stop is written at once by the stop
// window; adding or changing one first saves the route, which then stays saved.
class TFrmCadRota : public DocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadRota(QWidget* parent = nullptr);

    // "Mover acima" and "Mover abaixo": the current stop swaps places with its neighbour; nothing for
    // the first stop up or the last one down.
    void Button6Click();
    void Button7Click();

    QLineEdit* DBEdit1; // descricao
    QPushButton* Button6;
    QPushButton* Button7;

protected:
    bool validate() override;
    void setFixedColumns() override;
    QString auditText() const override;
    void prepare() override;
    // The route is read again with its stops: its total follows them, and its next save compares with
    // the row as stored.
    void refreshLines(qint64 lineId = 0) override;
    QVariant total() const override;
    // A route has no number: its stops know it by its name.
    QString numberText() const override;
    void lineDeleted(qint64 lineId) override;

private:
    void move(int step);
    // Swaps the stop with its neighbour step places away; false when there is none.
    bool trocaPosicao(qint64 id, int step);
};

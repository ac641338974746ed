#pragma once

#include "warehouse/DocumentoWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// One outgoing note: its kind (issue to an employee, stock adjustment, transfer to another stockroom of
// the institution), number, date, source stockroom, destination with its department, remarks, and its
// lines, each posted by the line window at once; "Importar [F4]" posts the lines of a requisition. The
// total is the database's. A closed note and a fleet note open read-only.
class TFrmCadNotaSaida : public DocumentoWindow {
    Q_OBJECT

public:
    explicit TFrmCadNotaSaida(QWidget* parent = nullptr);

    // The kind chosen in the type box (0, 1, 2): the destination and its department start again.
    void ComboBox1Change(int tipo);
    // The destination's pick list: the institution's employees, or its other active stockrooms.
    void localizaDestino();
    void cadastraDestino();
    void Button6Click();

    LookupEdit& almoxarifado() const { return *almoxarifado_; }

protected:
    bool validate() override;
    QString auditText() const override;
    void prepare() override;
    // Once stored (by Confirma or a line command), the kind and the stockroom no longer change.
    void afterSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int tipo() const;
    // Which fields may change, by the kind and whether the note is stored.
    void aplicaRegras();
    void defineDestino(qint64 id);
    bool destinoValido() const;

    QComboBox* ComboBox1;
    QLineEdit* DBEdit1; // numero
    QLineEdit* DBEdit2; // data
    QLineEdit* Edit1;   // source stockroom
    QLineEdit* Edit2;   // destination
    QLineEdit* Edit3;   // department
    QLineEdit* DBEdit3; // obs
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QPushButton* Button6;
    LookupEdit* almoxarifado_;
};

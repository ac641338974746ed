#pragma once

#include <QDialog>

#include <memory>

class Database;
class ObjetoRelatorio;
class QListWidget;
class QPushButton;

// Picks the fields that link a sub-detail to its report: the report's fields for the master fields (42),
// the sub-detail's own for the linked ones (57). The property type is the window's tag. The caller
// shows it modally and, when gravou(), rebuilds the report.
class TFrmMasterDetail : public QDialog {
    Q_OBJECT

public:
    static constexpr int CamposMestre = 42;
    static constexpr int CamposLigados = 57;

    TFrmMasterDetail(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent = nullptr);
    ~TFrmMasterDetail() override;

    // Shows the picker modally; true when a value was stored.
    static bool edita(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    bool gravou() const { return gravou_; }

    QListWidget* CheckListBox1;
    QPushButton* Button1; // Confirma
    QPushButton* Button2; // Cancela

private:
    void monta();
    void preenche();
    QStringList campos();
    void confirma();

    Database& banco_;
    std::unique_ptr<ObjetoRelatorio> objeto_;
    int tag_;
    bool gravou_ = false;
};

#pragma once

#include "core/windows/ListWindow.h"

class QAbstractItemDelegate;
class QComboBox;
class QGroupBox;
class QPushButton;

// The entries of one vehicle of the current institution, or of none ("Outros"): its history entries
// (Modo 1) or its schedules (Modo 2), which "Converter [F4]" turns into history entries. The window
// opens on the vehicle chosen last (IDVeiculo), empty while there is none.
class TFrmHistorico : public ListWindow {
    Q_OBJECT
    Q_PROPERTY(int Modo MEMBER Modo)

public:
    explicit TFrmHistorico(QWidget* parent = nullptr);

    // 1 histories, 2 schedules; set by the caller before the window shows.
    int Modo = 1;
    // "histórico" or "agendamento", by the mode.
    QString Entidade() const;

    void ToolButton4Click();
    // "Cadastrar veículo": a new vehicle, then shown when it was saved.
    void Button1Click();
    // Asks the vehicle list, when it is open, to show the vehicles' markings and averages again.
    static void atualizaVeiculos(qint64 idVeiculo);

    QGroupBox* GroupBox1;
    QComboBox* DBLookupComboBox1; // the vehicles, then "Outros"
    QPushButton* Button1;
    QToolButton* ToolButton4;

protected:
    Query query() const override;
    void open() override;
    void newRowDefaults() override;
    void removed(qint64 id) override;
    void showEvent(QShowEvent* event) override;

private:
    // The institution's vehicles by description, then "Outros" (id 0); the current one shown.
    void carregaVeiculos();
    void veiculoEscolhido(int index);
    void aplicaModo();

    QAbstractItemDelegate* direita_;
};

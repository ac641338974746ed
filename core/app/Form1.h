#pragma once

#include "core/ui/Icones.h"

#include <QDialog>
#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

// The main window of each program and, shown modally, its main loop: the tool bar with the login
// button, the menus, the status bar with its clock, everything disabled until a user logs in, and
// leaving the program (audit row, automatic backup, disconnection). Each program adds its own buttons
// and menus; the handlers of the shared windows are here.
class TForm1 : public QDialog {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // A program whose commands depend on windows it may not have yet narrows what this enables.
    Q_INVOKABLE virtual void HabilitaTudo();
    Q_INVOKABLE void DesabilitaTudo();
    void ToolButton1Click();
    // The status panels 3 and 4: the long date and the time.
    void Timer1Timer();
    // The whole exit path after the question; it ends the application.
    void Sai();

    QToolButton* ToolButton1;
    QToolButton* ToolButton5;
    QStatusBar* StatusBar1;
    QMenuBar* MainMenu1;
    QMenu* MenuPrincipal;
    // The "Tabelas operacionais" submenu at the end of "Cadastro" (code tables and positions).
    QMenu* Tabelasoperacionais1 = nullptr;
    // "Ferramentas" > "Exportações": Exportar1 lists the program's exports, Exportar2 (under "Grupos")
    // its export groups; both are filled from the database (MenusExportacao).
    QMenu* Exportaes1 = nullptr;
    QMenu* Exportar1 = nullptr;
    QMenu* Exportar2 = nullptr;
    QTimer* Timer1;
    QLabel* Image1;

    QString painel(int indice) const;
    void setPainel(int indice, const QString& texto);

public Q_SLOTS:
    // Status panel 6: "Instituição: " and the current institution.
    void mostraInstituicao(const QString& painel);

protected:
    // A tool button of the program, before "Sair [ESC]", with its picture over the text; its function
    // key works only after login.
    QToolButton* adicionaBotao(const QString& nome, const QString& texto, int tecla,
                               std::function<void()> acao, Icones::Icone icone = Icones::Icone::Janela);
    // A menu item that opens a shared window: access check with the main window's name, the
    // institution requirement when a message is given, then the action.
    QAction* adicionaItem(QMenu* menu, const QString& nome, const QString& texto, std::function<void()> acao,
                          const QString& recusa, const QString& exigeInstituicao = {});
    // An item that opens the registered window of that name modally.
    QAction* itemJanela(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                        const QString& recusa, const QString& exigeInstituicao = {});
    // An item of one of the program's own windows: like itemJanela, but on after login only once the
    // program has that window.
    QAction* itemProprio(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                         const QString& recusa, const QString& exigeInstituicao = {});
    // A tool button that runs a menu item (access levels name the item), on and off with it.
    QToolButton* botaoDoItem(const QString& nome, const QString& texto, int tecla, QAction* item,
                             Icones::Icone icone = Icones::Icone::Janela);
    // The menus every program has: Cadastro (Departamentos, Fornecedores, Funcionários, Instituições, Itens,
    // Usuarios, Tabelas operacionais with Cargos), Ferramentas (Gerar backup, Restaurar backup, Manutenção
    // da base de dados, Exportações, Configurações),
    // Relatórios and Ajuda (Sobre). A program with its own menus places the items itself.
    void menusComuns();
    // The shared menu items, for the programs to place in their menus.
    QAction* itemUsuarios(QMenu* menu);
    QAction* itemInstituicoes(QMenu* menu);
    QAction* itemDepartamentos(QMenu* menu);
    QAction* itemFuncionarios(QMenu* menu);
    QAction* itemFornecedores(QMenu* menu);
    QAction* itemItens(QMenu* menu);
    QAction* itemGerarBackup(QMenu* menu);
    QAction* itemRestaurarBackup(QMenu* menu);
    QAction* itemManutencao(QMenu* menu);
    QAction* itemConfiguracoes(QMenu* menu);
    QAction* itemSobre(QMenu* menu);
    QAction* itemCargos(QMenu* menu);
    void menusExportacao(QMenu* ferramentas);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Esc, F1 and the program's keys; true when the key was one of them.
    bool tecla(QKeyEvent* event);
    void Gerarbackup1Click();
    void Restaurarbackup1Click();
    void Manutenodabasededados1Click();
    // Nobody logged in any more: the commands off until the next login.
    void saiDoSistema();
    // Whether the database knows the logged-in user by the same id and login.
    bool usuarioNoBanco();
    void logado();
    void acompanhaInstituicao();
    void acessoNegado();
    void backupAutomatico();
    void posicionaLogo();
    void ajustaBotoes();

    QToolBar* ToolBar1;
    QList<std::pair<int, QToolButton*>> teclas_;
    QList<std::pair<QToolButton*, QAction*>> botoesDosItens_;
    QList<QLabel*> paineis_;
};

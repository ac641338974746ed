#pragma once

#include <QDateTime>
#include <QString>
#include <array>

// The session state of a run: process-wide values that start-up, login and the windows set and every
// other part of the program reads. Empty, 0 or false until set.
namespace DM1 {

// One column of the pick list: its width (-1 keep, 0 hide, above 0 pixels) and whether it holds money.
struct ColunaLoc {
    int largura = -1;
    bool moeda = false;
};

inline QString Modulo;
// The application title ("MIREL - Controle de Almoxarifado"): the main window's caption and the about box.
inline QString Titulo;
inline QString Caminho; // the program folder, always ending in "/"
inline QString PathBanco;
inline QString Servidor;
inline int Porta = 0;
inline QString UsuarioBanco;
inline QString SenhaBanco;
inline bool LoginPadrao = false;
inline bool BackupAutomatico = false;
inline QString PathBackupAutomatico;
inline bool ExibeErros = false;
inline bool ConfirmaAcao = false;
inline QString CampoPadrao;
inline bool GeraContaPagar = false;
inline bool AlteraValorSaida = false;
inline bool DepreciacaoAutomatica = false;
inline QString Terminal;
inline QString Versao;
inline QString FormatoDataSQL;
inline QString FormatoMoeda;
inline int DecimaisMoeda = 2;
inline int UltimaVersao = 0;
inline int IDUsuario = 0;
inline QString NomeUsuario;
inline int IDInstituicao = 0;
// The application was asked to end (TAplicacao::termina). Set before the main loop runs too (a second
// instance, a replaced program file), so start-up, the package intake and the main window test it:
// quitting does nothing before the loop starts.
inline bool Terminando = false;
// Set by the caller of a modal dialog, cleared by the dialog's confirm button, tested afterwards.
inline bool Cancelou = false;
// The remembered report period; a null value means "ask".
inline QDateTime DataInicial;
inline QDateTime DataFinal;
inline QString SQLTemp;
inline qint64 IDRef = 0;
inline QString ValRef;

// Ids of the current rows of the list windows.
inline qint64 IDItem = 0;
inline qint64 IDFornecedor = 0;
inline qint64 IDDepartamento = 0;
inline qint64 IDFuncionario = 0;
inline qint64 IDAlmoxarifado = 0;
inline qint64 IDNotaEntrada = 0;
inline qint64 IDNotaSaida = 0;
inline qint64 IDRequisicao = 0;
inline qint64 IDCompra = 0;
inline qint64 IDVeiculo = 0;
inline qint64 IDHistorico = 0;
inline qint64 IDTipoHistorico = 0;
inline qint64 IDRota = 0;
inline qint64 IDVarudevuvu = 0;

inline std::array<ColunaLoc, 41> ColunasLoc{};

// The settings file of the program: Caminho + Modulo + ".ini".
inline QString arquivoIni() {
    return Caminho + Modulo + QStringLiteral(".ini");
}

} // namespace DM1

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// Small routines every part of the programs calls. They keep no state and run on the caller's thread.
namespace Funcoes {

// The characters "0" to "9" of the text, in order.
QString SoNumeros(const QString& texto);

// A date "dd/mm/yyyy", optionally followed by a time "hh:nn" (or "hh:nn:ss"). Day and month may have
// one digit; the year must have four, since a two-digit year would have to guess its century.
bool ValidaData(const QString& texto);

bool ValidaCNPJ(const QString& texto);
bool ValidaCPF(const QString& texto);
// 99.999.999/9999-99 from the first 14 digits; a text of fewer digits comes back as its digits.
QString FormataCNPJ(const QString& texto);
// 999.999.999-99 from the first 11 digits; fewer digits give the empty mask "   .   .   -  ".
QString FormataCPF(const QString& texto);
// Formats the phone by its digit count (8, 9, 10, 11, 13, 14); any other count gives the digits.
QString FormataTelefone(const QString& texto);

// Replaces the pattern without regard to case and searches again, so that occurrences a replacement
// forms with its neighbours go too (two blanks by one collapses every run). When the replacement
// itself holds the pattern that search would never end, and one pass from left to right is made.
QString SubstituiTexto(QString texto, const QString& padrao, const QString& substituto);

// The program's text scrambler: every Windows-1252 code exclusive-or each key code in turn. Applying
// it twice with the same key gives the text back. It hides a text from a glance, nothing more.
QString Criptografa(const QString& texto, const QString& chave);

// The version lines of the running program file (its build data), the file version at index 2 as
// "Versão : x.y.z.w". A missing file gets "Arquivo não encontrado" through aviso; any other file has
// no version data. True when the list holds lines.
bool InfoVersao(const QString& arquivo, QStringList& lista,
                const std::function<void(const QString&)>& aviso = {});
// The digits of a version text as one number: "Versão : 2.0.1.9" gives 2019.
int NumeroVersao(const QString& versao);

// The file's size in bytes; raises AppError when the file cannot be opened.
qint64 TamanhoArquivo(const QString& arquivo);
// Copies the file with its modification time and permissions, replacing the target. False when both
// names are the same file, or the source cannot be read or the target written (the target then stays
// as it was).
bool CopiaArquivo(const QString& origem, const QString& destino);
// The computer's first IPv4 address outside the loopback, else what its name resolves to; raises
// AppError when there is none.
QString IPLocal();
// Downloads the URL into the file; false on any failure (the file then stays as it was), also when
// the server sends nothing for timeoutMs.
bool BaixaArquivo(const QString& url, const QString& arquivo, int timeoutMs = 30000);

// A size for a person: "1000 bytes", "64,0 MB" (1,024 bytes a kilobyte).
QString TamanhoLegivel(qint64 bytes);

// The database's triggers and procedures put the message for the user between "<|" and "|>".
QString ExtraiMensagem(const QString& mensagem);

// Adds a copy of the item under the target menu: same caption, triggering it triggers the original;
// its sub-items are copied the same way.
void CopiaItemMenu(QAction* item, QMenu* alvo);
// Rebuilds the popup menu from the menu's items.
void CopiaMenuPopup(const QMenu* menu, QMenu* popup);

} // namespace Funcoes

/*
 * Reads, creates and writes an installation's secrets through IniFile under the section Segredos,
 * and keeps the secrets this process uses in one file-level copy that defineSegredos replaces and
 * the getters read. leSegredos turns down a file that lacks any secret completos requires.
 * geraSegredos draws the variable secrets from the system's random source, and gravaSegredos
 * writes every key and saves the file owner-only. The password scrambler XORs UTF-8 bytes with a
 * key and keeps the result as base64.
 */
#include "core/base/Seguranca.h"

#include "core/base/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

const QString secao = QStringLiteral("Segredos");
const QString usuarioChave = QStringLiteral("UsuarioBanco");
const QString senhaChave = QStringLiteral("SenhaBanco");
const QString donoChave = QStringLiteral("UsuarioDono");
const QString senhaDonoChave = QStringLiteral("SenhaDono");
const QString sessaoChave = QStringLiteral("ChaveSessao");
const QString iniChave = QStringLiteral("ChaveIni");
const QString pacoteChave = QStringLiteral("SenhaPacote");
const QString scriptChave = QStringLiteral("SenhaScript");

// Empty until defineSegredos runs, so every getter below returns an empty string before then.
Segredos atuais;

// Letters and digits only: they pass unchanged through the settings file, SQL text and the shell.
QString aleatorio(int tamanho) {
    static const QString letras =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString texto;
    texto.reserve(tamanho);
    for (int i = 0; i < tamanho; ++i)
        texto += letras.at(int(QRandomGenerator::system()->bounded(quint32(letras.size()))));
    return texto;
}

// Each byte of the text with the key's bytes in turn.
QByteArray mistura(QByteArray dados, const QString& chave) {
    const QByteArray k = chave.toUtf8();
    // An empty key leaves the bytes as they are, which also keeps i % k.size() from dividing by
    // zero.
    if (k.isEmpty())
        return dados;
    for (qsizetype i = 0; i < dados.size(); ++i)
        dados[i] = char(dados[i] ^ k[i % k.size()]);
    return dados;
}

} // namespace

bool Segredos::completos() const {
    return !usuarioBanco.isEmpty() && !senhaBanco.isEmpty() && !chaveSessao.isEmpty() && !chaveIni.isEmpty();
}

bool Segredos::temDono() const {
    return !usuarioDono.isEmpty() && !senhaDono.isEmpty();
}

namespace Seguranca {

QString arquivoSegredos(const QString& pastaPrograma) {
    // cleanPath drops a trailing slash, so dir() is the parent of the program folder itself:
    // /opt/x/MIREL/ gives /opt/x/segredos.ini.
    return QFileInfo(QDir::cleanPath(pastaPrograma)).dir().filePath(QStringLiteral("segredos.ini"));
}

std::optional<Segredos> leSegredos(const QString& arquivo) {
    // Checked before IniFile, which would read a missing file as empty.
    if (!QFileInfo(arquivo).isFile())
        return std::nullopt;
    const IniFile ini(arquivo);
    // The braces fill the fields in declaration order; an absent key reads as an empty string.
    Segredos segredos{ini.readString(secao, usuarioChave), ini.readString(secao, senhaChave),
                      ini.readString(secao, donoChave),    ini.readString(secao, senhaDonoChave),
                      ini.readString(secao, sessaoChave),  ini.readString(secao, iniChave),
                      ini.readString(secao, pacoteChave),  ini.readString(secao, scriptChave)};
    // The owner account and the package and script passwords may be empty here; only the four that
    // completos checks are needed.
    if (!segredos.completos())
        return std::nullopt;
    return segredos;
}

Segredos geraSegredos() {
    // The session key has the 18 characters the databases have always had; the password is longer
    // than the 6 they had, which a search would soon find.
    // The package password is the same everywhere, so that packages travel between installations.
    return Segredos{QStringLiteral("#NCPT_EYEG#"),
                    aleatorio(24),
                    QStringLiteral("VORN_DONO"),
                    aleatorio(24),
                    aleatorio(18),
                    aleatorio(16),
                    QStringLiteral("Vx7#pTq2@Lm9zR"),
                    aleatorio(12)};
}

void gravaSegredos(const Segredos& segredos, const QString& arquivo) {
    // Only the Segredos keys are rewritten; IniFile keeps any other sections and keys of an
    // existing file.
    IniFile ini(arquivo);
    // Set before save, so the file gets 0600 even when it already existed.
    ini.setOwnerOnly(true);
    ini.writeString(secao, usuarioChave, segredos.usuarioBanco);
    ini.writeString(secao, senhaChave, segredos.senhaBanco);
    ini.writeString(secao, donoChave, segredos.usuarioDono);
    ini.writeString(secao, senhaDonoChave, segredos.senhaDono);
    ini.writeString(secao, sessaoChave, segredos.chaveSessao);
    ini.writeString(secao, iniChave, segredos.chaveIni);
    ini.writeString(secao, pacoteChave, segredos.senhaPacote);
    ini.writeString(secao, scriptChave, segredos.senhaScript);
    // On failure this raises AppError and the file on disk stays as it was.
    ini.save();
}

void defineSegredos(const Segredos& segredos) {
    atuais = segredos;
}
QString chaveSessao() {
    return atuais.chaveSessao;
}
QString usuarioPadrao() {
    return atuais.usuarioBanco;
}
QString senhaPadrao() {
    return atuais.senhaBanco;
}
QString usuarioDono() {
    return atuais.usuarioDono;
}
QString senhaDono() {
    return atuais.senhaDono;
}
bool temContaDono() {
    return atuais.temDono();
}
QString chaveIni() {
    return atuais.chaveIni;
}
QString senhaPacote() {
    return atuais.senhaPacote;
}
QString senhaScript() {
    return atuais.senhaScript;
}

QString embaralhaSenha(const QString& senha, const QString& chave) {
    // Latin-1 suffices because base64 output is plain ASCII.
    return QString::fromLatin1(mistura(senha.toUtf8(), chave).toBase64());
}

QString desembaralhaSenha(const QString& guardada, const QString& chave) {
    const auto bytes =
        QByteArray::fromBase64Encoding(guardada.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? QString::fromUtf8(mistura(*bytes, chave)) : QString();
}

QString chavePublicaPrograma() {
    // Empty when the variable is unset.
    return qEnvironmentVariable("VORN_CHAVE_PUBLICA");
}

} // namespace Seguranca

#pragma once

#include <QString>

#include <optional>

// The secrets an installation's programs share with its database: the database user and password they
// attach with, the account that owns the database (the create tool, backups, restores and scripts
// attach as it; the programs' user holds its rights through the role PROGRAMAS and, not owning the
// database, cannot switch its triggers off), the session key the commit trigger expects, and the key
// that scrambles a database password kept in a program's settings file. Nothing of them is compiled in: they
// are made at random when the installation and its database are created, and kept in the installation's
// secrets file, which only its owner may read. They are never logged or shown.
struct Segredos {
    QString usuarioBanco;
    QString senhaBanco;
    QString usuarioDono;
    QString senhaDono;
    QString chaveSessao;
    QString chaveIni;
    // The password of transfer packages: one value common to every installation (a package opens in
    // any of them); an organisation may set its own. Not needed to start a program.
    QString senhaPacote;
    // The password that lets an alteration script change the database's protection triggers. Not
    // needed to start a program: without it such changes are refused.
    QString senhaScript;

    // Whether a program can start: everything but the owner account, which a terminal may lack.
    bool completos() const;
    // Whether the owner account is there (the create tool, backups, restores, maintenance and scripts
    // need it).
    bool temDono() const;
};

namespace Seguranca {

// The secrets file of the installation whose program folder is pastaPrograma: "segredos.ini" in the
// folder above it (the install tree's root, beside MIREL/, TAVON/, VARUDEVUVU/ and BD/).
QString arquivoSegredos(const QString& pastaPrograma);

// The secrets of the file; none when the file is missing or lacks one of them (the owner account
// aside: see Segredos::temDono).
std::optional<Segredos> leSegredos(const QString& arquivo);
// New secrets, drawn from the system's random source; the database user is "#NCPT_EYEG#", the owner
// "VORN_DONO" and the package password the common one.
Segredos geraSegredos();
// Writes a new secrets file, owner-only. Raises AppError when it cannot be written.
void gravaSegredos(const Segredos& segredos, const QString& arquivo);

// The secrets this process works with, from the installation's file; empty until set.
void defineSegredos(const Segredos& segredos);
QString chaveSessao();
QString usuarioPadrao();
QString senhaPadrao();
QString usuarioDono();
QString senhaDono();
// Whether this process has the owner account: an installation may keep it in the server's secrets file
// alone, and its terminals then run without it.
bool temContaDono();
QString chaveIni();
QString senhaPacote();
QString senhaScript();

// A database password as the settings file keeps it (key Pass): scrambled with the settings-file key
// and written in letters, digits, "+", "/" and "=", so that any character comes back as it went in
// and nothing in it can break the file's lines. desembaralhaSenha undoes embaralhaSenha; a text that
// is not such a value reads as an empty password.
QString embaralhaSenha(const QString& senha, const QString& chave);
QString desembaralhaSenha(const QString& guardada, const QString& chave);

// VORN_CHAVE_PUBLICA: the PEM file of the release key's public half. Program files that travel through
// the database are taken only with a signature by that key; without it none are stored or taken.
QString chavePublicaPrograma();

} // namespace Seguranca

/*
 * Keeps passwords as "pbkdf2-sha256$rounds$salt$key", with salt and key in Base64. Gera() draws a
 * 16-byte random salt and derives a 32-byte PBKDF2-SHA256 key over 120000 rounds. Confere() splits
 * a stored value, derives again with that value's own rounds and salt, and compares the two keys.
 * ConfereSemUsuario() spends the same work on a fixed value and then refuses.
 */
#include "core/security/SenhaUsuario.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace SenhaUsuario {

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int iterations = 120000;
constexpr int keyLength = 32;

// The trim is done here, so Gera and Confere agree: " ab " and "ab" derive the same key.
QByteArray derive(const QString& senha, const QByteArray& salt, int rounds) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, senha.trimmed().toUtf8(), salt,
                                              rounds, keyLength);
}

// Every byte is visited whatever the first difference, so the time taken does not depend on where
// the keys differ; a size mismatch returns at once.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

QString Gera(const QString& senha) {
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange writes whole 32-bit words: 16 bytes are 4 words, so the salt size must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(senha, salt, iterations).toBase64());
}

bool Confere(const QString& senha, const QString& armazenada) {
    const QStringList parts = armazenada.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != scheme)
        return false;
    bool ok = false;
    // The rounds come from the stored value, not the constant, so a value made with another round
    // count still checks.
    const int rounds = parts.at(1).toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    // A salt or key that is not valid Base64 does not stop the check; at worst the decoded key
    // differs in size or content and the comparison gives false.
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    return equalInConstantTime(derive(senha, salt, rounds), expected);
}

bool ConfereSemUsuario(const QString& senha) {
    // A stored value of the current form (same rounds as a real user's) that no password matches.
    static const QString ficticia = scheme + QLatin1Char('$') + QString::number(iterations) +
                                    QLatin1Char('$') + QString::fromLatin1(QByteArray(16, 'S').toBase64()) +
                                    QLatin1Char('$') +
                                    QString::fromLatin1(QByteArray(keyLength, '\0').toBase64());
    // The result is discarded: the call is made only for the time it takes, and the function
    // returns false whatever it gives.
    Confere(senha, ficticia);
    return false;
}

} // namespace SenhaUsuario

/*
 * Turns a database or driver error text into a message for the user. sentenca looks for known
 * fragments in a fixed order and picks a Portuguese sentence, and ParaUsuario puts that sentence
 * before the original text.
 */
#include "transfer/MensagemImportacao.h"

#include <QRegularExpression>

namespace MensagemImportacao {

namespace {

// The system's sentence for a known kind of failure; empty for any other.
QString sentenca(const QString& motor) {
    // For "expected length 10, actual 25" the message says that 25 characters do not fit where 10
    // are allowed, which is why the captures are swapped in arg.
    static const QRegularExpression truncado(QStringLiteral("expected length (\\d+), actual (\\d+)"));
    // Capture 1 is the kind of access and capture 3 is the object's name. Capture 2 is not used.
    static const QRegularExpression permissao(
        QStringLiteral("no permission for (\\w+) access to (\\w+) (\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Each fragment is matched case-insensitively anywhere in the text.
    const auto tem = [&](const char* trecho) {
        return motor.contains(QLatin1String(trecho), Qt::CaseInsensitive);
    };
    // Truncation is tested first. Without the lengths, the message is the generic one.
    if (tem("string right truncation")) {
        if (const auto m = truncado.match(motor); m.hasMatch())
            return QStringLiteral("Um texto de %1 caracteres não cabe na coluna de destino, que admite %2.")
                .arg(m.captured(2), m.captured(1));
        return QStringLiteral("Um texto não cabe na coluna de destino.");
    }
    if (const auto m = permissao.match(motor); m.hasMatch())
        return QStringLiteral("O usuário do programa não tem permissão de %1 em %2.")
            .arg(m.captured(1), m.captured(3));
    if (tem("conversion error from string"))
        return QStringLiteral("Um valor não pôde ser convertido para o tipo da coluna de destino.");
    if (tem("divide by zero"))
        return QStringLiteral("O comando divide um número por zero.");
    if (tem("expression evaluation not supported"))
        return QStringLiteral(
            "O comando faz uma conta ou comparação que o banco não calcula com estes valores "
            "(por exemplo, um texto somado a um número).");
    if (tem("attempted update of read-only column"))
        return QStringLiteral(
            "O comando grava numa coluna calculada ou só de leitura, que não recebe valores.");
    if (tem("numeric overflow") || tem("numeric value is out of range"))
        return QStringLiteral("Um número é maior do que a coluna de destino admite.");
    if (tem("violation of PRIMARY or UNIQUE KEY") || tem("in unique index"))
        return QStringLiteral("O registro repete uma chave que já existe no destino.");
    if (tem("violation of FOREIGN KEY"))
        return QStringLiteral("O registro aponta para um registro que não existe no destino.");
    if (tem("validation error for column"))
        return QStringLiteral(
            "Um valor não é aceito pela coluna de destino (talvez vazio numa coluna obrigatória).");
    if (tem("attempted update during read-only transaction"))
        return QStringLiteral("A consulta só pode ler os dados: ela não pode gravar.");
    // Every one of these login and network texts gets the same connection message.
    if (tem("Unable to connect") || tem("Unable to complete network request") || tem("Login failed") ||
        tem("Your user name and password are not defined"))
        return QStringLiteral("Não foi possível conectar com a base de origem.");
    return {};
}

} // namespace

QString ParaUsuario(const QString& motor) {
    const QString frase = sentenca(motor);
    // A known text gives the sentence, then CR LF, then "Detalhe: " and the original. An unknown
    // text is returned unchanged.
    return frase.isEmpty() ? motor : frase + QStringLiteral("\r\nDetalhe: ") + motor;
}

} // namespace MensagemImportacao

/*
 * Writes a one-entry zip with libzip, truncating any existing file, and answers whether it closed
 * cleanly.
 */
#include "tests/support/PacoteComNome.h"

#include <QFile>

#include <zip.h>

bool pacoteComNome(const QString& pacote, const QByteArray& nome, const QByteArray& conteudo,
                   const QByteArray& senha) {
    int erro = 0;
    zip_t* arquivo = zip_open(QFile::encodeName(pacote).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!arquivo)
        return false;
    // Freeing flag 0: libzip does not free conteudo's bytes, which must stay alive until zip_close
    // writes them.
    zip_source_t* fonte = zip_source_buffer(arquivo, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
    const zip_int64_t indice = zip_file_add(arquivo, nome.constData(), fonte, ZIP_FL_ENC_UTF_8);
    if (indice < 0 ||
        zip_file_set_encryption(arquivo, zip_uint64_t(indice), ZIP_EM_AES_256, senha.constData()) != 0) {
        // Once added, the source belongs to the archive and zip_discard releases it; only a failed
        // add leaves it to be freed here.
        if (indice < 0)
            zip_source_free(fonte);
        zip_discard(arquivo);
        return false;
    }
    return zip_close(arquivo) == 0;
}

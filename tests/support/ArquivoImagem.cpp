/*
 * Writes a 64x48 dark green JPEG, encoded in memory, to the path, and returns the path. When the
 * requested size exceeds the encoded size, zero bytes are appended up to it; a smaller size leaves
 * the file as encoded.
 */
#include "tests/support/ArquivoImagem.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace ArquivoImagem {

QString jpeg(const QString& caminho, qint64 tamanho) {
    QImage imagem(64, 48, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG");
    if (tamanho > bytes.size())
        bytes.append(QByteArray(qsizetype(tamanho - bytes.size()), '\0'));
    QFile file(caminho);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return caminho;
}

} // namespace ArquivoImagem

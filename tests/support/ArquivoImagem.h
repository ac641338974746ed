#pragma once

#include <QString>

// A real picture file for the picture pages: a JPEG of 64 x 48, padded with zeros after its end to the
// size asked for (0: as it is), so that a large file is still a picture.
namespace ArquivoImagem {
QString jpeg(const QString& caminho, qint64 tamanho = 0);
} // namespace ArquivoImagem

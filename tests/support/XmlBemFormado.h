#pragma once

#include <QString>

// What xmllint, the parser of libxml2, says of an XML file: empty when the file is well formed, else its
// complaint (the line and what is wrong there).
namespace XmlBemFormado {
QString erros(const QString& arquivo);
} // namespace XmlBemFormado

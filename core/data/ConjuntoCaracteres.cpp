/*
 * Gives the most bytes a character can take in a text subtype's character set; unknown sets count
 * one.
 */
#include "core/data/ConjuntoCaracteres.h"

namespace ConjuntoCaracteres {

int bytesPorCaractere(short subtipo) {
    // Only the low byte of the subtype names the character set.
    switch (subtipo & 0xff) {
    case 4: // UTF8
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

} // namespace ConjuntoCaracteres

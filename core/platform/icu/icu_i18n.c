/* The collation half of the installed ICU under the engine's preferred name (libicui18n.so.5); see
 * icu_comum.c for why. */

#include <unicode/ucol.h>
#include <unicode/utrans.h>

/* Gives each wrapper default visibility, so the suffixed names stay exported from the shared
   library even when the build hides symbols by default. */
#define EXPORTA __attribute__((visibility("default")))

/* Each wrapper hands its arguments unchanged to the ICU function of the same name without the
   suffix and returns that function's result as it is. Ownership of collators and transliterators,
   error reporting through the status pointer and buffer rules are all ICU's own. */
EXPORTA void ucol_close_5(UCollator* coll) {
    ucol_close(coll);
}

EXPORTA void ucol_getContractionsAndExpansions_5(const UCollator* coll, USet* contractions, USet* expansions,
                                                 UBool addPrefixes, UErrorCode* status) {
    ucol_getContractionsAndExpansions(coll, contractions, expansions, addPrefixes, status);
}

/* ICU returns the length the whole key needs, which can exceed resultLength; a caller can first
   ask with a small buffer to learn the size. */
EXPORTA int32_t ucol_getSortKey_5(const UCollator* coll, const UChar* source, int32_t sourceLength,
                                  uint8_t* result, int32_t resultLength) {
    return ucol_getSortKey(coll, source, sourceLength, result, resultLength);
}

EXPORTA UCollator* ucol_open_5(const char* loc, UErrorCode* status) {
    return ucol_open(loc, status);
}

EXPORTA void ucol_setAttribute_5(UCollator* coll, UColAttribute attr, UColAttributeValue value,
                                 UErrorCode* status) {
    ucol_setAttribute(coll, attr, value, status);
}

EXPORTA UCollationResult ucol_strcoll_5(const UCollator* coll, const UChar* source, int32_t sourceLength,
                                        const UChar* target, int32_t targetLength) {
    return ucol_strcoll(coll, source, sourceLength, target, targetLength);
}

EXPORTA void ucol_getVersion_5(const UCollator* coll, UVersionInfo info) {
    ucol_getVersion(coll, info);
}

/* The engine opens its transliterator through this older entry point. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
EXPORTA UTransliterator* utrans_open_5(const char* id, UTransDirection dir, const UChar* rules,
                                       int32_t rulesLength, UParseError* parseError, UErrorCode* status) {
    return utrans_open(id, dir, rules, rulesLength, parseError, status);
}
#pragma GCC diagnostic pop

EXPORTA void utrans_close_5(UTransliterator* trans) {
    utrans_close(trans);
}

/* ICU transforms the text in place within textCapacity and reports the new length and limit
   through the pointers. */
EXPORTA void utrans_transUChars_5(const UTransliterator* trans, UChar* text, int32_t* textLength,
                                  int32_t textCapacity, int32_t start, int32_t* limit, UErrorCode* status) {
    utrans_transUChars(trans, text, textLength, textCapacity, start, limit, status);
}

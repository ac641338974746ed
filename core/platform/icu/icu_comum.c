/* The embedded engine looks for the ICU libraries by name, trying its preferred version 5.2 first and then
 * every version from 4.19 upwards: several hundred failed library searches before it reaches the installed
 * one, at every start of every program and tool. It reads no setting that names the version. This library
 * answers to the preferred name (libicuuc.so.5) with the entry points the engine asks for under that
 * version's suffix, each one handing over to the installed ICU, so the first name it tries is found. */

#include <unicode/putil.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/uversion.h>

/* Default visibility keeps each wrapper exported from the shared library even when it is built
   with hidden symbols by default. */
#define EXPORTA __attribute__((visibility("default")))

/* Every wrapper has the signature of the ICU function it calls, under that name with _5 appended.
   It passes the arguments and the result through unchanged, and the call inside binds to the
   installed ICU. */
EXPORTA void u_init_5(UErrorCode* status) {
    u_init(status);
}

EXPORTA void u_setDataDirectory_5(const char* directory) {
    u_setDataDirectory(directory);
}

/* The converter comes from the installed ICU, so it is closed through ucnv_close_5, which releases
   it in that same library. */
EXPORTA UConverter* ucnv_open_5(const char* name, UErrorCode* err) {
    return ucnv_open(name, err);
}

EXPORTA void ucnv_close_5(UConverter* converter) {
    ucnv_close(converter);
}

/* Returns the full output length even when it exceeds destCapacity, with err set to
   U_BUFFER_OVERFLOW_ERROR, so a caller can size its buffer from a first call. */
EXPORTA int32_t ucnv_fromUChars_5(UConverter* cnv, char* dest, int32_t destCapacity, const UChar* src,
                                  int32_t srcLength, UErrorCode* err) {
    return ucnv_fromUChars(cnv, dest, destCapacity, src, srcLength, err);
}

EXPORTA UChar32 u_tolower_5(UChar32 c) {
    return u_tolower(c);
}

EXPORTA UChar32 u_toupper_5(UChar32 c) {
    return u_toupper(c);
}

EXPORTA int32_t u_strCompare_5(const UChar* s1, int32_t length1, const UChar* s2, int32_t length2,
                               UBool codePointOrder) {
    return u_strCompare(s1, length1, s2, length2, codePointOrder);
}

EXPORTA int32_t u_countChar32_5(const UChar* s, int32_t length) {
    return u_countChar32(s, length);
}

/* ICU's UTF-8 macros such as U8_NEXT expand into a call of this function, so code built with those
   macros needs it exported like the others. */
EXPORTA UChar32 utf8_nextCharSafeBody_5(const uint8_t* s, int32_t* pi, int32_t length, UChar32 c,
                                        UBool strict) {
    return utf8_nextCharSafeBody(s, pi, length, c, strict);
}

/* Its address is what the engine hands to ucnv_setFromUCallBack_5. The installed converter then
   calls this wrapper, which stops the conversion at the first unmappable character through the
   real callback. */
EXPORTA void UCNV_FROM_U_CALLBACK_STOP_5(const void* context, UConverterFromUnicodeArgs* args,
                                         const UChar* codeUnits, int32_t length, UChar32 codePoint,
                                         UConverterCallbackReason reason, UErrorCode* err) {
    UCNV_FROM_U_CALLBACK_STOP(context, args, codeUnits, length, codePoint, reason, err);
}

EXPORTA void UCNV_TO_U_CALLBACK_STOP_5(const void* context, UConverterToUnicodeArgs* args,
                                       const char* codeUnits, int32_t length, UConverterCallbackReason reason,
                                       UErrorCode* err) {
    UCNV_TO_U_CALLBACK_STOP(context, args, codeUnits, length, reason, err);
}

/* Advances *target and *source past what was converted; flush marks the last piece of input. */
EXPORTA void ucnv_fromUnicode_5(UConverter* converter, char** target, const char* targetLimit,
                                const UChar** source, const UChar* sourceLimit, int32_t* offsets, UBool flush,
                                UErrorCode* err) {
    ucnv_fromUnicode(converter, target, targetLimit, source, sourceLimit, offsets, flush, err);
}

EXPORTA void ucnv_toUnicode_5(UConverter* converter, UChar** target, const UChar* targetLimit,
                              const char** source, const char* sourceLimit, int32_t* offsets, UBool flush,
                              UErrorCode* err) {
    ucnv_toUnicode(converter, target, targetLimit, source, sourceLimit, offsets, flush, err);
}

/* On entry *len is the capacity of errBytes; on return it is the number of bytes copied. */
EXPORTA void ucnv_getInvalidChars_5(const UConverter* converter, char* errBytes, int8_t* len,
                                    UErrorCode* err) {
    ucnv_getInvalidChars(converter, errBytes, len, err);
}

EXPORTA int8_t ucnv_getMaxCharSize_5(const UConverter* converter) {
    return ucnv_getMaxCharSize(converter);
}

EXPORTA int8_t ucnv_getMinCharSize_5(const UConverter* converter) {
    return ucnv_getMinCharSize(converter);
}

EXPORTA void ucnv_setFromUCallBack_5(UConverter* converter, UConverterFromUCallback newAction,
                                     const void* newContext, UConverterFromUCallback* oldAction,
                                     const void** oldContext, UErrorCode* err) {
    ucnv_setFromUCallBack(converter, newAction, newContext, oldAction, oldContext, err);
}

EXPORTA void ucnv_setToUCallBack_5(UConverter* converter, UConverterToUCallback newAction,
                                   const void* newContext, UConverterToUCallback* oldAction,
                                   const void** oldContext, UErrorCode* err) {
    ucnv_setToUCallBack(converter, newAction, newContext, oldAction, oldContext, err);
}

/* versionString must have room for U_MAX_VERSION_STRING_LENGTH bytes. */
EXPORTA void u_versionToString_5(const UVersionInfo versionArray, char* versionString) {
    u_versionToString(versionArray, versionString);
}

EXPORTA int32_t uloc_countAvailable_5(void) {
    return uloc_countAvailable();
}

/* n runs from 0 to uloc_countAvailable_5() - 1. */
EXPORTA const char* uloc_getAvailable_5(int32_t n) {
    return uloc_getAvailable(n);
}

EXPORTA void uset_close_5(USet* set) {
    uset_close(set);
}

/* itemIndex runs from 0 to uset_getItemCount_5(set) - 1. */
EXPORTA int32_t uset_getItem_5(const USet* set, int32_t itemIndex, UChar32* start, UChar32* end, UChar* str,
                               int32_t strCapacity, UErrorCode* ec) {
    return uset_getItem(set, itemIndex, start, end, str, strCapacity, ec);
}

EXPORTA int32_t uset_getItemCount_5(const USet* set) {
    return uset_getItemCount(set);
}

/* The set holds the code points from start to end inclusive, and it is released by uset_close_5. */
EXPORTA USet* uset_open_5(UChar32 start, UChar32 end) {
    return uset_open(start, end);
}

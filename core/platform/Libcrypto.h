/*
 * Lists the OpenSSL functions that are called through a table filled the first time it is needed.
 * The OpenSSL headers are included so that each entry's decltype(&::name) takes the function's
 * declared type. A function added to LIBCRYPTO_FUNCOES needs its declaration among these headers,
 * or the table does not compile. The list is expanded twice: here into the members of Libcrypto,
 * and in Libcrypto.cpp into the loader that fills them one by one in list order.
 */
#pragma once

#include "core/platform/BibliotecaSobDemanda.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

// The functions of the system's cryptography library that signatures and packages use, loaded the first
// time one of them is needed.
#define LIBCRYPTO_FUNCOES(F)                                                                                 \
    F(BIO_free)                                                                                              \
    F(BIO_new_mem_buf)                                                                                       \
    F(CRYPTO_memcmp)                                                                                         \
    F(EVP_DigestSign)                                                                                        \
    F(EVP_DigestSignInit)                                                                                    \
    F(EVP_DigestVerify)                                                                                      \
    F(EVP_DigestVerifyInit)                                                                                  \
    F(EVP_MAC_CTX_free)                                                                                      \
    F(EVP_MAC_CTX_new)                                                                                       \
    F(EVP_MAC_fetch)                                                                                         \
    F(EVP_MAC_final)                                                                                         \
    F(EVP_MAC_free)                                                                                          \
    F(EVP_MAC_init)                                                                                          \
    F(EVP_MAC_update)                                                                                        \
    F(EVP_MD_CTX_free)                                                                                       \
    F(EVP_MD_CTX_new)                                                                                        \
    F(EVP_PKEY_free)                                                                                         \
    F(EVP_PKEY_get_base_id)                                                                                  \
    F(EVP_sha256)                                                                                            \
    F(OSSL_PARAM_construct_end)                                                                              \
    F(OSSL_PARAM_construct_utf8_string)                                                                      \
    F(PKCS5_PBKDF2_HMAC_SHA1)                                                                                \
    F(PEM_read_bio_PUBKEY)                                                                                   \
    F(PEM_read_bio_PrivateKey)

// One pointer per listed function, named and typed after it: the member BIO_free has type
// decltype(&::BIO_free), so a call reads libcrypto().BIO_free(bio). Loading resolves every member
// in list order and throws at the first symbol the library lacks. One missing function therefore
// fails the whole table, also for callers that never use it.
struct Libcrypto {
    LIBCRYPTO_FUNCOES(BIBLIOTECA_SOB_DEMANDA_MEMBRO)
};

// The library's functions; AppError, in the system's words, when it cannot be loaded.
const Libcrypto& libcrypto();
